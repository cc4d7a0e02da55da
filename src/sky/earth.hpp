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
// period, some 0.5 km over 1900-2100 and several km near the years 1000 and 3000 (with
// eraMoon98 instead of the series, much the same: the two Moons agree to 1.5 km, and part
// from the one in eraEpv00 alike; tests/earth_test.cpp measures it). The Sun's
// barycentric motion (Jupiter's and Saturn's periods) takes 512-day segments. Outside
// 1900-2100, where the sky may add ten times as much to a place, the barycentre takes
// 256-day segments with its higher terms in single precision, and the Sun's table, whose
// position the places do not see, is in single precision everywhere: 1.18 MB of tables
// where 128-day segments of doubles throughout took 2.74 MB (and the page's module with
// them: 1.64 MB where it was 3.19 MB).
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

// The shape of a table: `segments` segments of `days` days from the day `first` (days from
// J2000.0), `terms` coefficients a coordinate, the first `doubles` of them held as doubles
// and the rest as floats.
struct table_shape {
    double first;
    double days;
    int segments;
    int terms;
    int doubles;
};

// The barycentre near J2000.0 (1900-2100 and a segment more each side), where the sky may
// add 5 mas and 1 km to a place: 128-day segments of 16 doubles, whose highest terms take
// in part of the lunar series' monthly error (with 12 the Earth would be 0.74 km from
// eraEpv00, with 16 0.54 km).
inline constexpr table_shape BARYCENTRE_NEAR = {-36608.0, 128.0, 572, 16, 16};
// The barycentre over the whole span, where the sky may add 50 mas: 256-day segments of 16
// terms (the Earth within 8 km of eraEpv00 and Mars's place within 20 mas of the full
// chain, where 128-day ones gave 5.5 km and 11 mas), the terms from T_4 on, under 2e-3 AU,
// as floats (their rounding under 0.1 km).
inline constexpr table_shape BARYCENTRE_FAR = {-EARTH_TABLE_DAYS, 256.0, 2856, 16, 4};
// The Sun's barycentric position, whose error the places do not see (they take Mars from
// the Sun, and the Sun from the heliocentric Earth) but for its velocity, which the
// aberration takes in with the Earth's (1 m/s is 0.7 mas): 512-day segments of 16 floats
// (the velocity within 0.1 m/s).
inline constexpr table_shape SUN_SHAPE = {-EARTH_TABLE_DAYS, 512.0, 1428, 16, 0};
static_assert(BARYCENTRE_NEAR.segments * BARYCENTRE_NEAR.days == -2.0 * BARYCENTRE_NEAR.first);
static_assert(BARYCENTRE_NEAR.first <= -36525.0);
static_assert(BARYCENTRE_FAR.segments * BARYCENTRE_FAR.days == 2.0 * EARTH_TABLE_DAYS);
static_assert(SUN_SHAPE.segments * SUN_SHAPE.days == 2.0 * EARTH_TABLE_DAYS);

// The tables (generated: earth_table.cpp in the build directory). Segment i covers the days
// from J2000.0 [first + i L, first + (i + 1) L); row q its coordinate q (AU, ICRS axes),
// the coefficients of T_0 .. T_{terms-1} of x, the first `doubles` in *_DOUBLES and the
// rest in *_FLOATS:
//   the Earth-Moon barycentre's heliocentric position, eraEpv00's heliocentric Earth plus
//   moon_series' geocentric Moon over 1 + the Earth-to-Moon mass ratio;
//   the Sun's barycentric position, eraEpv00's barycentric Earth less its heliocentric one.
extern const double BARYCENTRE_NEAR_DOUBLES[BARYCENTRE_NEAR.segments][3][BARYCENTRE_NEAR.doubles];
extern const double BARYCENTRE_FAR_DOUBLES[BARYCENTRE_FAR.segments][3][BARYCENTRE_FAR.doubles];
extern const float BARYCENTRE_FAR_FLOATS[BARYCENTRE_FAR.segments][3]
                                        [BARYCENTRE_FAR.terms - BARYCENTRE_FAR.doubles];
extern const float SUN_FLOATS[SUN_SHAPE.segments][3][SUN_SHAPE.terms];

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
//     a few km, of which the rows and additive terms above 700e-6 degree or 7 km are
//     summed (moon_series.cpp says what the rest would give); summed from the multiples
//     of the four arguments (one sine and cosine each), the velocity from the same sums.
//  2. To the ICRS by IAU 2006 precession (eraPfw06): the ecliptic of date turned by the
//     Fukushima-Williams angles, R3(-gamma) R1(-phi) R3(psi).
void moon_series(double p[3], double v[3], double d) noexcept;

// The mean ecliptic and equinox of d: IAU 2006 precession's Fukushima-Williams angles gamma,
// phi, psi and the mean obliquity (radians, eraPfw06), and the rotation from the GCRS to
// that ecliptic, R3(-psi) R1(phi) R3(gamma). Made once a date for the lunar series and the
// orientation of the sky's places, which both turn by it.
struct ecliptic_of_date {
    double gamma;
    double phi;
    double psi;
    double obliquity;
    double rotation[3][3];
};

// Gives e at d.
void precession_of_date(ecliptic_of_date& e, double d) noexcept;

// moon_series with the precession of d given (precession_of_date).
void moon_series(double p[3], double v[3], double d, const ecliptic_of_date& precession) noexcept;

// Gives the Earth's barycentric position pb and velocity vb and heliocentric ph and vh (AU,
// AU/day, ICRS axes) at d from the tables and moon_series; returns false, leaving them as
// they were, where d is outside the tables' span (or not a number).
// Notes:
//  1. Against eraEpv00: tests/earth_test.cpp, tables_and_lunar_series_against_epv00, at
//     20 000 dates in each span (doc/sky.md, The chain, gives the figures). The
//     barycentric position carries the Sun's table's error, which the sky's places do not
//     see (they take Mars from the Sun and the Sun from the heliocentric Earth).
//  2. Costs under a microsecond (moon_series most of it, the two Chebyshev sums with
//     their derivatives the rest), where eraEpv00 takes 39.
bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d) noexcept;

// earth_tabulated with the precession of d given.
bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d,
                     const ecliptic_of_date& e) noexcept;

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
