// The number grammar of a typed Julian date, shared by the console's lines, the command
// line's DATE arguments and the web page's date field, and its correctly rounded
// conversion to a double.
//
//   number   = [sign] mantissa [exponent]
//   mantissa = digits ["." [digits]] | "." digits
//   exponent = ("e" | "E") [sign] digits          (only after a mantissa with a digit)
#pragma once

#include <cstddef>

namespace mars_orbit::text_io {

// White space as the C locale's isspace has it.
inline bool is_space(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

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

}  // namespace mars_orbit::text_io
