// Delta T and the conversions between UT and TT. (Placeholder bodies until the model lands.)
#include "mars_orbit/time_scales.hpp"

#include <limits>

namespace mars_orbit {

double delta_t(double) noexcept {
    return std::numeric_limits<double>::quiet_NaN();
}

double tt_from_ut(double) noexcept {
    return std::numeric_limits<double>::quiet_NaN();
}

double ut_from_tt(double) noexcept {
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace mars_orbit
