// The console front end: line input, the date parser, the report and the loop that ties
// them to the theory. It uses only the public header of the theory and POSIX read/write.
#pragma once

#include <cstddef>
#include <cstring>

#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::console {

// A line holds at most line_capacity - 1 characters; the rest of a longer line is dropped.
inline constexpr std::size_t line_capacity = 20;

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

// Reads the next line of in into line (NUL-terminated, the line end not kept): its first
// line_capacity - 1 characters are kept, the rest up to the line end is read and dropped.
// Before waiting on the input, writes what out holds, so a prompt is seen before a read;
// once out can no longer be written, nothing more is read. Returns the number of
// characters kept, or -1 at end of input (or of output) with no line left. A last line
// without a line end is still a line.
long read_line(input_stream& in, char (&line)[line_capacity], output_stream& out);

// The same for a line buffer line[0 .. capacity-1] (capacity >= 1): keeps the first
// capacity - 1 characters of the line. Returns the length of the whole line, which may
// be more than was kept, or -1 at end of input (or of output) with no line left.
long read_line(input_stream& in, char* line, std::size_t capacity, output_stream& out);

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

// Appends the banner that opens a session.
void write_banner(output_stream& out);

// Appends the prompt for a date.
void write_prompt(output_stream& out);

// Appends the ten-line report of the elements el.
void write_report(output_stream& out, const orbital_elements& el);

// The whole session: banner, then prompt, read, compute and report for every line of in,
// until end of input. Returns false if the output could not be written.
bool run_session(input_stream& in, output_stream& out);

}  // namespace mars_orbit::console
