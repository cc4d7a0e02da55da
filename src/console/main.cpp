// mars_orbit: prints the heliocentric orbital elements of Mars (equinox J2000.0) for each
// Julian date typed on standard input, until end of input.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "command_line.hpp"
#include "console.hpp"

namespace {

namespace console = mars_orbit::console;

// Static storage: the stream blocks are 64 KiB each.
console::input_stream standard_input;
console::output_stream standard_output;
console::output_stream standard_error;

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
        if (standard_output.error == EPIPE) console::end_by_broken_pipe();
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

int main(int argc, char** argv) {
    if (argc > 1) return mars_orbit::command_line::run(argc, argv);
    return run_console();
}
