// The places the events' search is made on (src/events): the Earth of eraEpv00 with the
// pulls that move it over short spans, a short lunar series, and the longitudes of Mars
// and of the Sun on the ecliptic of date, each a fraction of mars_sky's cost at many
// instants close together. Not part of the installed interface: the events and the tests
// reach it through src/sky.
#pragma once

#include <limits>

#include "earth.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit {

// The Earth at one instant, as eraEpv00 gives it: barycentric and heliocentric position
// (AU) and velocity (AU/day), ICRS axes.
struct sky_earth {
    double jd_tt;  // the instant (Julian date, TT)
    double pb[3];
    double vb[3];
    double ph[3];
    double vh[3];
    // Its barycentric acceleration (AU/day^2) and that acceleration's rate (AU/day^3),
    // with which mars_and_sun_of_date moves it; the heliocentric position moves by the
    // acceleration less the Sun's own, sun_acceleration (the planets' pull on the Sun,
    // or 0 where it is not known: 1e-8 AU/day^2).
    double acceleration[3];
    double jerk[3];
    double sun_acceleration[3];
};

// Fills out with the Earth at the Julian date jd_tt (TT), from eraEpv00, and as its
// acceleration and jerk the Sun's attraction and the Moon's (of approximate_moon): within
// 3e-8 AU/day^2 of the true acceleration, which the planets' pulls (2e-8) and the Moon's
// 0.3 degree make up, against the Moon's 1.7e-6 that the Sun's attraction alone leaves
// out; sun_acceleration is 0.
// Given:    jd_tt  the instant (Julian date, TT, taken as TDB)
// Returned: out    jd_tt; pb, ph (AU), vb, vh (AU/day), ICRS axes; acceleration
//                  (AU/day^2), jerk (AU/day^3); sun_acceleration 0
// Notes:
//  1. The Sun's mass parameter is k^2, k the Gaussian gravitational constant; the Moon's
//     is the Sun's over the Sun-to-Earth-and-Moon mass ratio and over 1 +
//     earth_moon_mass_ratio. The Moon's velocity, for the jerk, is the central difference
//     of approximate_moon over +-0.01 day.
//  2. A jd_tt that is not finite gives NaN in every field but jd_tt and
//     sun_acceleration. Outside 1900-2100 eraEpv00's Earth is less accurate (see
//     mars_sky).
//  3. No state: calls on different threads may overlap.
// References:
//  ERFA's eraEpv00; IAU 1976 System of Astronomical Constants (k); Luzum, B. et al. 2011,
//  Celest. Mech. Dyn. Astron. 110, 293 (IAU 2009 system: the mass ratios).
// Accuracy: tests/sky_test.cpp, the_moon_and_the_earths_acceleration, against the central
//  difference of eraEpv00's velocities every 7.3 days of 1900-2100 (fails at 3e-8
//  AU/day^2).
void sky_earth_at(sky_earth& out, double jd_tt) noexcept;

// The same with the pulls of the Moon of eraMoon98 and of Mercury, Venus, Mars, Jupiter
// and Saturn of eraPlan94, on the Earth and on the Sun (sun_acceleration), at about a
// sixth of the cost of eraEpv00 more.
// Given:    jd_tt  the instant (Julian date, TT, taken as TDB)
// Returned: out    as sky_earth_at, and sun_acceleration (AU/day^2)
// Notes:
//  1. Against the central difference of eraEpv00's velocities the acceleration is within
//     7.8e-10 AU/day^2 over 1900-2100 (every 1.37 days) and 4.2e-9 near the years 1000 and
//     2900; moved 0.01 day by mars_and_sun_of_date, the Earth's velocity is within
//     7.6e-12 and 4.2e-11 AU/day, its position within 0.02 m and 0.22 m.
//  2. sun_acceleration is the pull on the Sun of the five planets and of the Earth and
//     Moon (taken at the Earth). The Moon's position and velocity are eraMoon98's, the
//     planets' eraPlan94's (heliocentric); Uranus and Neptune, under 4e-11 AU/day^2,
//     are left out.
//  3. A jd_tt that is not finite gives NaN in every field but jd_tt. eraPlan94 is meant
//     for 1000-3000; it is used as it comes outside.
//  4. No state: calls on different threads may overlap.
// References:
//  ERFA's eraEpv00, eraMoon98 (Meeus 1998, Astronomical Algorithms, ch. 47) and
//  eraPlan94 (Simon, J. L. et al. 1994, Astron. Astrophys. 282, 663); Luzum, B. et al.
//  2011, Celest. Mech. Dyn. Astron. 110, 293 (the mass ratios).
// Accuracy: tests/sky_test.cpp, the_moon_and_the_earths_acceleration, measures the
//  acceleration over 1900-2100 (fails at 8e-10 AU/day^2); the figures of note 1 near
//  1000 and 2900 and for the moved Earth are not measured by a test of the suite.
void sky_earth_with_planets(sky_earth& out, double jd_tt) noexcept;

// The Earth-to-Moon mass ratio (IAU 2009 System of Astronomical Constants): the geocentre
// lies 1 / (1 + ratio) of the Earth-Moon distance from their barycentre.
inline constexpr double earth_moon_mass_ratio = detail::EARTH_TO_MOON_MASS;

// The Moon's geocentric position at the Julian date jd_tt (TT), from the low-precision
// series of The Astronomical Almanac (Section D), for the Moon's pull on the Earth and for
// models, not for the Moon's place.
// Given:    jd_tt  the date (Julian date, TT)
// Returned: out    x, y, z (AU), mean equator and equinox of J2000.0
// Notes:
//  1. Within 0.38 degree in direction and 0.4% in distance of eraMoon98 over 1900-2100,
//     and 0.52 degree over 1000-3000 (the series leaves out the slow terms of the mean
//     longitude).
//  2. The series' longitude is of the ecliptic of date, taken to J2000.0 by the general
//     precession in longitude alone, then to the equator by the IAU 2006 obliquity of
//     J2000.0 (84381.406").
//  3. jd_tt is not validated: NaN gives NaN; far from J2000 the series is used as it
//     comes. No state: calls on different threads may overlap.
// References:
//  The Astronomical Almanac (US Naval Observatory and HM Nautical Almanac Office),
//  Section D, low-precision formulae for the Moon.
// Accuracy: tests/sky_test.cpp, the_moon_and_the_earths_acceleration, against eraMoon98
//  every 7.3 days of 1900-2100 (fails at 0.38 degree and 0.4%); the figure for
//  1000-3000 is not measured by a test of the suite.
void approximate_moon(double out[3], double jd_tt) noexcept;

// Mars and the Sun seen from the centre of the Earth at one instant.
// The ranges [0, 360) are eraAnp's, as in sky_place.
struct ecliptic_places {
    double mars_longitude;  // Mars, apparent, true ecliptic and equinox of date (degrees, [0, 360))
    double sun_longitude;   // the Sun, apparent, the same frame (degrees, [0, 360))
    double delta;           // Mars's distance from the Earth, light-time corrected (AU)
    double mars_direction[3];  // unit vector of Mars's apparent direction, the same frame
    double light_time;         // from Mars to the Earth (days)
};

// Fills out with the places at the Julian date jd_tt (TT), the Earth taken from earth.
// Given:    jd_tt            the instant (Julian date, TT, taken as TDB)
//           earth            the Earth at an instant near jd_tt (sky_earth_at or
//                            sky_earth_with_planets)
//           light_time_hint  Mars's light time at an instant nearby (days), or NaN
// Returned: out              mars_longitude, sun_longitude (degrees, [0, 360)), delta
//                            (AU), mars_direction (unit vector), light_time (days)
// Notes:
//  1. The Earth at jd_tt is earth moved by its velocity, acceleration and jerk over
//     jd_tt - earth.jd_tt. With the pulls of sky_earth_at that is within 0.18 m over 0.01
//     day and 4.5 m over 0.05 day (1900-2100, every 1.37 days), with those of
//     sky_earth_with_planets 0.02 m and 0.14 m. Take a new Earth for instants farther
//     apart. The acceleration also turns the aberration, by a / c: a rate of the direction
//     taken across earth.jd_tt is off by its error over c, 1.7e-10 radian a day for the
//     3e-8 AU/day^2 of sky_earth_at's pulls (a stationary point by 70 ms), 4e-12 for
//     sky_earth_with_planets'. eraEpv00's velocity itself parts from the rate of its
//     position by up to 2e-11 AU/day over 1900-2100 and 1e-9 AU/day near the years 1000
//     and 2900.
//  2. Mars as mars_sky has it (light time, deflection, aberration). The Sun: its light
//     time and annual aberration (eraAb).
//  3. The orientation is IAU 2006 precession and IAU 2000B nutation (eraPn06, eraNut00b),
//     within 2.3 mas of the full IAU 2000A over 1900-2100 and 62 mas over 1000-3000 (and
//     of mars_sky's truncated 2000A to 2 mas more): the same for both bodies, so that the
//     difference of their longitudes hardly feels it.
//  4. A date that is not finite, or where the theory gives no position, gives NaN.
//  5. light_time_hint, when finite, is the light time (days) of an instant nearby (within
//     0.01 day: it changes by under 1e-6 day there): the theory is then evaluated once, at
//     jd_tt - light_time_hint, and its elements moved along their orbit over the light
//     time's last corrections, instead of three evaluations from nothing; the light time
//     is found to the same 1e-14 day.
//  6. Nothing is checked of earth: an Earth far from jd_tt, or not filled, gives a
//     wrong place or NaN, not an error. No state is kept: calls on different threads
//     may overlap.
// References:
//  Those of mars_sky; McCarthy, D. D. & Luzum, B. J. 2003, Celest. Mech. Dyn. Astron.
//  85, 37 (IAU 2000B nutation); Wallace & Capitaine 2006 (eraPn06).
// Accuracy: tests/events_test.cpp, the_sky_instants_are_at_their_roots_and_extrema and
//  the_flat_instants_are_where_the_rates_of_the_apparent_places_vanish (the places the
//  events are found on, with Earths of their own instants); tests/sky_test.cpp,
//  the_mean_places_of_date_are_the_true_ones_less_the_nutation. The figures of notes 1
//  and 3 are not measured by a test of the suite.
void mars_and_sun_of_date(
    ecliptic_places& out, double jd_tt, const sky_earth& earth,
    double light_time_hint = std::numeric_limits<double>::quiet_NaN()) noexcept;

// The same on the mean ecliptic and equinox of date, without the nutation, at about half
// the cost: the nutation turns every longitude of date alike, by the nutation in longitude
// about the ecliptic's pole, so that the difference of the two longitudes, the latitudes
// and the distance are those of mars_and_sun_of_date (to the rounding), and each longitude
// is that of mars_and_sun_of_date less the nutation in longitude.
// Given:    jd_tt, earth, light_time_hint  as in mars_and_sun_of_date
// Returned: out  as in mars_and_sun_of_date, on the mean ecliptic and equinox of date
// Notes:
//  1. The orientation is eraPn06 with a nutation of zero; the obliquity is the mean
//     obliquity of date. Notes 1, 2, 4, 5 and 6 of mars_and_sun_of_date hold.
// References: those of mars_and_sun_of_date.
// Accuracy: tests/sky_test.cpp, the_mean_places_of_date_are_the_true_ones_less_the_nutation
//  (the longitudes to 1e-12 degree of mars_and_sun_of_date's less eraNut00b's nutation,
//  at 200 dates of 1000-3000).
void mars_and_sun_mean_of_date(
    ecliptic_places& out, double jd_tt, const sky_earth& earth,
    double light_time_hint = std::numeric_limits<double>::quiet_NaN()) noexcept;

// Returns the geometric distance (AU) of Mars from the centre of the Earth at the Julian
// date jd_tt (TT): both where they are at that instant, without the light time, as
// almanacs give the distance of a closest approach. The Earth is earth moved to jd_tt
// as mars_and_sun_of_date moves it (take one within 0.01 day), Mars the theory's.
// NaN for a date that is not finite, or where the theory gives no position.
// Given:    jd_tt  the instant (Julian date, TT, taken as TDB)
//           earth  the Earth at an instant near jd_tt (sky_earth_at or
//                  sky_earth_with_planets)
// Returned: the distance from the Earth's centre to Mars (AU)
// Notes:
//  1. The Earth's heliocentric position is moved to jd_tt by its velocity, acceleration
//     (less the Sun's own) and jerk; Mars is the theory's heliocentric position at jd_tt,
//     turned onto the ICRS axes (VSOP87 to FK5). Nothing is checked of earth (note 6 of
//     mars_and_sun_of_date). No state: calls on different threads may overlap.
// References: those of mars_sky (the frame) and of sky_earth_at.
// Accuracy: tests/events_test.cpp, the_sky_instants_are_at_their_roots_and_extrema (the
//  closest approaches' values against Earths of their own instants, to 1e-12 AU) and
//  the_flat_instants_are_where_the_rates_of_the_apparent_places_vanish; the theory's
//  heliocentric error, doc/theory.md, Accuracy.
double mars_geometric_distance(double jd_tt, const sky_earth& earth) noexcept;
}  // namespace mars_orbit
