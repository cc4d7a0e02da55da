// The frames and constants that the theory, the sky, the events, the command line, the
// Python module and the page share: one definition each. Internal: the layers above the
// theory reach it through their private include of src/theory/shared.
#pragma once

#include <limits>
#include <numbers>

#include "mars_orbit/calendar.hpp"

namespace mars_orbit {

// A quiet NaN: the value of a quantity that does not exist or cannot be computed.
inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Degrees per radian and radians per degree, from the double nearest pi.
inline constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
inline constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

// Radians per arcsecond: ERFA's ERFA_DAS2R, the same double.
inline constexpr double RADIANS_PER_ARCSECOND = 4.848136811095359935899141e-6;

// The mean obliquity of the ecliptic at J2000.0 (radians): 84381.406" (IAU 2006), the
// angle between the equator and ecliptic of J2000.0 of the sky's lunar series and of the
// events' geometric model.
inline constexpr double OBLIQUITY_J2000 = 84381.406 * RADIANS_PER_ARCSECOND;

// The rotation from the ecliptic and equinox J2000.0 of VSOP87 (the theory's frame) to the
// FK5 equator, r_FK5 = Rz(-phi) Rx(-epsilon) r_VSOP87 in ERFA's sense of the rotations,
// with epsilon = 84381.4091" and phi = -0.0990" (Bretagnon & Francou 1988, A&A 202, 309):
//   [ cos(phi)  -sin(phi) cos(eps)   sin(phi) sin(eps) ]
//   [ sin(phi)   cos(phi) cos(eps)  -cos(phi) sin(eps) ]
//   [ 0          sin(eps)            cos(eps)          ]
// evaluated in double precision (tests/sky_test.cpp recomputes it and compares it with the
// published twelve-decimal matrix). Its transpose takes FK5 to the ecliptic.
// clang-format off
inline constexpr double VSOP87_TO_FK5[3][3] = {
    { 0.9999999999998849,  4.4035981331102363e-07, -1.9091924610777497e-07},
    {-4.799655442984222e-07, 0.917482137086857,    -0.3977769829016049    },
    { 0.0,                  0.3977769829016507,     0.9174821370869626    },
};
// clang-format on

// Returns x rounded to twelve decimals, as the double nearest that decimal (|x| < 9000).
constexpr double rounded_to_twelve_decimals(double x) {
    const double scaled = x * 1e12;
    const auto whole = static_cast<long long>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    return static_cast<double>(whole) / 1e12;
}

// Returns the element (row, column) of VSOP87_TO_FK5 as Bretagnon & Francou published it,
// to twelve decimals (the assertion below holds the published matrix).
constexpr double published_vsop87_to_fk5(int row, int column) {
    return rounded_to_twelve_decimals(VSOP87_TO_FK5[row][column]);
}
// clang-format off
static_assert(published_vsop87_to_fk5(0, 0) ==  1.000000000000 && published_vsop87_to_fk5(0, 1) ==  0.000000440360 && published_vsop87_to_fk5(0, 2) == -0.000000190919 &&
              published_vsop87_to_fk5(1, 0) == -0.000000479966 && published_vsop87_to_fk5(1, 1) ==  0.917482137087 && published_vsop87_to_fk5(1, 2) == -0.397776982902 &&
              published_vsop87_to_fk5(2, 0) ==  0.000000000000 && published_vsop87_to_fk5(2, 1) ==  0.397776982902 && published_vsop87_to_fk5(2, 2) ==  0.917482137087);
// clang-format on

// The Gregorian reform in the mixed calendar: 1582-10-04 (Julian) was followed by
// 1582-10-15 (Gregorian).
inline constexpr int REFORM_YEAR = 1582;
inline constexpr int REFORM_MONTH = 10;
inline constexpr int LAST_JULIAN_DAY = 4;
inline constexpr int FIRST_GREGORIAN_DAY = 15;

// Returns whether the day (year, month, day), day a whole number, is one of the ten days
// 1582-10-05 .. 1582-10-14 that the reform left out of the calendar (mixed only).
constexpr bool left_out_by_reform(int year, int month, double day, calendar_system calendar) {
    return calendar == calendar_system::mixed && year == REFORM_YEAR && month == REFORM_MONTH &&
           day > LAST_JULIAN_DAY && day < FIRST_GREGORIAN_DAY && day == static_cast<int>(day);
}

}  // namespace mars_orbit
