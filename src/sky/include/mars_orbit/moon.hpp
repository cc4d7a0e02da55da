// The Moon's apparent geocentric place, for the Moon near Mars: ERFA's eraMoon98 (Meeus's
// version of the ELP-2000/82 lunar theory) carried through light time, aberration and the
// precession-nutation of the sky's places.
#pragma once

#include "mars_orbit/export.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit {

// The Moon seen from the Earth's centre at one date. Angles in degrees.
struct moon_place {
    double ra_apparent;                  // true equator and equinox of date, [0, 360)
    double dec_apparent;                 // true equator and equinox of date
    double ecliptic_longitude_apparent;  // true ecliptic and equinox of date, [0, 360)
    double ecliptic_latitude_apparent;   // true ecliptic and equinox of date
    double distance;                     // from the Earth's centre, light-time corrected (AU)
};

// Fills out with the Moon's apparent geocentric place at the Julian date jd_tt.
// Given:    jd_tt  Julian date (TT, taken as TDB)
// Returned: out    every field; NaN in all for a date that is not finite or is beyond
//                  sky_date_limit from J2000
// Notes:
//  1. The Moon of eraMoon98 (geometric, GCRS) at t - tau, tau its light time (1.3 s),
//     from its position and velocity at t, less the Earth's barycentric motion over tau;
//     the annual aberration (eraAb, the Earth's barycentric velocity); then the sky's
//     bias-precession-nutation matrix (IAU 2006 precession, the largest terms of IAU 2000A
//     nutation) and its true obliquity for the ecliptic of date. The Earth is the sky's
//     (eraEpv00, or its tables over 1000-3000). The Sun's deflection of the Moon's light
//     is left out: under 0.01 mas at every elongation (eraLd for a source 0.00257 AU away).
//  2. The accuracy is eraMoon98's: against ELP/MPP02 over 1950-2100, 2.9" rms and 18.3"
//     at worst in direction, 6.1 km rms and 31.7 km at worst in distance (ERFA's notes to
//     eraMoon98); the rest of the chain adds a few mas.
//  3. No state: calls on different threads may overlap.
// References: Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 47 (the series of
//  eraMoon98); ERFA's eraMoon98, eraAb, eraEpv00.
// Accuracy: note 2; tests/moon_test.cpp (the chain against ERFA's own apparent place of
//  the same eraMoon98 position, through eraAb and eraPnm06a).
MARS_ORBIT_API void moon_apparent(moon_place& out, double jd_tt) noexcept;

// Fills moon and mars with the apparent geocentric places of the Moon and of Mars at the
// Julian date jd_tt, the same to the bit as moon_apparent's and mars_sky's, from one Earth
// and one orientation of its axes instead of one each.
// Given:    jd_tt  Julian date (TT, taken as TDB)
// Returned: moon   as moon_apparent
//           mars   as mars_sky
// Notes:
//  1. The two places share the sky's Earth (its tables over 1000-3000, else eraEpv00) and
//     its bias-precession-nutation matrix and true obliquity, which moon_apparent and
//     mars_sky each compute for themselves: 8.8 microseconds against 10.6 for the two
//     calls (one core of the machine of bench/README.md). No state: calls on different
//     threads may overlap.
// References: those of moon_apparent and mars_sky.
// Accuracy: that of moon_apparent and mars_sky; tests/moon_test.cpp checks the places
//  against theirs, bit for bit.
MARS_ORBIT_API void moon_and_mars_apparent(moon_place& moon, sky_place& mars,
                                           double jd_tt) noexcept;

// Returns the apparent angle between the centres of the Moon and Mars (degrees, [0, 180]),
// from their apparent places of date at one instant.
// Given:    moon  moon_apparent's place
//           mars  mars_sky's place at the same instant (ra_apparent, dec_apparent)
// Returned: the angle (degrees); NaN where either place is NaN
// Notes:
//  1. eraSeps on the right ascensions and declinations of date. No state.
// References: ERFA's eraSeps.
// Accuracy: that of the two places (note 2 of moon_apparent; mars_sky).
MARS_ORBIT_API double moon_separation(const moon_place& moon, const sky_place& mars) noexcept;

}  // namespace mars_orbit
