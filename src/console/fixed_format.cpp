// Fixed-point text of a double, as printf's "%.*f" prints it.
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
#include "fixed_format.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace mars_orbit::console {

namespace {

// The fast exact path covers up to this many decimals, and |value| < 2^FAST_LIMIT_BITS.
constexpr int FAST_MOST_DECIMALS = 9;
constexpr int FAST_LIMIT_BITS = 30;

constexpr int MANTISSA_BITS = 52;
constexpr int EXPONENT_BIAS = 1023;
constexpr std::uint64_t MANTISSA_MASK = (std::uint64_t{1} << MANTISSA_BITS) - 1;
constexpr int EXPONENT_MASK = 0x7ff;
// m P < 2^(53 + 30): for a larger shift the value is below half a unit of the last
// decimal and prints as zeros.
constexpr int LONGEST_SHIFT = 83;

// "00" to "99", two characters a pair.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// 10^0 .. 10^19.
constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

constexpr std::uint64_t HUNDRED_MILLION = 100000000;

// Writes the count lowest decimal digits of n so that they end just before end.
void write_digits_backward(char* end, std::uint64_t n, int count) {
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
std::uint64_t eight_digits(std::uint64_t n) {
    std::uint64_t x = (n / 10000) | ((n % 10000) << 32);
    std::uint64_t q = ((x * 10486) >> 20) & 0x0000007f0000007fu;
    x = q | ((x - q * 100) << 16);
    q = ((x * 103) >> 10) & 0x000f000f000f000fu;
    return q | ((x - q * 10) << 8);
}

constexpr std::uint64_t ASCII_ZEROS = 0x3030303030303030u;
constexpr bool LOW_BYTE_FIRST = std::endian::native == std::endian::little;

// Writes n < 2^32 in decimal, without leading zeros, and returns the end. Stores 8 bytes
// at out whatever the number of digits.
char* write_integer(char* out, std::uint64_t n) {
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

// Writes the D digits of F < 10^D (leading zeros included) and returns the end. Stores 8
// bytes at out, 9 for D = 9.
template <int D>
char* write_fraction(char* out, std::uint64_t F) {
    if constexpr (LOW_BYTE_FIRST) {
        if constexpr (D == 9) {
            const std::uint64_t first = F / HUNDRED_MILLION;
            *out++ = static_cast<char>('0' + first);
            F -= first * HUNDRED_MILLION;
        }
        constexpr int kept = D < 8 ? D : 8;
        const std::uint64_t digits = (eight_digits(F) + ASCII_ZEROS) >> (8 * (8 - kept));
        std::memcpy(out, &digits, 8);
        return out + kept;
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

wide_product multiply(std::uint64_t a, std::uint64_t b) {
    __extension__ using uint128 = unsigned __int128;
    const uint128 product = static_cast<uint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

#else

// The same from 32-bit halves, for compilers without a 128-bit type.
wide_product multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t LOW_32 = 0xffffffffu;
    const std::uint64_t low_part = (a & LOW_32) * b;  // < 2^64
    const std::uint64_t high_part = (a >> 32) * b;    // < 2^64
    const std::uint64_t lo = low_part + (high_part << 32);
    return {(high_part >> 32) + (lo < low_part ? 1 : 0), lo};
}

#endif

constexpr std::uint64_t HALF_WORD = std::uint64_t{1} << 63;

// The exact path with D decimals, for m 2^-s below 2^FAST_LIMIT_BITS (s >= 23).
template <int D>
char* write_exact(char* out, std::uint64_t m, int s) {
    constexpr std::uint64_t P = POWERS_OF_TEN[D];
    std::uint64_t ip = 0;
    std::uint64_t F = 0;
    bool above_half = false;  // the part below the last digit, against one half
    bool at_half = false;
    if (s < 64) {
        // The fraction bits as a 64-bit binary fraction; its product with P has the
        // decimal fraction in the high word and what lies below it in the low word.
        ip = m >> s;
        const wide_product r = multiply(m << (64 - s), P);
        F = r.hi;
        above_half = r.lo > HALF_WORD;
        at_half = r.lo == HALF_WORD;
    } else if (s <= LONGEST_SHIFT) {
        // Below 2^-11: m P / 2^s with the shift reaching into the high word.
        const wide_product r = multiply(m, P);
        const int high_shift = s - 64;
        F = r.hi >> high_shift;
        const std::uint64_t dropped = r.hi & ((std::uint64_t{1} << high_shift) - 1);
        const std::uint64_t half = high_shift == 0 ? 0 : std::uint64_t{1} << (high_shift - 1);
        if (high_shift == 0) {
            above_half = r.lo > HALF_WORD;
            at_half = r.lo == HALF_WORD;
        } else {
            above_half = dropped > half || (dropped == half && r.lo != 0);
            at_half = dropped == half && r.lo == 0;
        }
    }
    // To nearest, a tie to an even last digit: that of ip for D = 0, else that of F.
    if (above_half || (at_half && ((D == 0 ? ip : F) & 1) != 0)) ++F;
    if (F == P) {  // the fraction rounded up to a whole unit
        ++ip;
        F = 0;
    }
    if constexpr (D > 0 && D < 8 && LOW_BYTE_FIRST) {
        // Most numbers have at most eight digits in all: made in one word, the integer
        // digits (at least one) stored first, then the point and the last D bytes.
        constexpr std::uint64_t INTEGER_LIMIT = HUNDRED_MILLION / P;
        if (ip < INTEGER_LIMIT) {
            const std::uint64_t x = eight_digits(ip * P + F);
            const std::uint64_t digits = x + ASCII_ZEROS;
            // The integer digits start after the leading zero bytes; the one before the
            // fraction always counts.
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
        out = write_fraction<D>(out + 1, F);
    }
    return out;
}

// Any double and any decimals, through snprintf.
char* write_general(char* out, double value, int decimals) {
    char text[format_fixed_size(format_fixed_max_decimals) + 1];
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): printf is the definition here
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n <= 0) return out;
    const auto length =
        static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1;
    std::memcpy(out, text, length);
    return out + length;
}

}  // namespace

char* format_fixed(char* first, double value, int decimals) noexcept {
    if (decimals < 0) decimals = 0;
    if (decimals > format_fixed_max_decimals) decimals = format_fixed_max_decimals;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int exponent_bits = static_cast<int>(bits >> MANTISSA_BITS) & EXPONENT_MASK;
    if (exponent_bits == EXPONENT_MASK) {
        if ((bits & MANTISSA_MASK) != 0) {
            std::memcpy(first, "nan", 3);  // printf would print "-nan" for some
            return first + 3;
        }
    } else if (exponent_bits < EXPONENT_BIAS + FAST_LIMIT_BITS && decimals <= FAST_MOST_DECIMALS) {
        char* out = first;
        if ((bits >> 63) != 0) *out++ = '-';
        const std::uint64_t fraction_bits = bits & MANTISSA_MASK;
        const std::uint64_t m =
            exponent_bits == 0 ? fraction_bits : fraction_bits | (MANTISSA_MASK + 1);
        const int s = exponent_bits == 0 ? EXPONENT_BIAS + MANTISSA_BITS - 1
                                         : EXPONENT_BIAS + MANTISSA_BITS - exponent_bits;
        switch (decimals) {
            case 0:
                return write_exact<0>(out, m, s);
            case 1:
                return write_exact<1>(out, m, s);
            case 2:
                return write_exact<2>(out, m, s);
            case 3:
                return write_exact<3>(out, m, s);
            case 4:
                return write_exact<4>(out, m, s);
            case 5:
                return write_exact<5>(out, m, s);
            case 6:
                return write_exact<6>(out, m, s);
            case 7:
                return write_exact<7>(out, m, s);
            case 8:
                return write_exact<8>(out, m, s);
            default:
                return write_exact<9>(out, m, s);
        }
    }
    return write_general(first, value, decimals);
}

}  // namespace mars_orbit::console
