// The session loop and the exact texts of the console: banner, prompt and report.
#include <charconv>
#include <cstring>
#include <span>

#include "console.hpp"

namespace mars_orbit::console {

void write_banner(output_stream& out) {
    put_literal(out, "\n\n\tOrbit of Mars\n\n");
}

void write_prompt(output_stream& out) {
    put_literal(out, "Julian date ? ");
}

void write_report(output_stream& out, const orbital_elements& el) {
    // Each number with the text around it up to the next number, so every piece is a
    // literal of known length. Labels are padded to 15 columns.
    put_literal(out, "\nMars, epoch ");
    put_fixed(out, el.epoch, 3);
    put_literal(out, ", equinox J2000.0\nInclination    ");
    put_fixed(out, el.inclination, 5);
    put_literal(out, "\nNode           ");
    put_fixed(out, el.node, 4);
    // The perihelion is node + argument of perihelion, deliberately not reduced again,
    // so it lies in [0, 720).
    put_literal(out, "\nPerihelion     ");
    put_fixed(out, el.node + el.arg_perihelion, 4);
    put_literal(out, "\nArg perihelion ");
    put_fixed(out, el.arg_perihelion, 5);
    put_literal(out, "\nSemimajor axis ");
    put_fixed(out, el.semimajor_axis, 7);
    put_literal(out, "\nDaily motion   ");
    put_fixed(out, el.daily_motion, 7);
    put_literal(out, "\nEccentricity   ");
    put_fixed(out, el.eccentricity, 7);
    put_literal(out, "\nMean anomaly   ");
    put_fixed(out, el.mean_anomaly, 5);
    put_literal(out, "\nMean longitude ");
    put_fixed(out, el.mean_longitude, 5);
    put_literal(out, "\n\n");
}

namespace {

// Appends the warning for line number `number` of the input, of the given kind, to
// warnings and writes it out, after writing what out holds so that the two keep their
// order where they meet (a terminal, one file).
void warn(output_stream& warnings, output_stream& out, unsigned long long number, line_kind kind) {
    flush_output(out);
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number);
    put_literal(warnings, "mars_orbit: line ");
    put_text(warnings, digits, static_cast<std::size_t>(r.ptr - digits));
    put_literal(warnings, ": ");
    const char* const text = line_warning(kind);
    put_text(warnings, text, std::strlen(text));
    flush_output(warnings);
}

}  // namespace

bool run_session(input_stream& in, output_stream& out, output_stream* warnings) {
    // Lines whose line ends are already in the input block are computed together, up to
    // this many; a line that needs a read is computed alone once the reports before it
    // are out, so no report waits for input.
    constexpr std::size_t group_size = 4;
    // Until a line holds a number, the date is J2000.0 itself.
    double date = J2000;
    input_line lines[group_size];
    double dates[group_size];
    line_kind kinds[group_size];
    orbital_elements elements[group_size];
    unsigned long long number = 0;
    write_banner(out);
    write_prompt(out);
    while (out.error == 0) {
        std::size_t count = 0;
        while (count < group_size && take_buffered_line(in, lines[count])) ++count;
        if (count == 0) {
            if (!read_line(in, lines[0], out) || out.error != 0) break;
            count = 1;
        }
        for (std::size_t i = 0; i < count; ++i) {
            kinds[i] = line_date(lines[i], date);
            dates[i] = date;
        }
        mars_elements_many(std::span<orbital_elements>(elements, count),
                           std::span<const double>(dates, count));
        for (std::size_t i = 0; i < count; ++i) {
            ++number;
            if (warnings != nullptr && line_warning(kinds[i]) != nullptr) {
                warn(*warnings, out, number, kinds[i]);
            }
            write_report(out, elements[i]);
            write_prompt(out);
        }
    }
    // End of input leaves the cursor after the prompt; end that line.
    put_literal(out, "\n");
    return flush_output(out);
}

}  // namespace mars_orbit::console
