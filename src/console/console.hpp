// The console front end: line input, the date parser, the report and the loop that ties
// them to the theory. It uses only the public header of the theory and POSIX read/write.
#pragma once

#include <cstddef>
#include <cstring>

#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::console {

// White space as the C locale's isspace has it.
inline bool is_space(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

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

// Standard output, gathered in a block and written in large pieces to a file descriptor,
// or to a region of memory (for benchmarks and tests).
struct output_stream {
    int fd;                       // -1 when writing to memory
    char* memory;                 // with fd == -1: where the output goes
    std::size_t memory_capacity;  // its size (bytes)
    std::size_t memory_used;      // bytes of it written so far
    std::size_t used;
    int error;  // errno of the first failed write, 0 while all is well
    char buffer[1 << 16];
};

// Standard input, read in blocks from a file descriptor or from a region of memory, and
// handed out line by line.
struct input_stream {
    int fd;                   // -1 when reading from memory
    const char* memory;       // with fd == -1: the text read
    std::size_t memory_size;  // its length (bytes)
    std::size_t memory_read;  // bytes of it read so far
    std::size_t begin;
    std::size_t end;
    bool at_end;
    int error;  // errno of a failed read (which ends the input), 0 while all is well
    char block[1 << 16];
};

// Prepares out to write to the file descriptor fd.
void open_output(output_stream& out, int fd);

// Prepares in to read from the file descriptor fd.
void open_input(input_stream& in, int fd);

// Prepares out to write into memory[0 .. capacity-1]. Output beyond capacity is a failed
// write (ENOSPC); out.memory_used tells how much was written.
void open_output_memory(output_stream& out, char* memory, std::size_t capacity);

// Prepares in to read the text[0 .. length-1] as its input.
void open_input_memory(input_stream& in, const char* text, std::size_t length);

// Appends the bytes text[0 .. length-1] to out, writing out full blocks on the way.
// After a failed write, discards them. The out-of-line part of put_text.
void put_text_blocks(output_stream& out, const char* text, std::size_t length);

// Appends the bytes text[0 .. length-1] to out. After a failed write, discards them.
// Inline, so that a short text of fixed length is a few moves into the block.
inline void put_text(output_stream& out, const char* text, std::size_t length) {
    if (length <= sizeof out.buffer - out.used) {
        std::memcpy(out.buffer + out.used, text, length);
        out.used += length;
    } else {
        put_text_blocks(out, text, length);
    }
}

// Appends a string literal without its terminating NUL.
template <std::size_t N>
void put_literal(output_stream& out, const char (&text)[N]) {
    put_text(out, text, N - 1);
}

// Most decimals put_fixed prints; more are taken as this many.
inline constexpr int max_decimals = 100;

// Appends value in fixed notation with `decimals` (0 to max_decimals) digits after the
// point, rounded from the exact double as printf's "%.Nf" rounds; NaN prints as "nan",
// infinities as "inf", "-inf".
void put_fixed(output_stream& out, double value, int decimals);

// Writes everything gathered so far. Returns false once any write has failed.
bool flush_output(output_stream& out);

// Ends the program as a write to a pipe without reader does by default: by SIGPIPE, with
// no message, so that a shell sees the usual end of a pipeline whose reader has gone.
// For a program that ignores SIGPIPE to see EPIPE, once a write has failed with it.
[[noreturn]] void end_by_broken_pipe();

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

// The same as read_line for a line of any length into text[0 .. capacity-1] (capacity >= 1):
// keeps its first capacity - 1 characters, NUL-terminated, and sets length to the length of
// the whole line (the line end not counted), which may be more than was kept.
bool read_line(input_stream& in, char* text, std::size_t capacity, std::size_t& length,
               output_stream& out);

// The same as read_line for a line of any length, seen whole and held nowhere: hands each
// piece of the line up to its end (not included) to keep(context, piece, size), in order.
bool read_line_pieces(input_stream& in, output_stream& out,
                      void (*keep)(void* context, const char* piece, std::size_t size),
                      void* context);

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

// Parses the Julian date at the head of text[0 .. length-1], after any white space: an
// optional sign, digits with at most one decimal point (at least one digit), and an
// optional exponent e or E, sign, digits. The number ends at the first character that
// cannot continue it. Returns false, leaving date unchanged, if there is no number.
// Out-of-range values become infinities of their sign; a zero is always +0.
bool parse_date(const char* text, std::size_t length, double& date);

// The same parse, telling where it stopped: returns the number of characters of text that
// the leading white space and the number take (so text[result ..] is what follows the
// number), or 0, leaving date unchanged, if there is no number.
std::size_t scan_date(const char* text, std::size_t length, double& date);

// The same scan with the general conversion alone, for every number (the reference that
// the short path of scan_date must match bit for bit).
std::size_t scan_date_general(const char* text, std::size_t length, double& date);

// The same scan with the short conversion alone: as scan_date for a number without
// exponent of at most 15 digits (leading zeros included) and 22 decimals, converted as
// the digits, an integer and so an exact double, divided by an exact power of ten; one
// IEEE operation, so correctly rounded. Returns 0, leaving date unchanged, for any other
// text (no number, or not a short one).
std::size_t scan_date_short(const char* text, std::size_t length, double& date);

// Appends the banner that opens a session.
void write_banner(output_stream& out);

// Appends the prompt for a date.
void write_prompt(output_stream& out);

// Appends the ten-line report of the elements el.
void write_report(output_stream& out, const orbital_elements& el);

// The whole session: banner, then prompt, read, compute and report for every line of in,
// until end of input. A line refused or without a number is reported with the previous
// date; unless warnings is null, a warning naming the line is written to it, and written
// out at once, after what out holds. Returns false if out could not be written.
bool run_session(input_stream& in, output_stream& out, output_stream* warnings = nullptr);

}  // namespace mars_orbit::console
