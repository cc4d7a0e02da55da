// mars_orbit: prints the heliocentric orbital elements of Mars (equinox J2000.0) for each
// Julian date typed on standard input, until end of input.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "command_line.hpp"
#include "console.hpp"

namespace {

// Static storage: the stream blocks are 64 KiB each.
mars_orbit::console::input_stream standard_input;
mars_orbit::console::output_stream standard_output;

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return mars_orbit::command_line::run(argc, argv);
    // A reader that has gone away is reported as a write error, not by a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    mars_orbit::console::open_input(standard_input, STDIN_FILENO);
    mars_orbit::console::open_output(standard_output, STDOUT_FILENO);
    if (!mars_orbit::console::run_session(standard_input, standard_output)) {
        std::fprintf(stderr, "mars_orbit: cannot write standard output: %s\n",
                     std::strerror(standard_output.error));
        return 1;
    }
    return 0;
}
