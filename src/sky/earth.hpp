// The Earth for the sky's places at a fraction of the cost of eraEpv00: the Earth-Moon
// barycentre and the Sun from Chebyshev tables fitted to eraEpv00 when the library is built
// (earth_table_generator.cpp), and the Earth's motion about the barycentre from a short
// lunar series. Not part of the installed interface.
//
// Why this form: eraEpv00 sums some 2400 terms (39 microseconds a date). The Earth itself
// wobbles about the barycentre with the Moon's period (4700 km), so a table of the Earth
// alone needs 16-day segments (12 MB for 1000-3000); the barycentre is smooth and 128-day
// segments hold it, with the wobble taken from the Moon's geocentric position divided by
// 1 + the Earth-to-Moon mass ratio. What the lunar series gets wrong (against the Moon
// that eraEpv00's Earth carries) is what the table cannot absorb: a wobble of lunar
// period, under 0.5 km over 1900-2100 and up to 5.4 km near the years 1000 and 3000 (with
// eraMoon98 instead of the series, much the same: the two Moons agree to 1.5 km, and part
// from the one in eraEpv00 alike; tests/earth_test.cpp measures it). The Sun's
// barycentric motion (Jupiter's and Saturn's periods) takes 512-day segments. The tables
// hold 2.3 MB of doubles.
//
// Notation:
//   d        days from J2000.0 (TDB, TT taken for it)
//   L        the length of a segment of a table (days)
//   k        the index of the segment that holds d: floor(d / L)
//   x        d's place in its segment, 2 (d / L - k) - 1, in [-1, 1)
#pragma once

namespace mars_orbit::detail {

// The span of the tables: days from J2000.0 in [-EARTH_TABLE_DAYS, EARTH_TABLE_DAYS),
// about the years 999 to 3001.
inline constexpr double EARTH_TABLE_DAYS = 365568.0;

// The barycentre's table: segments of BARYCENTRE_DAYS, BARYCENTRE_TERMS coefficients a
// coordinate. The Sun's: segments of SUN_DAYS, SUN_TERMS coefficients.
inline constexpr double BARYCENTRE_DAYS = 128.0;
inline constexpr int BARYCENTRE_TERMS = 16;
inline constexpr int BARYCENTRE_SEGMENTS = 5712;  // 2 EARTH_TABLE_DAYS / BARYCENTRE_DAYS
inline constexpr double SUN_DAYS = 512.0;
inline constexpr int SUN_TERMS = 16;
inline constexpr int SUN_SEGMENTS = 1428;  // 2 EARTH_TABLE_DAYS / SUN_DAYS
static_assert(BARYCENTRE_SEGMENTS * BARYCENTRE_DAYS == 2.0 * EARTH_TABLE_DAYS);
static_assert(SUN_SEGMENTS * SUN_DAYS == 2.0 * EARTH_TABLE_DAYS);

// The tables (generated: earth_table.cpp in the build directory). Segment i covers the days
// from J2000.0 [-EARTH_TABLE_DAYS + i L, -EARTH_TABLE_DAYS + (i + 1) L); row q its
// coordinate q (AU, ICRS axes), the coefficients of T_0 .. T_{terms-1} of x:
//   the Earth-Moon barycentre's heliocentric position, eraEpv00's heliocentric Earth plus
//   moon_series' geocentric Moon over 1 + the Earth-to-Moon mass ratio;
//   the Sun's barycentric position, eraEpv00's barycentric Earth less its heliocentric one.
extern const double BARYCENTRE_TABLE[BARYCENTRE_SEGMENTS][3][BARYCENTRE_TERMS];
extern const double SUN_TABLE[SUN_SEGMENTS][3][SUN_TERMS];

// The Earth-to-Moon mass ratio (IAU 2009 System of Astronomical Constants; sky_search.hpp's
// earth_moon_mass_ratio).
inline constexpr double EARTH_TO_MOON_MASS = 81.30056;

// Gives p (AU) and v (AU/day), the Moon's geocentric position and velocity at d, ICRS axes
// (GCRS, taken as such).
// Notes:
//  1. The longitude, latitude and distance on the ecliptic and mean equinox of date are
//     the series of Chapront's ELP-2000/82 as Meeus gives them truncated (Astronomical
//     Algorithms, 2nd ed., 1998, chapter 47, Tables 47.A and 47.B, with the fundamental
//     arguments of eqs. 47.1 to 47.5, the factor E of the terms in the Sun's anomaly, and
//     the additive terms of Venus, Jupiter and the Earth's flattening), about 10" and
//     a few km; summed from the multiples of the four arguments (one sine and cosine
//     each), the velocity from the same sums.
//  2. To the ICRS by IAU 2006 precession (eraPfw06): the ecliptic of date turned by the
//     Fukushima-Williams angles, R3(-gamma) R1(-phi) R3(psi).
void moon_series(double p[3], double v[3], double d) noexcept;

// Gives the Earth's barycentric position pb and velocity vb and heliocentric ph and vh (AU,
// AU/day, ICRS axes) at d from the tables and moon_series; returns false, leaving them as
// they were, where d is outside the tables' span (or not a number).
// Notes:
//  1. Against eraEpv00 (tests/earth_test.cpp, 20 000 dates in each span): the
//     heliocentric position within 0.46 km over 1900-2100 and 5.4 km over 1000-3000, the
//     velocities within 0.1 m/s (0.07 mas of aberration); the barycentric position within
//     20 km, the Sun's table's error, which the sky's places do not see (they take Mars
//     from the Sun and the Sun from the heliocentric Earth).
//  2. Costs about a microsecond (moon_series four fifths of it, the two Chebyshev sums
//     with their derivatives the rest), where eraEpv00 takes 39.
bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d) noexcept;

// Gives p (AU) and v (AU/day), the Earth-Moon barycentre's heliocentric position and
// velocity at d (ICRS axes) from its table alone, 0.07 microsecond (earth_tabulated 1.0);
// returns false, leaving them as they were, where d is outside the tables' span (or not a
// number).
bool barycentre_tabulated(double p[3], double v[3], double d) noexcept;

// The Earth of earth_tabulated with the rates of its position, ICRS axes: barycentric and
// heliocentric position (AU) and velocity (AU/day), heliocentric acceleration (AU/day^2)
// and jerk (AU/day^3), and the Sun's barycentric acceleration (AU/day^2).
struct earth_motion {
    double pb[3];
    double vb[3];
    double ph[3];
    double vh[3];
    double ah[3];
    double jh[3];
    double sa[3];
};

// Gives out, earth_tabulated's Earth at d with the rates of its position, for moving it
// over a few hundredths of a day; returns false, leaving it as it was, where d is outside
// the tables' span (or not a number).
// Notes:
//  1. The positions are earth_tabulated's, to the bit. The rates are those of the very
//     functions it sums: of the barycentre's Chebyshev sum in the segment that holds d (its
//     first three) less those of the Moon's share (the first two, from moon_series'
//     positions over +-0.005 day by central differences), and of the Sun's sum (its
//     first two), so that the Earth moved by them stays on earth_tabulated's within the
//     segment. vh is the rate of the position, where earth_tabulated's own velocity, for
//     the aberration, takes the Moon's velocity from the largest terms of its series and
//     parts from that rate by up to 2e-8 AU/day (a mas of the aberration, but seconds of
//     a stationary point or of a closest approach). The barycentric acceleration is ah +
//     sa; the jerks of the Moon's share (5e-7 AU/day^3, 1 cm in 0.01 day) and of the Sun
//     (2e-11) are left out.
//  2. Costs three moon_series and the sums, about 3 microseconds.
// Accuracy: tests/earth_test.cpp, the_rates_of_the_tabulated_earth_are_those_of_its_positions
//  (against finite differences of earth_tabulated's positions at 4 000 dates of 1000-3000).
bool earth_tabulated_motion(earth_motion& out, double d) noexcept;

}  // namespace mars_orbit::detail
