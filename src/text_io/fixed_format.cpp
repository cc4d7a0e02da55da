// Fixed-point text of a double, as printf's "%.*f" prints it: the general path and the
// choice of a path by the decimals. The exact path is inline in the header.
#include "fixed_format.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace mars_orbit::text_io {

namespace fixed_detail {

[[gnu::noinline]] char* write_general(char* out, double value, int decimals) noexcept {
    if (std::isnan(value)) {
        // printf would print "-nan" for some.
        constexpr char nan_text[] = {'n', 'a', 'n'};
        std::memcpy(out, nan_text, sizeof nan_text);
        return out + sizeof nan_text;
    }
    char text[format_fixed_size(format_fixed_max_decimals) + 1];
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): printf is the definition here
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (n <= 0) return out;
    const auto length =
        static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1;
    std::memcpy(out, text, length);
    return out + length;
}

namespace {

// The exact text of a magnitude below FAST_LOW (zeros and subnormals too) with decimals 0
// to FAST_MOST_DECIMALS: "0", the point and the decimals. magnitude = m 2^-s with s >= 64,
// so F is m P >> s (m P < 2^83), and the bits shifted out, kept as a sticky last bit, say
// whether the rest is above one half.
char* write_tiny(char* out, double magnitude, int decimals) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto exponent_bits = static_cast<int>(bits >> MANTISSA_BITS);
    const std::uint64_t fraction_bits = bits & MANTISSA_MASK;
    const std::uint64_t m =
        exponent_bits == 0 ? fraction_bits : fraction_bits | (MANTISSA_MASK + 1);
    const int s = exponent_bits == 0 ? EXPONENT_BIAS + MANTISSA_BITS - 1
                                     : EXPONENT_BIAS + MANTISSA_BITS - exponent_bits;
    std::uint64_t F = 0;
    std::uint64_t rest = 0;
    if (s <= LONGEST_SHIFT) {
        const wide_product r =
            multiply_add(m, POWERS_OF_TEN[static_cast<std::size_t>(decimals)], 0);
        const int k = s - 64;
        F = r.hi >> k;
        rest = k == 0 ? r.lo
                      : (r.hi << (64 - k)) | (r.lo >> k) |
                            ((r.lo & ((std::uint64_t{1} << k) - 1)) != 0 ? 1 : 0);
    }
    // magnitude P < P / 2^11, so F stays below P: no carry into the integer digit.
    // To nearest. No exact tie exists here, so none needs breaking: a tie would need
    // m 10^D = (2k + 1) 2^(s-1), but m 10^D = m 5^D 2^D holds at most 2^(52+9) of the
    // factor 2 (m < 2^53, D <= 9), below the 2^63 that s >= 64 asks for.
    F += rest > HALF_WORD ? 1 : 0;
    *out++ = '0';
    if (decimals == 0) return out;
    *out = '.';
    return write_fraction(out + 1, F, decimals);
}

}  // namespace

[[gnu::noinline]] char* write_unusual(char* out, double value, int decimals) noexcept {
    const double magnitude = std::fabs(value);
    if (!(magnitude < FAST_HIGH)) return write_general(out, value, decimals);
    *out = '-';
    out += std::signbit(value) ? 1 : 0;
    if (magnitude >= FAST_LOW) return format_fixed(out, magnitude, decimals);
    return write_tiny(out, magnitude, decimals);
}

}  // namespace fixed_detail

char* format_fixed(char* first, double value, int decimals) noexcept {
    using formatter = char* (*)(char*, double) noexcept;
    static constexpr formatter exact[] = {
        format_fixed<0>, format_fixed<1>, format_fixed<2>, format_fixed<3>, format_fixed<4>,
        format_fixed<5>, format_fixed<6>, format_fixed<7>, format_fixed<8>, format_fixed<9>,
    };
    static_assert(std::size(exact) == fixed_detail::FAST_MOST_DECIMALS + 1);
    if (decimals < 0) decimals = 0;
    if (decimals > format_fixed_max_decimals) decimals = format_fixed_max_decimals;
    if (decimals <= fixed_detail::FAST_MOST_DECIMALS) return exact[decimals](first, value);
    return fixed_detail::write_general(first, value, decimals);
}

}  // namespace mars_orbit::text_io
