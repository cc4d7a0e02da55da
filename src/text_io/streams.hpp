// Block-buffered byte streams on POSIX file descriptors or on memory: standard output
// gathered in 64 KiB blocks, standard input read in blocks and handed out line by line.
// The console, the command line and the web page's module all write through them.
#pragma once

#include <cstddef>
#include <cstring>

namespace mars_orbit::text_io {

// Output gathered in a block and written in large pieces to a file descriptor, or to a
// region of memory (for the web page, benchmarks and tests).
struct output_stream {
    int fd;                       // -1 when writing to memory
    char* memory;                 // with fd == -1: where the output goes
    std::size_t memory_capacity;  // its size (bytes)
    std::size_t memory_used;      // bytes of it written so far
    std::size_t used;
    int error;  // errno of the first failed write, 0 while all is well
    char buffer[1 << 16];
};

// Input read in blocks from a file descriptor or from a region of memory, and handed out
// line by line. A read of a non-blocking descriptor with nothing to read yet waits for it.
// A UTF-8 byte-order mark (EF BB BF) at the very start of the input, which many editors
// write at the head of a text file, is not part of the input.
struct input_stream {
    int fd;                   // -1 when reading from memory
    const char* memory;       // with fd == -1: the text read
    std::size_t memory_size;  // its length (bytes)
    std::size_t memory_read;  // bytes of it read so far
    std::size_t begin;
    std::size_t end;
    bool at_start;  // nothing read yet: a byte-order mark may come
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

// Writes everything gathered so far, waiting for room on a non-blocking descriptor.
// Returns false once any write has failed.
bool flush_output(output_stream& out);

// Ends the program as a write to a pipe without reader does by default: by SIGPIPE, with
// no message, so that a shell sees the usual end of a pipeline whose reader has gone.
// For a program that ignores SIGPIPE to see EPIPE, once a write has failed with it.
[[noreturn]] void end_by_broken_pipe();

// Writes what out, the process's standard output, holds and returns the exit status that
// the streams give: 0 if all is well; after a failed write, ends the process by SIGPIPE if
// the reader has gone, else says so on standard error ("mars_orbit: cannot write standard
// output: <reason>") and returns 1; after a failed read of in, the process's standard
// input, says so ("cannot read standard input") and returns 1.
int standard_streams_status(output_stream& out, const input_stream& in);

// Takes the next line of in if its line end is already in the input block: sets text to
// its first character in the block (valid until in is read again) and length to its
// length without the line end. Reads and writes nothing; returns false, taking nothing,
// when the block holds no line end.
bool take_buffered_line(input_stream& in, const char*& text, std::size_t& length);

// Reads the next line of in, however long, seen whole and held nowhere: hands each piece
// of the line up to its end (not included) to keep(context, piece, size), in order. Before
// waiting on the input, writes what out holds, so a prompt is seen before a read; once out
// can no longer be written, nothing more is read. Returns false at end of input (or of
// output, or after a read error, which in.error then tells) with no line left. A last line
// without a line end is still a line.
bool read_line_pieces(input_stream& in, output_stream& out,
                      void (*keep)(void* context, const char* piece, std::size_t size),
                      void* context);

// Reads the next line of in into text[0 .. capacity-1], its line end not included, and
// no further than its first capacity characters: length is the number of characters kept,
// and a line that fills the capacity may be longer (its rest, not read, is the next line).
// Writes out before waiting on the input, as read_line_pieces does. Returns false at end
// of input (or of output, or after a read error, which in.error then tells) with no line
// left.
bool read_line_at_most(input_stream& in, char* text, std::size_t capacity, std::size_t& length,
                       output_stream& out);

// The same as read_line_pieces for a line of any length into text[0 .. capacity-1]
// (capacity >= 1): keeps its first capacity - 1 characters, NUL-terminated, and sets
// length to the length of the whole line (the line end not counted), which may be more
// than was kept.
bool read_line(input_stream& in, char* text, std::size_t capacity, std::size_t& length,
               output_stream& out);

}  // namespace mars_orbit::text_io
