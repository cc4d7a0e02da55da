// mars_orbit: without arguments, the console, which prints the heliocentric orbital
// elements of Mars (equinox J2000.0) for each Julian date typed on standard input; with
// arguments, the command line, which writes tables.
#include "command_line.hpp"
#include "console.hpp"

int main(int argc, char** argv) {
    if (argc > 1) return mars_orbit::command_line::run(argc, argv);
    return mars_orbit::console::run_console();
}
