// Fixed-point text of a double, byte for byte as printf's "%.*f" prints it (C locale), into
// a caller's buffer: exact and fast for the numbers of the report, printf itself for the
// rest.
#pragma once

#include <cstddef>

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

}  // namespace mars_orbit::console
