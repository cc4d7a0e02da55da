// The number grammar of a typed date (number_grammar.hpp), and its correctly rounded
// conversion.
//
// Unlike strtod and scanf, there are no hexadecimal, "inf" or "nan" forms. The characters
// that pass the grammar are rewritten as digits and a decimal exponent, with no decimal
// point, and converted by strtod, which rounds correctly; the rewritten form means the same
// in every locale. A short number without exponent takes a faster path that is just as
// exact, and the common form of a date (up to 7 digits and 8 decimals) a faster one still,
// which reads its digits eight at a time.
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "number_grammar.hpp"

namespace mars_orbit::text_io {

namespace {

bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Returns the first position at or after p (before end) that is not a digit.
const char* skip_digits(const char* p, const char* end) {
    while (p != end && is_digit(*p)) ++p;
    return p;
}

// Returns the decimal exponent of the validated characters [first, last) (an optional
// '-', a mantissa that is not zero, maybe an exponent): the power of ten of the leading
// non-zero digit, saturated far beyond the range of a double.
long long decimal_order(const char* first, const char* last) {
    constexpr long long saturation = 1000000000;
    long long order = -1;
    bool point = false;
    bool leading_zeros = true;
    const char* p = first;
    if (p != last && *p == '-') ++p;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
        } else if (leading_zeros && *p == '0') {
            order -= point ? 1 : 0;
        } else {
            leading_zeros = false;
            order += point ? 0 : 1;
        }
        if (order < -saturation) order = -saturation;
        if (order > saturation) order = saturation;
    }
    if (p == last) return order;
    ++p;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '+' || *p == '-')) ++p;
    long long exponent = 0;
    for (; p != last; ++p) {
        exponent = exponent * 10 + (*p - '0');
        if (exponent > saturation) exponent = saturation;
    }
    return order + (negative ? -exponent : exponent);
}

// Significant digits that convert passes on. A point halfway between two neighbouring
// doubles, where the rounding turns, has at most 767 significant digits. A number cut
// after more digits than that, with one more digit 1 standing for any non-zero digit cut
// off, lies strictly between the same two such points as the whole number (every one of
// them is a multiple of the cut's last place), so it rounds to the same double.
constexpr int kept_digits = 768;

// Beyond these decimal orders a number is out of range whatever its digits: from 1e309 up
// it overflows, below 1e-325 it is less than half the smallest subnormal.
constexpr long long overflow_order = 309;
constexpr long long underflow_order = -325;

// Converts the validated characters [first, last), of any length: an optional '-', then a
// mantissa and maybe an exponent. A result beyond the range of a double is an infinity of
// its sign; a result too small even for a subnormal is zero. Correctly rounded. Neither
// the locale nor errno has any effect or is changed.
double convert(const char* first, const char* last) {
    const bool negative = *first == '-';
    const double sign = negative ? -1.0 : 1.0;

    // "[-]ddd...d[1]e[-]xxxx": the significant digits without the point, so that the
    // locale's decimal point never matters.
    char text[1 + kept_digits + 1 + 1 + std::numeric_limits<long long>::digits10 + 3];
    std::size_t n = 0;
    if (negative) text[n++] = '-';
    long long digits = 0;
    bool cut_non_zero = false;
    for (const char* p = negative ? first + 1 : first; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.' || (digits == 0 && *p == '0')) continue;
        if (digits < kept_digits) {
            text[n++] = *p;
            ++digits;
        } else {
            cut_non_zero = cut_non_zero || *p != '0';
        }
    }
    if (digits == 0) return sign * 0.0;
    if (cut_non_zero) {
        text[n++] = '1';
        ++digits;
    }

    const long long order = decimal_order(first, last);
    if (order >= overflow_order) return sign * std::numeric_limits<double>::infinity();
    if (order < underflow_order) return sign * 0.0;
    text[n++] = 'e';
    // The exponent of the last digit kept: a few thousand at most, so it always fits.
    const std::to_chars_result r =
        std::to_chars(text + n, text + sizeof text - 1, order - (digits - 1));
    *r.ptr = '\0';

    // A result out of range sets errno to ERANGE: the caller's errno is kept.
    const int saved_errno = errno;
    const double value = std::strtod(text, nullptr);
    errno = saved_errno;
    return value;
}

// Exact powers of ten 10^0 .. 10^22: every one is a double (5^22 < 2^53).
constexpr double exact_powers_of_ten[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// Numbers without exponent whose digits, read as an integer, stay within these bounds are
// "short": the integer is an exact double and the power of ten that scales it is one too.
constexpr int short_most_digits = 15;  // at most 10^15 - 1 < 2^53
constexpr int short_most_decimals =
    static_cast<int>(sizeof exact_powers_of_ten / sizeof exact_powers_of_ten[0]) - 1;

// Returns the first position at or after p (before end) that is not a digit, adding the
// digits passed to the decimal integer `digits` (modulo 2^64 for more than 19 of them).
const char* take_digits(const char* p, const char* end, std::uint64_t& digits) {
    for (; p != end && is_digit(*p); ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

// Which conversions scan may use.
enum class conversion { any, general, short_only };

// The general scan: the number that starts at p, where the white space before it in text
// ends (text <= p <= end; only [text, end) is read), of any form. Returns the end of the
// number less text, or 0, leaving date unchanged, when there is none. A short number is
// converted as the digits, an exact double, divided by an exact power of ten: one IEEE
// operation, so correctly rounded, as the general conversion is. With conversion::general
// every number takes the general conversion; with conversion::short_only a number that is
// not short counts as none.
std::size_t scan_general(const char* text, const char* p, const char* end, double& date,
                         conversion use) {
    // convert takes '-' but not '+', so a '+' is left out of the converted characters.
    const char* first = p;
    if (p != end && (*p == '+' || *p == '-')) {
        if (*p == '+') ++first;
        ++p;
    }

    std::uint64_t digits = 0;
    const char* const integer_end = take_digits(p, end, digits);
    std::ptrdiff_t digit_count = integer_end - p;
    std::ptrdiff_t decimals = 0;
    p = integer_end;
    if (p != end && *p == '.') {
        const char* const fraction_end = take_digits(p + 1, end, digits);
        decimals = fraction_end - (p + 1);
        digit_count += decimals;
        p = fraction_end;
    }
    if (digit_count == 0) return 0;

    bool exponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-')) ++q;
        const char* const exponent_end = skip_digits(q, end);
        exponent = exponent_end != q;
        if (exponent) p = exponent_end;
    }

    // Leading zeros count as digits here, which only sends a few more numbers the
    // general way.
    const bool is_short = !exponent && digit_count <= short_most_digits &&
                          decimals <= short_most_decimals && use != conversion::general;
    double value = 0.0;
    if (is_short) {
        const double magnitude =
            static_cast<double>(static_cast<std::int64_t>(digits)) / exact_powers_of_ten[decimals];
        value = *first == '-' ? -magnitude : magnitude;
    } else if (use == conversion::short_only) {
        return 0;
    } else {
        value = convert(first, p);
    }
    date = value == 0.0 ? 0.0 : value;
    return static_cast<std::size_t>(p - text);
}

// The common form of a date is read eight characters at a time, as the bytes of one 64-bit
// word in the order of the text: the first character in the lowest byte, on every machine.
constexpr std::size_t word_chars = 8;

// Returns the 64-bit word whose every byte is b.
constexpr std::uint64_t each_byte(unsigned char b) {
    return std::uint64_t{0x0101010101010101} * b;
}

// Returns the characters p[0 .. count-1] (count at most 8) as one word with p[0] in its
// lowest byte, and NUL bytes above them.
std::uint64_t word_of_chars(const char* p, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    return word;
}

// Returns the eight characters p[0 .. 7], all of which must be readable, as word_of_chars
// does: on a little-endian machine, as the one load that it is.
std::uint64_t word_at(const char* p) {
    static_assert(std::endian::native == std::endian::little ||
                  std::endian::native == std::endian::big);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
        return word;
    } else {
        return word_of_chars(p, word_chars);
    }
}

// Returns the characters p[0 .. 7] as word_at does, with those at or past end as NUL
// bytes. Reads only characters of [first, end), for first <= p <= end: a line may end at
// the very end of the reader's input block. Near end, the eight characters that end there
// are read, when the text has so many, and shifted into place; a text of fewer than eight
// is read a character at a time.
std::uint64_t word_before(const char* p, const char* first, const char* end) {
    const auto left = static_cast<std::size_t>(end - p);
    if (left >= word_chars) return word_at(p);
    if (left != 0 && static_cast<std::size_t>(end - first) >= word_chars) {
        return word_at(end - word_chars) >> (8 * (word_chars - left));
    }
    return word_of_chars(p, left);
}

// Takes eight characters less '0' (exclusive or), one a byte: a digit's value where the
// byte holds a digit. Returns the high bit of each byte that holds no digit: its value is
// above 9 (adding 0x76 carries into the high bit) or was above 0x7f already. A carry out
// of a byte comes only from such a byte and changes only bytes after it, so the lowest
// bit set is always right, and nothing else is used.
std::uint64_t not_digit_bytes(std::uint64_t values) {
    return ((values + each_byte(0x76)) | values) & each_byte(0x80);
}

// Returns how many digits (0 .. 8) open the eight characters whose not_digit_bytes are given.
std::size_t digit_run_length(std::uint64_t not_digits) {
    return static_cast<unsigned>(std::countr_zero(not_digits)) / 8;
}

// Returns the character after a run of `run` (0 .. 7) digits, from the eight characters
// less '0' that hold it (NUL if it lies past the end of the text).
char char_after_run(std::uint64_t values, std::size_t run) {
    return static_cast<char>(((values >> (8 * run)) & 0xff) ^ '0');
}

// Returns the number 0 .. 99999999 that eight digit values (0 .. 9, one a byte, the most
// significant in the lowest byte) spell. Each step joins neighbouring groups of digits
// into one of twice as many, in lanes twice as wide: pairs, then fours, then all eight.
std::uint64_t value_of_eight_digits(std::uint64_t digits) {
    digits = (digits * 10 + (digits >> 8)) & 0x00ff00ff00ff00ff;
    digits = (digits * 100 + (digits >> 16)) & 0x0000ffff0000ffff;
    return (digits * 10000 + (digits >> 32)) & 0x00000000ffffffff;
}

// The most integer digits of the common form: with 8 decimals, 15 digits in all, so that
// every number of the common form is short.
constexpr std::size_t common_most_integer_digits = 7;
static_assert(common_most_integer_digits + word_chars <= short_most_digits);
constexpr double common_scale = 1e8;  // 10^word_chars

// Scans the common form of a date at p, after its sign (text <= p <= end, and only
// [text, end) is read): 1 to 7 digits, maybe a point and 0 to 8 decimals, and no exponent
// mark after them. Sets magnitude to its value and returns its end; returns nullptr,
// setting nothing, for any other text, which the general scan then takes.
//
// The value is the integer part with the decimals padded with zeros to eight, read as one
// integer of at most 15 digits and so an exact double, over 10^8 (over 1 without a point):
// one IEEE division of exact operands, so correctly rounded, and the same double as the
// short conversion's, whose fraction has the same value.
inline const char* scan_common(const char* p, const char* text, const char* end,
                               double& magnitude) {
    const std::uint64_t integer_values = word_before(p, text, end) ^ each_byte('0');
    const std::size_t integer_digits = digit_run_length(not_digit_bytes(integer_values));
    if (integer_digits == 0 || integer_digits > common_most_integer_digits) return nullptr;
    // The run moved to the top of the word: the bytes below it count as leading zeros.
    std::uint64_t digits =
        value_of_eight_digits(integer_values << (8 * (word_chars - integer_digits)));
    p += integer_digits;
    char next = char_after_run(integer_values, integer_digits);
    double scale = 1.0;
    if (next == '.') {
        ++p;
        const std::uint64_t fraction_values = word_before(p, text, end) ^ each_byte('0');
        const std::uint64_t not_digits = not_digit_bytes(fraction_values);
        const std::size_t decimals = digit_run_length(not_digits);
        // The bytes below the first that holds no digit (all eight if every one is one);
        // ~x + 1 is -x, the lowest bit set of x alone surviving the and.
        const std::uint64_t run_bytes = ((not_digits & (~not_digits + 1)) >> 7) - 1;
        digits = digits * static_cast<std::uint64_t>(common_scale) +
                 value_of_eight_digits(fraction_values & run_bytes);
        scale = common_scale;
        p += decimals;
        if (decimals < word_chars) {
            next = char_after_run(fraction_values, decimals);
        } else if (p == end) {
            next = '\0';
        } else {
            next = *p;
            if (is_digit(next)) return nullptr;  // a ninth decimal
        }
    }
    if (next == 'e' || next == 'E') return nullptr;
    magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) / scale;
    return p;
}

// Scans the number that starts at p, where the white space before it in text ends, as
// scan_general does, taking the common form of a date the short way first.
template <conversion use>
inline std::size_t scan_number(const char* text, const char* p, const char* end, double& date) {
    if constexpr (use != conversion::general) {
        const bool negative = p != end && *p == '-';
        const char* const digits = p != end && (*p == '+' || *p == '-') ? p + 1 : p;
        double magnitude = 0.0;
        const char* const number_end = scan_common(digits, text, end, magnitude);
        if (number_end != nullptr) {
            // Adding +0 turns a -0 into +0 and leaves every other value as it is.
            date = (negative ? -magnitude : magnitude) + 0.0;
            return static_cast<std::size_t>(number_end - text);
        }
    }
    // The general scan writes through a local of its own, so that the caller's date
    // needs no place in memory on the common way.
    double value = 0.0;
    const std::size_t number_end = scan_general(text, p, end, value, use);
    if (number_end != 0) date = value;
    return number_end;
}

// Returns the first position at or after p (before end) that is not white space.
const char* skip_space(const char* p, const char* end) {
    while (p != end && is_space(*p)) ++p;
    return p;
}

// The scan of scan_date and its variants: white space, then the number.
template <conversion use>
std::size_t scan(const char* text, std::size_t length, double& date) {
    const char* const end = text + length;
    return scan_number<use>(text, skip_space(text, end), end, date);
}

}  // namespace

std::size_t scan_date(const char* text, std::size_t length, double& date) {
    return scan<conversion::any>(text, length, date);
}

std::size_t scan_date_general(const char* text, std::size_t length, double& date) {
    return scan<conversion::general>(text, length, date);
}

std::size_t scan_date_short(const char* text, std::size_t length, double& date) {
    return scan<conversion::short_only>(text, length, date);
}

bool parse_date(const char* text, std::size_t length, double& date) {
    return scan_date(text, length, date) != 0;
}

}  // namespace mars_orbit::text_io
