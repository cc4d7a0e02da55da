// The number grammar of a typed date, and its correctly rounded conversion.
//
//   number   = [sign] mantissa [exponent]
//   mantissa = digits ["." [digits]] | "." digits
//   exponent = ("e" | "E") [sign] digits          (only after a mantissa with a digit)
//
// Unlike strtod and scanf, there are no hexadecimal, "inf" or "nan" forms. The characters
// that pass the grammar are rewritten as digits and a decimal exponent, with no decimal
// point, and converted by strtod, which rounds correctly; the rewritten form means the same
// in every locale. The common short number without exponent takes a faster path that is
// just as exact.
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "console.hpp"

namespace mars_orbit::console {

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

// The scan of scan_date. A short number is converted as the digits, an exact double,
// divided by an exact power of ten: one IEEE operation, so correctly rounded, as the
// general conversion is. With conversion::general every number takes the general
// conversion; with conversion::short_only a number that is not short counts as none.
std::size_t scan(const char* text, std::size_t length, double& date, conversion use) {
    const char* p = text;
    const char* const end = text + length;
    while (p != end && is_space(*p)) ++p;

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

}  // namespace

std::size_t scan_date(const char* text, std::size_t length, double& date) {
    return scan(text, length, date, conversion::any);
}

std::size_t scan_date_general(const char* text, std::size_t length, double& date) {
    return scan(text, length, date, conversion::general);
}

std::size_t scan_date_short(const char* text, std::size_t length, double& date) {
    return scan(text, length, date, conversion::short_only);
}

bool parse_date(const char* text, std::size_t length, double& date) {
    return scan_date(text, length, date) != 0;
}

line_kind line_date(const input_line& line, double& date) {
    std::size_t blanks = 0;
    while (blanks < line.length && is_space(line.text[blanks])) ++blanks;
    if (blanks == line.length && !line.cut_text) return line_kind::blank;
    // Blanks up to the 20th character: whatever follows starts past the limit.
    if (blanks > line_limit) return line_kind::blanks_too_long;
    // A number starting within the limit is told from none, and its end found, within
    // the kept characters: they reach line_lookahead characters past the limit.
    double value = 0.0;
    const std::size_t end = scan_date(line.text, line.length, value);
    if (end == 0) return line_kind::no_date;
    if (end > line_limit) return line_kind::date_too_long;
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
