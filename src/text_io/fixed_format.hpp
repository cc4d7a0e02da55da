// Fixed-point text of a double, byte for byte as printf's "%.*f" prints it (C locale), into
// a caller's buffer: exact and fast for the numbers of the report, printf itself for the
// rest.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace mars_orbit::text_io {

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
//  2. For |value| < 2^30 and up to 9 decimals the digits come from exact arithmetic: the
//     integer part and the fraction are split exactly in doubles, and the fraction as a
//     64-bit binary fraction times 10^decimals in 128 bits gives the rounding exactly
//     (below 2^-11, value = m 2^-s and m 10^decimals shifted by s). Other values (and
//     NaN, infinities) are printed by snprintf, which depends on the C locale being in
//     force.
char* format_fixed(char* first, double value, int decimals) noexcept;

namespace fixed_detail {

// The exact path of format_fixed, inline so that each use with fixed decimals becomes
// straight code.
//
// Notation:
//   x      the value on the fast path, 2^-11 <= x < 2^30 (others go out of line)
//   D, P   the decimals and P = 10^D
//   ip     the integer part of x, below 2^30
//   g      the fraction x - ip times 2^63: an integer below 2^63, as x >= 2^-11 has its
//          last bit worth at least 2^-63; ip, x - ip and g are exact in doubles
//   F      the fraction's first D decimals: g 2P = F 2^64 + rest, so F is the high word of
//          one 64 x 64 -> 128-bit product and the low word `rest` is what lies below the
//          last decimal as an exact 64-bit binary fraction of one unit of it
//   N      the digits printed, x P rounded: ip P + F, one more if rest rounds up
//
// printf rounds the exact binary value to nearest, a tie to even, so that is the whole
// rounding; a carry of F into ip (0.9996 -> "1.000") is a carry within N, which fits in
// 64 bits (N < 2^30 10^9). The digits are made eight at a time in the bytes of one 64-bit
// word (on little-endian machines). Below 2^-11 (zeros and subnormals too) the fraction
// is m 2^-s with s >= 64, and m P shifted by s gives F: that path is out of line.

// The fast exact path covers up to this many decimals, and FAST_LOW <= x < FAST_HIGH.
inline constexpr int FAST_MOST_DECIMALS = 9;
inline constexpr double FAST_LOW = 0x1p-11;
inline constexpr double FAST_HIGH = 0x1p30;
// x - ip scaled to an integer: 2^63, the weight of the last bit of FAST_LOW.
inline constexpr double FRACTION_SCALE = 0x1p63;

inline constexpr int MANTISSA_BITS = 52;
inline constexpr int EXPONENT_BIAS = 1023;
inline constexpr std::uint64_t MANTISSA_MASK = (std::uint64_t{1} << MANTISSA_BITS) - 1;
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

// 10^0 .. 10^10.
inline constexpr std::array<std::uint64_t, 11> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 11> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

inline constexpr std::uint64_t HUNDRED_MILLION = POWERS_OF_TEN[8];
inline constexpr std::uint64_t TEN_BILLION = POWERS_OF_TEN[10];

// Writes the count lowest decimal digits of n so that they end just before end.
inline void write_digits_backward(char* end, std::uint64_t n, int count) {
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, &DIGIT_PAIRS[static_cast<std::size_t>(2 * (n % 100))], 2);
        n /= 100;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + n % 10);
}

// n / 10^4 for n < 10^8 is n QUOTIENT_10K >> 40: QUOTIENT_10K is 2^40 / 10^4 rounded up,
// and its excess over it, times 10^8, stays below 2^40, so no quotient is off by one; the
// product stays below 2^57.
inline constexpr int QUOTIENT_10K_SHIFT = 40;
inline constexpr std::uint64_t QUOTIENT_10K =
    ((std::uint64_t{1} << QUOTIENT_10K_SHIFT) + 9999) / 10000;
static_assert((QUOTIENT_10K * 10000 - (std::uint64_t{1} << QUOTIENT_10K_SHIFT)) * HUNDRED_MILLION <
              (std::uint64_t{1} << QUOTIENT_10K_SHIFT));

// The eight decimal digits of n < 10^8 (leading zeros included) as the byte values 0..9
// of a word whose lowest byte holds the first digit: the two halves of four digits, each
// split into two pairs, each pair into two digits, by multiplications that stay inside
// their lanes (n / 100 = n 10486 >> 20 below 10^4, n / 10 = n 103 >> 10 below 100). Each
// split of lanes v into q = v / d and v - q d one lane up is (v << w) + q (1 - (d << w)),
// w the new lane width, in arithmetic modulo 2^64.
inline std::uint64_t eight_digits(std::uint64_t n) {
    const std::uint64_t high = (n * QUOTIENT_10K) >> QUOTIENT_10K_SHIFT;
    std::uint64_t x = (n << 32) + high * (1 - (std::uint64_t{10000} << 32));
    std::uint64_t q = ((x * 10486) >> 20) & 0x0000007f0000007fu;
    x = (x << 16) + q * (1 - (std::uint64_t{100} << 16));
    q = ((x * 103) >> 10) & 0x000f000f000f000fu;
    return (x << 8) + q * (1 - (std::uint64_t{10} << 8));
}

// eight_digits of two numbers.
struct digit_words {
    std::uint64_t first;
    std::uint64_t second;
};

#if defined(__SSE2__) && defined(__x86_64__) && !defined(MARS_ORBIT_PORTABLE_FIXED_FORMAT)

// The same steps in the two 64-bit lanes of an SSE2 register, with the splits by 100 and
// by 10 in 16-bit lanes (v / 100 = v 5243 >> 19 below 10^4, v / 10 = v 6554 >> 16 below
// 100) and the remainders moved one lane up. SSE2 is part of x86-64; other machines take
// the plain version below.
inline digit_words eight_digits_pair(std::uint64_t a, std::uint64_t b) {
    const __m128i n = _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
    const __m128i high = _mm_srli_epi64(
        _mm_mul_epu32(n, _mm_set1_epi32(static_cast<int>(QUOTIENT_10K))), QUOTIENT_10K_SHIFT);
    const __m128i low = _mm_sub_epi32(n, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    __m128i x = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
    q = _mm_or_si128(q, _mm_slli_epi32(q, 16));
    x = _mm_add_epi16(_mm_slli_epi32(x, 16), _mm_mullo_epi16(q, _mm_set1_epi32(0xff9c0001)));
    q = _mm_mulhi_epu16(x, _mm_set1_epi16(6554));
    x = _mm_add_epi16(_mm_slli_epi16(x, 8), _mm_mullo_epi16(q, _mm_set1_epi16(-2559)));
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(x)),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)))};
}

#else

inline digit_words eight_digits_pair(std::uint64_t a, std::uint64_t b) {
    return {eight_digits(a), eight_digits(b)};
}

#endif

inline constexpr std::uint64_t ASCII_ZEROS = 0x3030303030303030u;
// Texts are made in words whose lowest byte comes first in memory: on little-endian
// machines only, and not in the portable build, which so covers the other machines' path.
#if defined(MARS_ORBIT_PORTABLE_FIXED_FORMAT)
inline constexpr bool LOW_BYTE_FIRST = false;
#else
inline constexpr bool LOW_BYTE_FIRST = std::endian::native == std::endian::little;
#endif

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

// a b + c for b < 2^32, in two halves of 128 bits.
struct wide_product {
    std::uint64_t hi;
    std::uint64_t lo;
};

#if defined(__SIZEOF_INT128__) && !defined(MARS_ORBIT_PORTABLE_FIXED_FORMAT)

inline wide_product multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    __extension__ using uint128 = unsigned __int128;
    const uint128 sum = static_cast<uint128>(a) * b + c;
    return {static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum)};
}

#else

// The same from 32-bit halves, for compilers without a 128-bit type.
inline wide_product multiply_add(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    constexpr std::uint64_t LOW_32 = 0xffffffffu;
    const std::uint64_t low_part = (a & LOW_32) * b;  // < 2^64
    const std::uint64_t high_part = (a >> 32) * b;    // < 2^64
    const std::uint64_t product_lo = low_part + (high_part << 32);
    const std::uint64_t lo = product_lo + c;
    return {(high_part >> 32) + (product_lo < low_part ? 1 : 0) + (lo < c ? 1 : 0), lo};
}

#endif

inline constexpr std::uint64_t HALF_WORD = std::uint64_t{1} << 63;

// Stores eight ASCII digits (lowest byte first) whose last D (1 to 7) follow the point,
// skipping the first `skipped` of them, and returns the end. Stores 8 bytes at out and 8
// after the point.
template <int D>
inline char* write_with_point(char* out, std::uint64_t digits, std::size_t skipped) {
    static_assert(D >= 1 && D <= 7);
    const std::uint64_t integer_digits = digits >> (8 * skipped);
    std::memcpy(out, &integer_digits, 8);
    out += 8 - D - skipped;
    *out++ = '.';
    const std::uint64_t fraction_digits = digits >> (8 * (8 - D));
    std::memcpy(out, &fraction_digits, 8);
    return out + D;
}

// Writes N < 10^8, the digits of a number with D decimals (1 to 7), from x =
// eight_digits(N), and returns the end: the integer digits (at least one, without leading
// zeros), the point and the fraction.
template <int D>
inline char* write_one_word(char* out, std::uint64_t x) {
    // The integer digits start after the leading zero bytes; the one before the fraction
    // always counts, so the marker bit keeps the count at most 7 - D.
    std::size_t zeros = 0;
    if constexpr (D < 7) {
        const auto marked = x | (std::uint64_t{1} << (8 * (7 - D)));
        zeros = static_cast<unsigned>(std::countr_zero(marked)) / 8;
    }
    return write_with_point<D>(out, x + ASCII_ZEROS, zeros);
}

// The same for 10^8 <= N < 10^10: one or two digits, then eight.
template <int D>
inline char* write_two_words(char* out, std::uint64_t N) {
    const std::uint64_t high = N / HUNDRED_MILLION;  // 1 to 99
    const std::uint64_t low = N - high * HUNDRED_MILLION;
    // The pair of high, without its leading zero below 10.
    std::uint16_t pair = 0;
    std::memcpy(&pair, &DIGIT_PAIRS[2 * high], 2);
    const int count = high >= 10 ? 2 : 1;
    pair = static_cast<std::uint16_t>(pair >> (8 * (2 - count)));
    std::memcpy(out, &pair, 2);
    return write_with_point<D>(out + count, eight_digits(low) + ASCII_ZEROS, 0);
}

// condition, said to almost never hold: the compiler then keeps a branch, where it would
// compute both outcomes and choose. A tie in the rounding is such a case: for the report's
// numbers at random, one in 2^38 or fewer.
inline bool rarely(bool condition) {
#if defined(__GNUC__)
    return __builtin_expect_with_probability(condition, 1, 0.0);
#else
    return condition;
#endif
}

// True for the values of the fast path, FAST_LOW <= x < FAST_HIGH (false for NaN).
inline bool in_fast_range(double x) {
    return x >= FAST_LOW && x < FAST_HIGH;
}

// The digits N printed for FAST_LOW <= x < FAST_HIGH with D decimals (0 to
// FAST_MOST_DECIMALS): x 10^D rounded to nearest, a tie to even. D is fixed at compile
// time, so the power of ten is a constant of each copy.
template <int D>
inline std::uint64_t scaled_digits(double x) {
    static_assert(D >= 0 && D <= FAST_MOST_DECIMALS);
    constexpr std::uint64_t P = POWERS_OF_TEN[D];
    const auto ip = static_cast<std::int64_t>(x);
    const auto g = static_cast<std::uint64_t>(
        static_cast<std::int64_t>((x - static_cast<double>(ip)) * FRACTION_SCALE));
    // g 2P + 2^63: the high word is F rounded half up, and the low word is rest + 1/2,
    // zero exactly at a tie.
    const wide_product r = multiply_add(g, 2 * P, HALF_WORD);
    std::uint64_t N = static_cast<std::uint64_t>(ip) * P + r.hi;
    // A tie goes to the even one of N - 1 and N (P is even, or ip the last digit).
    if (rarely(r.lo == 0)) [[unlikely]]
        N &= ~std::uint64_t{1};
    return N;
}

// The exact path with D decimals (0 to FAST_MOST_DECIMALS) for FAST_LOW <= x < FAST_HIGH:
// its text, without sign.
template <int D>
inline char* write_exact(char* out, double x) {
    constexpr std::uint64_t P = POWERS_OF_TEN[D];
    const std::uint64_t N = scaled_digits<D>(x);
    if constexpr (LOW_BYTE_FIRST && D > 0 && D < 8) {
        // Most numbers have at most eight digits in all, and ten do not need more words.
        if (N < HUNDRED_MILLION) [[likely]]
            return write_one_word<D>(out, eight_digits(N));
        if (N < TEN_BILLION) return write_two_words<D>(out, N);
    }
    out = write_integer(out, N / P);
    if constexpr (D > 0) {
        *out = '.';
        out = write_fraction(out + 1, N % P, D);
    }
    return out;
}

// Any double and any decimals, through snprintf; NaN of either sign as "nan". Out of
// line, so that its buffer does not make a stack frame for the exact path.
char* write_general(char* out, double value, int decimals) noexcept;

// What the exact path leaves, with decimals 0 to FAST_MOST_DECIMALS: negative numbers,
// zeros of either sign, magnitudes below FAST_LOW (exact as well) and from FAST_HIGH up,
// infinities and NaN (through write_general). Out of line.
char* write_unusual(char* out, double value, int decimals) noexcept;

}  // namespace fixed_detail

// The same as format_fixed(first, value, D) with the decimals D (0 to 9) fixed at compile
// time, which makes the exact path shorter: for texts of known layout, such as the
// report's. Positive numbers from 2^-11 to below 2^30 take the inline path; one check of
// the value's range (false for NaN) sends the others out of line.
template <int D>
inline char* format_fixed(char* first, double value) noexcept {
    using namespace fixed_detail;
    if constexpr (D <= FAST_MOST_DECIMALS) {
        if (in_fast_range(value)) [[likely]]
            return write_exact<D>(first, value);
        return write_unusual(first, value, D);
    }
    return write_general(first, value, D);
}

// Writes x with D1 decimals, the string literal `between` without its NUL, and y with D2
// decimals (each 0 to 9), as format_fixed<D1>, a copy and format_fixed<D2> would, and
// returns the end: the digits of two numbers of up to eight digits are made side by
// side. The buffer needs format_fixed_size(D1) + (L - 1) + format_fixed_size(D2).
template <int D1, int D2, std::size_t L>
inline char* format_fixed_pair(char* first, double x, const char (&between)[L], double y) noexcept {
    using namespace fixed_detail;
    if constexpr (LOW_BYTE_FIRST && D1 >= 1 && D1 <= 7 && D2 >= 1 && D2 <= 7) {
        if (in_fast_range(x) && in_fast_range(y)) [[likely]] {
            const std::uint64_t x_digits = scaled_digits<D1>(x);
            const std::uint64_t y_digits = scaled_digits<D2>(y);
            if (x_digits < HUNDRED_MILLION && y_digits < HUNDRED_MILLION) [[likely]] {
                const digit_words words = eight_digits_pair(x_digits, y_digits);
                char* const out = write_one_word<D1>(first, words.first);
                std::memcpy(out, between, L - 1);
                return write_one_word<D2>(out + (L - 1), words.second);
            }
        }
    }
    char* const out = format_fixed<D1>(first, x);
    std::memcpy(out, between, L - 1);
    return format_fixed<D2>(out + (L - 1), y);
}

}  // namespace mars_orbit::text_io
