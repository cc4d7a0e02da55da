// The real executable with standard streams that fail: a standard output that cannot be
// written (a full device, or a pipe whose reader has gone, before the start or in the middle
// of the run) and a standard input that cannot be read. The program must stop by itself,
// also while its input never ends: after a write or read error with a non-zero status and a
// one-line message on standard error; when the reader of its output has gone, quietly, by
// SIGPIPE, as any filter in a pipeline does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>

#include "child_process.hpp"

namespace {

using mars_orbit::testing::captured_run;
using mars_orbit::testing::run_capturing;
using mars_orbit::testing::run_options;
using mars_orbit::testing::run_program;
using mars_orbit::testing::run_result;
using mars_orbit::testing::write_all;

enum class output_kind { full_device, closed_pipe, pipe_closed_after_banner };
enum class input_kind { one_date, no_input, endless_dates, idle };

struct failure_case {
    const char* name;
    output_kind output;
    input_kind input;
    bool reader_gone;  // no message and death by SIGPIPE expected, not status 1
};

// Writes the program's input as the case says. Endless input stops once the program has
// gone (the write fails), or after a bound far beyond what the program needs. Idle input
// is a pipe kept open and silent until the program has gone (or the time limit).
void write_input(input_kind input, int fd, std::chrono::seconds limit) {
    if (input == input_kind::idle) {
        pollfd gone{fd, 0, 0};
        ::poll(&gone, 1, static_cast<int>(limit.count() * 1000));
        return;
    }
    const std::string date = "2451545\n";
    if (input == input_kind::one_date) write_all(fd, date.data(), date.size());
    if (input != input_kind::endless_dates) return;
    std::string block;
    while (block.size() < (1u << 16)) block += date;
    for (int i = 0; i < 16384 && write_all(fd, block.data(), block.size()); ++i) {
    }
}

// Runs the program on the case's input and output.
run_result run_case(const failure_case& c) {
    run_options options;
    options.limit = std::chrono::seconds(30);
    options.write_input = [input = c.input, limit = options.limit](int fd) {
        write_input(input, fd, limit);
    };
    int output_fd = -1;
    if (c.output == output_kind::full_device) {
        output_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (c.output == output_kind::closed_pipe) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            ::close(ends[0]);
            output_fd = ends[1];
        }
    } else {
        // Read the banner, then go away.
        options.on_output = [](const char*, std::size_t) { return false; };
    }
    if (c.output != output_kind::pipe_closed_after_banner && output_fd < 0) {
        ADD_FAILURE() << "cannot prepare the output of " << c.name;
        return {};
    }
    options.output_fd = output_fd;
    run_result result = run_program(options);
    if (output_fd >= 0) ::close(output_fd);
    return result;
}

TEST(OutputFailureTest, UnwritableOutputEndsWithStatusAndOneLineMessage) {
    const failure_case cases[] = {
        {"full device, one date", output_kind::full_device, input_kind::one_date, false},
        {"full device, no input", output_kind::full_device, input_kind::no_input, false},
        {"full device, endless dates", output_kind::full_device, input_kind::endless_dates, false},
        {"closed pipe, one date", output_kind::closed_pipe, input_kind::one_date, true},
        {"closed pipe, endless dates", output_kind::closed_pipe, input_kind::endless_dates, true},
        // Output known to have failed before the first read: no waiting for input that
        // could never be answered.
        {"full device, idle input", output_kind::full_device, input_kind::idle, false},
        {"closed pipe, idle input", output_kind::closed_pipe, input_kind::idle, true},
        {"reader gone after the banner, endless dates", output_kind::pipe_closed_after_banner,
         input_kind::endless_dates, true},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result result = run_case(c);
        ASSERT_TRUE(result.finished) << "still running at the time limit";
        const std::string& message = result.error_output;
        if (c.reader_gone) {
            EXPECT_EQ(message, "");
            ASSERT_TRUE(WIFSIGNALED(result.status)) << "status " << result.status;
            EXPECT_EQ(WTERMSIG(result.status), SIGPIPE);
            continue;
        }
        ASSERT_TRUE(WIFEXITED(result.status))
            << "died by signal " << (WIFSIGNALED(result.status) ? WTERMSIG(result.status) : 0);
        EXPECT_EQ(WEXITSTATUS(result.status), 1);
        EXPECT_EQ(message, "mars_orbit: cannot write standard output: No space left on device\n");
    }
}

// A standard input that cannot be read is an error, not the end of the input: what was
// read is answered, then a one-line message and status 1.
TEST(OutputFailureTest, UnreadableInputEndsWithStatusAndOneLineMessage) {
    const struct {
        const char* name;
        bool closed;  // standard input closed; otherwise a directory
        const char* message;
    } cases[] = {
        {"a directory", false, "mars_orbit: cannot read standard input: Is a directory\n"},
        {"closed", true, "mars_orbit: cannot read standard input: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_options options;
        options.close_input = c.closed;
        const int directory = c.closed ? -1 : ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        options.input_fd = directory;
        const captured_run run = run_capturing(options);
        const run_result& result = run.result;
        if (directory >= 0) ::close(directory);
        ASSERT_TRUE(result.finished);
        ASSERT_TRUE(WIFEXITED(result.status)) << "status " << result.status;
        EXPECT_EQ(WEXITSTATUS(result.status), 1);
        EXPECT_EQ(result.error_output, c.message);
        EXPECT_EQ(run.output, "\n\n\tOrbit of Mars\n\nJulian date ? \n");
    }
}

}  // namespace
