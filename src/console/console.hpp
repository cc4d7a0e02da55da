// The console: the session that greets the user, asks for a Julian date line after line
// and prints the report of the elements of each. Lines are read and reports written
// through the shared streams; the theory is reached through its public header.
#pragma once

#include <cstddef>

#include "mars_orbit/mars_elements.hpp"
#include "streams.hpp"

namespace mars_orbit::console {

using text_io::input_stream;
using text_io::output_stream;

// Characters of a line that may hold its date: a number that runs past them, or blanks
// before it that do, make the line refused rather than cut.
inline constexpr std::size_t line_limit = 19;

// Characters kept beyond line_limit: enough to see whether a number that starts within the
// limit is one, and whether one that seems to end within it goes on (an exponent mark, its
// sign and its first digit).
inline constexpr std::size_t line_lookahead = 3;

// Room for the characters kept of a line and a terminating NUL.
inline constexpr std::size_t line_capacity = line_limit + line_lookahead + 1;

// The head of one input line, as the line reader hands it out.
struct input_line {
    const char* text;          // the first characters of the line, in kept or in the input block
    std::size_t length;        // how many (at most line_capacity - 1; the line end not kept)
    bool cut;                  // the line went on past them
    bool cut_text;             // what was dropped holds a character other than white space
    char kept[line_capacity];  // where read_line gathers them, NUL-terminated
};

// Reads the next line of in into line.kept: its first line_capacity - 1 characters are kept,
// the rest up to the line end is read and dropped. Before waiting on the input, writes what
// out holds, so a prompt is seen before a read; once out can no longer be written, nothing
// more is read. Returns false at end of input (or of output, or after a read error, which
// in.error then tells) with no line left. A last line without a line end is still a line.
bool read_line(input_stream& in, input_line& line, output_stream& out);

// Takes the next line of in into line, as read_line does, if its line end is already in
// the input block; reads and writes nothing. Returns false, taking nothing, otherwise.
// line.text then points into the block (valid until in is read again), with no NUL.
bool take_buffered_line(input_stream& in, input_line& line);

// What a line gave the session.
enum class line_kind {
    date,             // a number that ends within the first line_limit characters
    blank,            // nothing but white space, or nothing at all: the previous date
    no_date,          // no number at its head: the previous date, with a warning
    date_too_long,    // a number that runs past line_limit characters: refused
    blanks_too_long,  // white space that runs past line_limit characters, then text: refused
};

// Reads the date of line into date when the line gives one (line_kind::date), and leaves
// date unchanged otherwise. Says which kind of line it was.
line_kind line_date(const input_line& line, double& date);

// The one-line text of the warning for a line of the given kind, with its line end, or
// nullptr for a kind that warrants none (date, blank).
const char* line_warning(line_kind kind);

// Appends the banner that opens a session.
void write_banner(output_stream& out);

// Appends the prompt for a date.
void write_prompt(output_stream& out);

// The whole session: banner, then prompt, read, compute and report for every line of in,
// until end of input. A line refused or without a number is reported with the previous
// date; unless warnings is null, a warning naming the line is written to it, and written
// out at once, after what out holds. Returns false if out could not be written.
bool run_session(input_stream& in, output_stream& out, output_stream* warnings = nullptr);

// The session on the process's standard streams. Returns the exit status: 0 at the end of
// the input, 1 after a read or write error, which a one-line message on standard error
// names; a reader of standard output that has gone ends the process by SIGPIPE.
int run_console();

}  // namespace mars_orbit::console
