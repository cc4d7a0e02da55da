// Fixed-point text of a double, as printf's "%.*f" prints it: the general path and the
// choice of a path by the decimals. The exact path is inline in the header.
#include "fixed_format.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace mars_orbit::console {

namespace fixed_detail {

[[gnu::noinline]] char* write_general(char* out, double value, int decimals) noexcept {
    if (std::isnan(value)) {
        // printf would print "-nan" for some.
        std::memcpy(out, "nan", 3);
        return out + 3;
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

}  // namespace mars_orbit::console
