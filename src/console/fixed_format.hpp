// Fixed-point text of a double, byte for byte as printf's "%.*f" prints it (C locale), into
// a caller's buffer: exact and fast for the numbers of the report, printf itself for the
// rest.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mars_orbit::console {

// Most decimals format_fixed prints; more are taken as this many.
inline constexpr int format_fixed_max_decimals = 100;

// The longest text of format_fixed with `decimals` digits after the point: a sign, the 309
// integer digits of the largest double and the point.
constexpr std::size_t format_fixed_size(int decimals) {
    return 311 + static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
}

// Writes value in fixed notation with `decimals` digits after the point (0 to
// format_fixed_max_decimals, clamped), rounded from the exact binary value as printf
// rounds it (to nearest, an exact tie to even), and returns the end of the text; no NUL
// is written. The buffer from first needs format_fixed_size(decimals) characters: the
// bytes between the end and that size may be overwritten with scratch.
// Notes:
//  1. Byte-identical to snprintf("%.*f") for every double: a minus sign for every negative
//     value and -0 ("-0.000"), "inf" and "-inf" for infinities; NaN of either sign prints
//     "nan".
//  2. For |value| < 2^30 and up to 9 decimals the digits come from exact integer
//     arithmetic: value = m 2^-s, m 10^decimals fits in 128 bits, and a shift whose
//     dropped bits are compared with one half gives the rounding exactly. Other values
//     (and NaN, infinities) are printed by snprintf, which depends on the C locale being
//     in force.
char* format_fixed(char* first, double value, int decimals) noexcept;

namespace fixed_detail {

// The exact path of format_fixed, inline so that each use with fixed decimals becomes
// straight code.
//
// Notation:
//   m, s   the double is m 2^-s with m an integer below 2^53 (s = 1074 for subnormals)
//   D      the decimals, P = 10^D
//   ip, F  the digits printed before and after the point: m P / 2^s rounded to an integer
//          is ip P + F
//
// For |value| < 2^30, s >= 23, so ip = m >> s fits in 32 bits; the fraction bits, as a
// 64-bit binary fraction, times P in one 64 x 64 -> 128-bit product give F in the high
// word, and the low word says exactly whether the rest lies below, at or above one half.
// printf rounds the exact binary value to nearest, a tie to even, so that is the whole
// rounding; a carry of F into ip covers 0.9996 -> "1.000". Values below 2^-11 (s >= 64)
// take m P < 2^83 shifted by s instead. The digits are made eight at a time
// in the bytes of one 64-bit word (on little-endian machines), without a branch on their
// number.

// The fast exact path covers up to this many decimals, and |value| < 2^FAST_LIMIT_BITS.
inline constexpr int FAST_MOST_DECIMALS = 9;
inline constexpr int FAST_LIMIT_BITS = 30;

inline constexpr int MANTISSA_BITS = 52;
inline constexpr int EXPONENT_BIAS = 1023;
inline constexpr std::uint64_t MANTISSA_MASK = (std::uint64_t{1} << MANTISSA_BITS) - 1;
inline constexpr int EXPONENT_MASK = 0x7ff;
// m P < 2^(53 + 30): for a larger shift the value is below half a unit of the last
// decimal and prints as zeros.
inline constexpr int LONGEST_SHIFT = 83;

// "00" to "99", two characters a pair.
inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// 10^0 .. 10^9.
inline constexpr std::array<std::uint64_t, 10> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 10> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

inline constexpr std::uint64_t HUNDRED_MILLION = 100000000;

// Writes the count lowest decimal digits of n so that they end just before end.
inline void write_digits_backward(char* end, std::uint64_t n, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, &DIGIT_PAIRS[static_cast<std::size_t>(2 * (n % 100))], 2);
        n /= 100;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + n % 10);
}

// The eight decimal digits of n < 10^8 (leading zeros included) as the byte values 0..9
// of a word whose lowest byte holds the first digit: the two halves of four digits, each
// split into two pairs, each pair into two digits, by multiplications that stay inside
// their lanes (n / 100 = n 10486 >> 20 below 10^4, n / 10 = n 103 >> 10 below 100).
inline std::uint64_t eight_digits(std::uint64_t n) {
    std::uint64_t x = (n / 10000) | ((n % 10000) << 32);
    std::uint64_t q = ((x * 10486) >> 20) & 0x0000007f0000007fu;
    x = q | ((x - q * 100) << 16);
    q = ((x * 103) >> 10) & 0x000f000f000f000fu;
    return q | ((x - q * 10) << 8);
}

inline constexpr std::uint64_t ASCII_ZEROS = 0x3030303030303030u;
inline constexpr bool LOW_BYTE_FIRST = std::endian::native == std::endian::little;

// Writes n < 2^32 in decimal, without leading zeros, and returns the end. Stores 8 bytes
// at out whatever the number of digits.
inline char* write_integer(char* out, std::uint64_t n) {
    if constexpr (LOW_BYTE_FIRST) {
        std::uint64_t low = n;
        if (n >= HUNDRED_MILLION) {
            const std::uint64_t high = n / HUNDRED_MILLION;  // 1 to 42
            low = n - high * HUNDRED_MILLION;
            const int count = high >= 10 ? 2 : 1;
            write_digits_backward(out + count, high, count);
            const std::uint64_t digits = eight_digits(low) + ASCII_ZEROS;
            std::memcpy(out + count, &digits, 8);
            return out + count + 8;
        }
        // Leading zeros are the low zero bytes; the last digit always counts.
        const std::uint64_t x = eight_digits(low);
        const int zeros = std::countr_zero(x | (std::uint64_t{1} << 56)) / 8;
        const std::uint64_t digits = (x + ASCII_ZEROS) >> (8 * zeros);
        std::memcpy(out, &digits, 8);
        return out + 8 - zeros;
    } else {
        int count = 1;
        for (std::uint64_t rest = n / 10; rest != 0; rest /= 10) ++count;
        write_digits_backward(out + count, n, count);
        return out + count;
    }
}

// Writes the D digits of F < 10^D (leading zeros included), 1 <= D <= 9, and returns the
// end. Stores 8 bytes at out, 9 for D = 9.
inline char* write_fraction(char* out, std::uint64_t F, int D) {
    if constexpr (LOW_BYTE_FIRST) {
        if (D == 9) {
            const std::uint64_t first = F / HUNDRED_MILLION;
            *out++ = static_cast<char>('0' + first);
            F -= first * HUNDRED_MILLION;
            D = 8;
        }
        const std::uint64_t digits = (eight_digits(F) + ASCII_ZEROS) >> (8 * (8 - D));
        std::memcpy(out, &digits, 8);
        return out + D;
    } else {
        write_digits_backward(out + D, F, D);
        return out + D;
    }
}

// The 128-bit product of a and b < 2^32, in two halves.
struct wide_product {
    std::uint64_t hi;
    std::uint64_t lo;
};

#if defined(__SIZEOF_INT128__) && !defined(MARS_ORBIT_PORTABLE_FIXED_FORMAT)

inline wide_product multiply(std::uint64_t a, std::uint64_t b) {
    __extension__ using uint128 = unsigned __int128;
    const uint128 product = static_cast<uint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

#else

// The same from 32-bit halves, for compilers without a 128-bit type.
inline wide_product multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t LOW_32 = 0xffffffffu;
    const std::uint64_t low_part = (a & LOW_32) * b;  // < 2^64
    const std::uint64_t high_part = (a >> 32) * b;    // < 2^64
    const std::uint64_t lo = low_part + (high_part << 32);
    return {(high_part >> 32) + (lo < low_part ? 1 : 0), lo};
}

#endif

inline constexpr std::uint64_t HALF_WORD = std::uint64_t{1} << 63;

// The exact path with D decimals (0 to FAST_MOST_DECIMALS), for m 2^-s below
// 2^FAST_LIMIT_BITS (s >= 23). D is fixed at compile time, so the power of ten, the shift
// counts and the layout of the digits are constants of each copy.
template <int D>
inline char* write_exact(char* out, std::uint64_t m, int s) {
    static_assert(D >= 0 && D <= FAST_MOST_DECIMALS);
    constexpr std::uint64_t P = POWERS_OF_TEN[D];
    std::uint64_t ip = 0;
    std::uint64_t F = 0;
    // What lies below the last digit, as a binary fraction of one unit of it; bits that
    // do not fit are kept as a sticky last bit, enough to tell a tie from above one.
    std::uint64_t rest = 0;
    if (s < 64) [[likely]] {
        // The fraction bits as a 64-bit binary fraction; its product with P has F in the
        // high word and the rest in the low word.
        ip = m >> s;
        const wide_product r = multiply(m << (64 - s), P);
        F = r.hi;
        rest = r.lo;
    } else if (s <= LONGEST_SHIFT) {
        // Below 2^-11: m P / 2^s with the shift reaching into the high word.
        const wide_product r = multiply(m, P);
        const int k = s - 64;
        F = r.hi >> k;
        rest = k == 0 ? r.lo
                      : (r.hi << (64 - k)) | (r.lo >> k) |
                            ((r.lo & ((std::uint64_t{1} << k) - 1)) != 0 ? 1 : 0);
    }
    // To nearest, a tie to an even last digit (that of ip for D = 0, else that of F): one
    // unit up when rest + 1/2 - 1 + (last digit odd) carries out of the word. No branch,
    // as the rest is as good as random.
    const std::uint64_t odd = (D == 0 ? ip : F) & 1;
    const std::uint64_t rounded = rest + (HALF_WORD - 1 + odd);
    F += rounded < rest ? 1 : 0;
    if (F == P) {  // the fraction rounded up to a whole unit
        ++ip;
        F = 0;
    }
    if constexpr (LOW_BYTE_FIRST && D > 0 && D < 8) {
        // Most numbers have at most eight digits in all: made in one word, the integer
        // digits (at least one) stored first, then the point and the last D bytes.
        if (ip < POWERS_OF_TEN[8 - D]) [[likely]] {
            const std::uint64_t x = eight_digits(ip * P + F);
            const std::uint64_t digits = x + ASCII_ZEROS;
            // The integer digits start after the leading zero bytes; the one before the
            // fraction always counts, so the marker bit keeps the count at most 7 - D.
            const int zeros = std::countr_zero(x | (std::uint64_t{1} << (8 * (7 - D)))) / 8;
            const std::uint64_t integer_digits = digits >> (8 * zeros);
            std::memcpy(out, &integer_digits, 8);
            out += 8 - D - zeros;
            *out++ = '.';
            const std::uint64_t fraction_digits = digits >> (8 * (8 - D));
            std::memcpy(out, &fraction_digits, 8);
            return out + D;
        }
    }
    out = write_integer(out, ip);
    if constexpr (D > 0) {
        *out = '.';
        out = write_fraction(out + 1, F, D);
    }
    return out;
}

// Any double and any decimals, through snprintf; NaN of either sign as "nan". Out of
// line, so that its buffer does not make a stack frame for the exact path.
char* write_general(char* out, double value, int decimals) noexcept;

}  // namespace fixed_detail

// The same as format_fixed(first, value, D) with the decimals D (0 to 9) fixed at compile
// time, which makes the exact path shorter: for texts of known layout, such as the
// report's.
template <int D>
inline char* format_fixed(char* first, double value) noexcept {
    using namespace fixed_detail;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int exponent_bits = static_cast<int>(bits >> MANTISSA_BITS) & EXPONENT_MASK;
    if constexpr (D <= FAST_MOST_DECIMALS) {
        // Finite and below 2^FAST_LIMIT_BITS: the exact path.
        if (exponent_bits < EXPONENT_BIAS + FAST_LIMIT_BITS) [[likely]] {
            char* out = first;
            *out = '-';
            out += bits >> 63;
            const std::uint64_t fraction_bits = bits & MANTISSA_MASK;
            const std::uint64_t m =
                exponent_bits == 0 ? fraction_bits : fraction_bits | (MANTISSA_MASK + 1);
            const int s = exponent_bits == 0 ? EXPONENT_BIAS + MANTISSA_BITS - 1
                                             : EXPONENT_BIAS + MANTISSA_BITS - exponent_bits;
            return write_exact<D>(out, m, s);
        }
    }
    return write_general(first, value, D);
}

}  // namespace mars_orbit::console
