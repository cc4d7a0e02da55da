// The session loop and the exact texts of the console: banner, prompt and report.
#include <iterator>

#include "console.hpp"

namespace mars_orbit::console {

namespace {

// Appends a string literal without its terminating NUL.
template <std::size_t N>
void put_literal(output_stream& out, const char (&text)[N]) {
    put_text(out, text, N - 1);
}

// One line of the report: a label padded to 15 columns, a value with fixed decimals.
struct report_line {
    const char* label;
    int decimals;
};

}  // namespace

void write_banner(output_stream& out) {
    put_literal(out, "\n\n\tOrbit of Mars\n\n");
}

void write_prompt(output_stream& out) {
    put_literal(out, "Julian date ? ");
}

void write_report(output_stream& out, const orbital_elements& el) {
    // The perihelion is node + argument of perihelion, deliberately not reduced again,
    // so it lies in [0, 720).
    const double perihelion = el.node + el.arg_perihelion;
    const report_line lines[] = {
        {"Inclination    ", 5}, {"Node           ", 4}, {"Perihelion     ", 4},
        {"Arg perihelion ", 5}, {"Semimajor axis ", 7}, {"Daily motion   ", 7},
        {"Eccentricity   ", 7}, {"Mean anomaly   ", 5}, {"Mean longitude ", 5},
    };
    const double values[] = {
        el.inclination,  el.node,         perihelion,      el.arg_perihelion, el.semimajor_axis,
        el.daily_motion, el.eccentricity, el.mean_anomaly, el.mean_longitude,
    };
    static_assert(std::size(lines) == std::size(values));

    put_literal(out, "\nMars, epoch ");
    put_fixed(out, el.epoch, 3);
    put_literal(out, ", equinox J2000.0\n");
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        put_text(out, lines[i].label, 15);
        put_fixed(out, values[i], lines[i].decimals);
        put_literal(out, "\n");
    }
    put_literal(out, "\n");
}

bool run_session(input_stream& in, output_stream& out) {
    // Until a line holds a number, the date is J2000.0 itself.
    double date = J2000;
    char line[line_capacity];
    orbital_elements elements;
    write_banner(out);
    for (;;) {
        write_prompt(out);
        const long length = read_line(in, line, out);
        if (length < 0 || out.error != 0) break;
        parse_date(line, static_cast<std::size_t>(length), date);
        mars_elements(elements, date);
        write_report(out, elements);
    }
    // End of input leaves the cursor after the prompt; end that line.
    put_literal(out, "\n");
    return flush_output(out);
}

}  // namespace mars_orbit::console
