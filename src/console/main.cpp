// mars_orbit: prints the heliocentric orbital elements of Mars (equinox J2000.0) for each
// Julian date typed on standard input, until end of input.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console.hpp"

namespace {

namespace console = mars_orbit::console;

// Static storage: the stream blocks are 64 KiB each.
console::input_stream standard_input;
console::output_stream standard_output;
console::output_stream standard_error;

// Ends the program as a write to a pipe without reader does by default: by SIGPIPE, with
// no message, so that a shell sees the usual end of a pipeline whose reader has gone.
[[noreturn]] void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);  // the shell's status for that death, should the signal fail
}

// The session on the standard streams. Returns the exit status: 0 at the end of the input,
// 1 after a read or write error, which a one-line message on standard error names.
int run_console() {
    // A failed write is seen as EPIPE rather than as a death in the middle of a write, so
    // that the end is the program's choice.
    std::signal(SIGPIPE, SIG_IGN);
    console::open_input(standard_input, STDIN_FILENO);
    console::open_output(standard_output, STDOUT_FILENO);
    console::open_output(standard_error, STDERR_FILENO);
    if (!console::run_session(standard_input, standard_output, &standard_error)) {
        if (standard_output.error == EPIPE) end_by_broken_pipe();
        std::fprintf(stderr, "mars_orbit: cannot write standard output: %s\n",
                     std::strerror(standard_output.error));
        return 1;
    }
    if (standard_input.error != 0) {
        std::fprintf(stderr, "mars_orbit: cannot read standard input: %s\n",
                     std::strerror(standard_input.error));
        return 1;
    }
    return 0;
}

}  // namespace

int main() {
    return run_console();
}
