// The real executable on non-blocking standard streams (O_NONBLOCK, as a pipe shared with
// another process may be): a write to a full pipe and a read of an empty one wait for the
// descriptor instead of failing with EAGAIN, and the output is the same bytes as on
// blocking streams, in the console and with arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"

namespace mars_orbit::testing {
namespace {

// The exit status of a run that finished by itself, or -1.
int exit_status(const run_result& result) {
    if (!result.finished || !WIFEXITED(result.status)) return -1;
    return WEXITSTATUS(result.status);
}

// A run of the program: its arguments (none: the console) and its whole input.
struct stream_case {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
};

// Far more than a pipe holds (64 KiB), in the console and in a table.
std::vector<stream_case> long_outputs() {
    std::string dates;
    for (int i = 0; i < 20000; ++i) dates += std::to_string(2451545 + i) + ".5\n";
    return {
        {"console", {}, dates},
        {"table", {"--format", "csv", "--columns", "all", "-"}, dates},
        {"range", {"--format", "json", "--from", "0", "--to", "5000", "--step", "1"}, ""},
    };
}

TEST(nonblocking, output_to_a_full_pipe_waits_for_room) {
    for (const stream_case& c : long_outputs()) {
        const captured_run blocking = run_with_input(c.arguments, c.input);
        ASSERT_EQ(exit_status(blocking.result), 0) << c.what;
        ASSERT_GT(blocking.output.size(), 1000000U) << c.what;
        // The reader pauses after the first piece, so that the pipe fills and a write of
        // the program finds no room.
        run_options options;
        options.arguments = c.arguments;
        options.write_input = [&c](int fd) { write_all(fd, c.input.data(), c.input.size()); };
        options.nonblocking_output = true;
        std::string output;
        options.on_output = [&output](const char* data, std::size_t size) {
            if (output.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            output.append(data, size);
            return true;
        };
        const run_result result = run_program(options);
        EXPECT_EQ(exit_status(result), 0) << c.what << ": " << result.error_output;
        EXPECT_EQ(result.error_output, "") << c.what;
        EXPECT_TRUE(output == blocking.output)
            << c.what << ": " << output.size() << " bytes of " << blocking.output.size();
    }
}

TEST(nonblocking, input_from_an_empty_pipe_waits_for_lines) {
    const stream_case cases[] = {
        {"console", {}, ""},
        {"table", {"--format", "csv", "--columns", "jd_tt,date_tt,x", "-"}, ""},
    };
    const std::vector<std::string> pieces = {"2451545\n", "2451546", ".5\n", "2451547\n"};
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    for (const stream_case& c : cases) {
        const captured_run blocking = run_with_input(c.arguments, whole);
        ASSERT_EQ(exit_status(blocking.result), 0) << c.what;
        // The pieces come with pauses, so that the program reads an empty pipe.
        run_options options;
        options.arguments = c.arguments;
        options.nonblocking_input = true;
        options.write_input = [&pieces](int fd) {
            for (const std::string& piece : pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                write_all(fd, piece.data(), piece.size());
            }
        };
        const captured_run run = run_capturing(options);
        EXPECT_EQ(exit_status(run.result), 0) << c.what << ": " << run.result.error_output;
        EXPECT_EQ(run.result.error_output, "") << c.what;
        EXPECT_EQ(run.output, blocking.output) << c.what;
    }
}

}  // namespace
}  // namespace mars_orbit::testing
