// Runs the real executable as a child process with its standard streams under the test's
// control, for the stress and output-failure tests.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace mars_orbit::testing {

// How to run the program.
struct run_options {
    // Writes the program's standard input to the given descriptor (a pipe, closed after
    // the call). It runs on its own thread; a write fails once the program has exited.
    std::function<void(int fd)> write_input;
    // Descriptor to give the program as standard output, or -1 for a pipe whose bytes
    // go to on_output.
    int output_fd = -1;
    // Takes each piece of standard output; returning false closes the reading end.
    std::function<bool(const char* data, std::size_t size)> on_output;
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

// Runs MARS_ORBIT_EXECUTABLE with no arguments as the options say and waits for it.
run_result run_program(const run_options& options);

// Writes data[0 .. size-1] to fd in full. Returns false once a write fails.
bool write_all(int fd, const char* data, std::size_t size);

}  // namespace mars_orbit::testing
