// Time scales: Universal Time (UT) and Terrestrial Time (TT), the dynamical time of the
// theory, and the difference Delta T = TT - UT between them.
#pragma once

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// Returns Delta T = TT - UT (seconds) at the Julian date jd_ut (UT), by the polynomial
// model of Espenak and Meeus (2006), without its lunar correction, at the decimal year
// y = 2000 + (jd_ut - 2451544.5) / 365.2425. NaN gives NaN.
MARS_ORBIT_API double delta_t(double jd_ut) noexcept;

// Returns the Julian date in TT of the Julian date jd_ut in UT: jd_ut + delta_t / 86400.
MARS_ORBIT_API double tt_from_ut(double jd_ut) noexcept;

// Returns the Julian date in UT whose tt_from_ut is jd_tt (TT), to the rounding of a
// double. NaN gives NaN.
MARS_ORBIT_API double ut_from_tt(double jd_tt) noexcept;

}  // namespace mars_orbit
