// The console's lines: the head of each line kept (the characters that may hold its date
// and a few more), and what the line gives the session.
#include <cstring>

#include "console.hpp"
#include "number_grammar.hpp"

namespace mars_orbit::console {

namespace {

// True if text[0 .. length-1] holds a character other than white space.
bool holds_text(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (!text_io::is_space(text[i])) return true;
    }
    return false;
}

// Adds the piece[0 .. size-1] of a line to what the input_line at context keeps of it.
void keep_piece(void* context, const char* piece, std::size_t size) {
    input_line& line = *static_cast<input_line*>(context);
    const std::size_t room = sizeof line.kept - 1 - line.length;
    const std::size_t n = size < room ? size : room;
    std::memcpy(line.kept + line.length, piece, n);
    line.length += n;
    if (n < size) {
        line.cut = true;
        line.cut_text = line.cut_text || holds_text(piece + n, size - n);
    }
}

// Returns the first position at or after p (before end) that is not white space.
const char* skip_space(const char* p, const char* end) {
    while (p != end && text_io::is_space(*p)) ++p;
    return p;
}

}  // namespace

bool take_buffered_line(input_stream& in, input_line& line) {
    const char* start = nullptr;
    std::size_t length = 0;
    if (!text_io::take_buffered_line(in, start, length)) return false;
    constexpr std::size_t most = sizeof line.kept - 1;
    line.text = start;
    line.length = length < most ? length : most;
    line.cut = length > most;
    line.cut_text = line.cut && holds_text(start + most, length - most);
    return true;
}

bool read_line(input_stream& in, input_line& line, output_stream& out) {
    line.text = line.kept;
    line.length = 0;
    line.cut = false;
    line.cut_text = false;
    const bool any = text_io::read_line_pieces(in, out, keep_piece, &line);
    line.kept[line.length] = '\0';
    return any;
}

line_kind line_date(const input_line& line, double& date) {
    const char* const end = line.text + line.length;
    const char* const start = skip_space(line.text, end);
    if (start == end && !line.cut_text) return line_kind::blank;
    // Blanks up to the 20th character: whatever follows starts past the limit.
    const auto blanks = static_cast<std::size_t>(start - line.text);
    if (blanks > line_limit) return line_kind::blanks_too_long;
    // A number starting within the limit is told from none, and its end found, within
    // the kept characters: they reach line_lookahead characters past the limit.
    double value = 0.0;
    const std::size_t number =
        text_io::scan_date(start, static_cast<std::size_t>(end - start), value);
    if (number == 0) return line_kind::no_date;
    if (blanks + number > line_limit) return line_kind::date_too_long;
    date = value;
    return line_kind::date;
}

const char* line_warning(line_kind kind) {
    static_assert(line_limit == 19, "the warnings name the limit");
    switch (kind) {
        case line_kind::no_date:
            return "no date on the line; the previous date is used\n";
        case line_kind::date_too_long:
            return "the date runs past 19 characters; the previous date is used\n";
        case line_kind::blanks_too_long:
            return "the blanks before the date run past 19 characters; the previous date is used\n";
        case line_kind::date:
        case line_kind::blank:
            break;
    }
    return nullptr;
}

}  // namespace mars_orbit::console
