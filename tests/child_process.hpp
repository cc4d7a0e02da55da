// Runs the real executable as a child process with its standard streams under the test's
// control: end-to-end, batch, stress and output-failure tests.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace mars_orbit::testing {

// True in a build with AddressSanitizer. Its shadow memory and quarantine make a child's
// peak resident memory say nothing of the program's own, so memory bounds are checked in
// the ordinary build only.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool built_with_address_sanitizer = true;
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif

// How to run the program.
struct run_options {
    // The program's arguments after its name (none: the console).
    std::vector<std::string> arguments;
    // Writes the program's standard input to the given descriptor (a pipe, closed after
    // the call). It runs on its own thread; a write fails once the program has exited.
    std::function<void(int fd)> write_input;
    // Descriptor to give the program as standard input instead (a file, say), or -1 for
    // the pipe that write_input fills.
    int input_fd = -1;
    // Start the program with its standard input closed (input_fd and write_input unused).
    bool close_input = false;
    // Descriptor to give the program as standard output, or -1 for a pipe whose bytes
    // go to on_output.
    int output_fd = -1;
    // Takes each piece of standard output; returning false closes the reading end.
    std::function<bool(const char* data, std::size_t size)> on_output;
    // Send standard error where standard output goes (as 2>&1 does), so the order of the
    // two is seen; error_output then stays empty.
    bool error_to_output = false;
    // Give the program a non-blocking standard output or input (O_NONBLOCK on the pipe, or
    // on the descriptor given), as a pipe shared with another process may be.
    bool nonblocking_output = false;
    bool nonblocking_input = false;
    // Past this the program is killed and the run counts as hung.
    std::chrono::seconds limit{120};
};

// What a run gave.
struct run_result {
    bool finished;             // exited (or died) by itself within the limit
    int status;                // wait status, as from waitpid
    long peak_rss_kib;         // peak resident memory of the program (KiB)
    std::string error_output;  // everything written to standard error
};

// Runs MARS_ORBIT_EXECUTABLE with options.arguments as the options say and waits for it.
run_result run_program(const run_options& options);

// What a run on a whole standard input gave, with its standard output.
struct captured_run {
    run_result result;
    std::string output;  // everything written to standard output
};

// Runs the program as options says, with its standard output collected (options'
// on_output is replaced, and output_fd must be -1).
captured_run run_capturing(run_options options);

// Runs the program with input as its whole standard input (closed after the last byte)
// and collects its standard output.
captured_run run_with_input(const std::string& input);

// The same with the arguments after the program's name.
captured_run run_with_input(const std::vector<std::string>& arguments, const std::string& input);

// Writes data[0 .. size-1] to fd in full. Returns false once a write fails.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace mars_orbit::testing
