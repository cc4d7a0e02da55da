// The console's session: the banner, the prompt, and the loop that reads a line, computes
// the elements of its date and prints their report, until the end of the input.
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <span>

#include "console.hpp"
#include "report.hpp"

namespace mars_orbit::console {

void write_banner(output_stream& out) {
    put_literal(out, "\n\n\tOrbit of Mars\n\n");
}

void write_prompt(output_stream& out) {
    put_literal(out, "Julian date ? ");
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

namespace {

// Static storage: the stream blocks are 64 KiB each.
input_stream standard_input;
output_stream standard_output;
output_stream standard_error;

}  // namespace

int run_console() {
    // A failed write is seen as EPIPE rather than as a death in the middle of a write, so
    // that the end is the program's choice.
    std::signal(SIGPIPE, SIG_IGN);
    open_input(standard_input, STDIN_FILENO);
    open_output(standard_output, STDOUT_FILENO);
    open_output(standard_error, STDERR_FILENO);
    run_session(standard_input, standard_output, &standard_error);
    return text_io::standard_streams_status(standard_output, standard_input);
}

}  // namespace mars_orbit::console
