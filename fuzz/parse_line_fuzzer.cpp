// Fuzz target for the line reader and the date parser, fed arbitrary bytes.
//
// Checks, for every input:
//  - parse_date on the raw bytes (any length) agrees with an independent model of the
//    number grammar: a table-free state machine that finds the longest number at the head
//    of the text, converted by strtod on exactly those characters;
//  - read_line, reading the bytes as standard input, alone or after the lines taken
//    straight from its input block, hands out the lines that a plain
//    split at '\n' gives (the first 22 characters kept, NUL-terminated, with whether the
//    line went on and whether what went on holds more than white space; a last line
//    without a line end still a line, then end of input for good);
//  - line_date on each line so read agrees with the model applied to the whole line: the
//    date when the number (with the blanks before it) ends within 19 characters, else
//    the kind of refusal, or a blank line;
//  - a whole session on the input ends normally.
// The first input byte can put a long line in front of the input, so that the lines of
// the input cross the boundary between two 64 KiB blocks of the reader.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.hpp"
#include "number_grammar.hpp"

namespace {

namespace console = mars_orbit::console;
namespace text_io = mars_orbit::text_io;

// Stops the run with a message: libFuzzer then saves the input that caused it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "parse_line_fuzzer: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The number found at the head of a text by the model, if any.
struct model_number {
    bool found;
    double value;
    std::size_t end;  // where the number ends (its leading white space included)
};

// The grammar as a state machine over one character at a time; the number is the longest
// prefix (after white space) at which the machine stood in an accepting state.
model_number model_parse(const unsigned char* text, std::size_t length) {
    enum state { start, signed_, integer, point_only, fraction, mark, mark_sign, exponent, stop };
    std::size_t i = 0;
    while (i < length && std::isspace(text[i])) ++i;
    const std::size_t first = i;
    std::size_t accepted_end = 0;
    bool accepted = false;
    state s = start;
    for (; i < length && s != stop; ++i) {
        const int ch = text[i];
        const bool digit = std::isdigit(ch) != 0;
        const bool sign = ch == '+' || ch == '-';
        const bool e = ch == 'e' || ch == 'E';
        switch (s) {
            case start:
                s = sign ? signed_ : digit ? integer : ch == '.' ? point_only : stop;
                break;
            case signed_:
                s = digit ? integer : ch == '.' ? point_only : stop;
                break;
            case integer:
                s = digit ? integer : ch == '.' ? fraction : e ? mark : stop;
                break;
            case point_only:
                s = digit ? fraction : stop;
                break;
            case fraction:
                s = digit ? fraction : e ? mark : stop;
                break;
            case mark:
                s = sign ? mark_sign : digit ? exponent : stop;
                break;
            case mark_sign:  // after "e+" as after "e5": only digits go on
            case exponent:
                s = digit ? exponent : stop;
                break;
            case stop:
                break;
        }
        if (s == integer || s == fraction || s == exponent) {
            accepted = true;
            accepted_end = i + 1;
        }
    }
    if (!accepted) return {false, 0.0, 0};
    const std::string digits(reinterpret_cast<const char*>(text) + first,
                             reinterpret_cast<const char*>(text) + accepted_end);
    char* end = nullptr;
    double value = std::strtod(digits.c_str(), &end);
    check(end == digits.c_str() + digits.size(), "model: strtod stopped inside the number");
    // strtod already gives infinities on overflow; the program's zero is always +0.
    if (value == 0.0) value = 0.0;
    return {true, value, accepted_end};
}

bool same_bits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Compares parse_date on text[0 .. length-1] with the model.
void check_parse(const char* text, std::size_t length) {
    const double before = -7.25;
    double date = before;
    const bool found = text_io::parse_date(text, length, date);
    const model_number expected = model_parse(reinterpret_cast<const unsigned char*>(text), length);
    check(found == expected.found,
          "parse_date and the model disagree on whether there is a number");
    check(same_bits(date, expected.found ? expected.value : before),
          "parse_date and the model disagree on the value");
}

// Compares line_date on line, read from the whole line text[0 .. length-1], with the model.
void check_line_date(const console::input_line& line, const unsigned char* text,
                     std::size_t length) {
    const double before = -7.25;
    double date = before;
    const console::line_kind kind = console::line_date(line, date);
    std::size_t blanks = 0;
    while (blanks < length && std::isspace(text[blanks])) ++blanks;
    const model_number number = model_parse(text, length);
    console::line_kind expected = console::line_kind::no_date;
    if (blanks == length) {
        expected = console::line_kind::blank;
    } else if (blanks > console::line_limit) {
        expected = console::line_kind::blanks_too_long;
    } else if (number.found) {
        expected = number.end <= console::line_limit ? console::line_kind::date
                                                     : console::line_kind::date_too_long;
    }
    check(kind == expected, "line_date and the model disagree on the kind of line");
    const double wanted = expected == console::line_kind::date ? number.value : before;
    check(same_bits(date, wanted), "line_date and the model disagree on the date");
}

// A file descriptor opened once: an in-memory file for the input, /dev/null for output.
int memory_file() {
    static const int fd = memfd_create("parse_line_fuzzer", 0);
    check(fd >= 0, "memfd_create failed");
    return fd;
}

int null_output() {
    static const int fd = ::open("/dev/null", O_WRONLY);
    check(fd >= 0, "cannot open /dev/null");
    return fd;
}

// Makes the in-memory file hold exactly bytes, read from its start.
void load_input(const std::vector<unsigned char>& bytes) {
    const int fd = memory_file();
    check(::ftruncate(fd, 0) == 0, "ftruncate failed");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        check(n > 0, "pwrite failed");
        done += static_cast<std::size_t>(n);
    }
    check(::lseek(fd, 0, SEEK_SET) == 0, "lseek failed");
}

text_io::input_stream input;
text_io::output_stream output;

// Reads bytes (already loaded) with read_line, or as the session does (from the input
// block while a line end is there, by read_line otherwise), and compares every line with
// a plain split.
void check_lines(const std::vector<unsigned char>& bytes, bool from_block) {
    check(::lseek(memory_file(), 0, SEEK_SET) == 0, "lseek failed");
    text_io::open_input(input, memory_file());
    text_io::open_output(output, null_output());
    std::size_t pos = 0;
    for (;;) {
        console::input_line line;
        std::memset(&line, 'Z', sizeof line);
        const bool taken = from_block && console::take_buffered_line(input, line);
        const bool got = taken || console::read_line(input, line, output);
        if (pos == bytes.size()) {
            check(!got, "read_line gave a line after the end of the input");
            break;
        }
        check(got, "read_line gave no line before the end of the input");
        const unsigned char* const start = bytes.data() + pos;
        const void* newline = std::memchr(start, '\n', bytes.size() - pos);
        const std::size_t length =
            newline ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - start)
                    : bytes.size() - pos;
        const std::size_t most = console::line_capacity - 1;
        const std::size_t kept = length < most ? length : most;
        bool dropped_text = false;
        for (std::size_t i = kept; i < length; ++i)
            dropped_text = dropped_text || !std::isspace(start[i]);
        check(line.length == kept, "read_line kept a wrong number of characters");
        check(std::memcmp(line.text, start, kept) == 0, "read_line kept wrong characters");
        check(taken || line.text[kept] == '\0', "read_line did not end the line with NUL");
        check(line.cut == (length > kept), "read_line is wrong on whether the line went on");
        check(line.cut_text == dropped_text, "read_line is wrong on what the dropped part holds");
        check_parse(line.text, kept);
        check_line_date(line, start, length);
        pos += length + (newline ? 1 : 0);
    }
    console::input_line line;
    check(!console::read_line(input, line, output), "read_line read on after the end");
    check(input.error == 0, "read_line saw a read error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_parse(reinterpret_cast<const char*>(data), size);

    std::vector<unsigned char> bytes;
    if (size > 0 && (data[0] & 0x80) != 0) {
        // A line that ends a few bytes before the first 64 KiB block does.
        const std::size_t filler = (std::size_t{1} << 16) - 1 - (data[0] & 0x3f);
        bytes.assign(filler, '7');
        bytes.push_back('\n');
    }
    bytes.insert(bytes.end(), data, data + size);
    load_input(bytes);
    check_lines(bytes, false);
    check_lines(bytes, true);

    check(::lseek(memory_file(), 0, SEEK_SET) == 0, "lseek failed");
    text_io::open_input(input, memory_file());
    text_io::open_output(output, null_output());
    check(console::run_session(input, output), "the session failed on /dev/null");
    return 0;
}
