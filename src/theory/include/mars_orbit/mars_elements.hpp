// Heliocentric orbital elements of Mars, equinox J2000.0, from a semi-analytic theory:
// cubic secular polynomials plus the periodic perturbations by Mercury, Venus, the Earth,
// Jupiter and Saturn.
//
// NaN results: the library is compiled with IEEE arithmetic whatever flags the program
// has, but code compiled with -ffast-math or -ffinite-math-only may take std::isnan of a
// NaN result as false: test for NaN in code compiled without those flags, or on the bits.
#pragma once

#include <span>

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// Julian date of the epoch J2000.0, where the theory's time T is zero.
inline constexpr double J2000 = 2451545.0;

// The elements of Mars for one date. Angles are in degrees.
struct orbital_elements {
    double epoch;           // Julian date asked for, unchanged
    double inclination;     // i (degrees), not reduced
    double node;            // longitude of the ascending node, Omega (degrees, [0, 360))
    double arg_perihelion;  // argument of perihelion, omega (degrees, [0, 360))
    double semimajor_axis;  // a (AU)
    double daily_motion;    // mean daily motion n (degrees per day)
    double eccentricity;    // e
    double mean_anomaly;    // M (degrees, [0, 360))
    double mean_longitude;  // L (degrees, [0, 360))
    double equinox;         // Julian date of the equinox, always J2000
};

// Fills out with the elements of Mars at the Julian date jd (dynamical time).
// Given:    jd    Julian date (TT, or TDB: they differ by under 2 ms)
// Returned: out   every field written: inclination, node, arg_perihelion, mean_anomaly,
//                 mean_longitude (degrees; all but the inclination in [0, 360), the
//                 inclination in [0, 180]), semimajor_axis (AU), daily_motion (degrees
//                 per day), eccentricity, epoch = jd, equinox = J2000; ecliptic and
//                 equinox J2000.0 of VSOP87
// Notes:
//  1. jd is not validated. Within about 80 Julian millennia of J2000 every element is
//     finite; further out the inclination has no real value and is NaN, and a date that
//     is not finite gives NaN for every computed element (epoch and equinox as always).
//  2. The working tables are local to each call: calls on different threads may overlap.
//  3. These are the elements of the theory (secular polynomials plus the main periodic
//     perturbations), close to but not the same as osculating elements; the positions
//     computed from them (mars_orbit/positions.hpp) are what their accuracy refers to.
//  4. daily_motion is Kepler's third law from the semimajor axis, n^2 a^3 = k^2 (1 + m),
//     with the Gaussian constant k = 0.01720209895 and Mars's mass m = 1/3098710 of the
//     Sun's (IAU 1976 System of Astronomical Constants).
// References:
//  The theory's secular polynomials, fundamental arguments and term tables
//  (src/theory/mars_elements.cpp, term_tables.hpp); the frame that of VSOP87, Bretagnon,
//  P. & Francou, G. 1988, Astron. Astrophys. 202, 309; the IAU 1976 System of
//  Astronomical Constants (k and Mars's mass).
// Accuracy: of the positions from these elements, tests/vsop87b_test.cpp against the full
//  VSOP87B series (README, Accuracy); the console's digits against an independent model
//  of the theory, tests/model/check_model.py (CTest independent_model); the ranges and
//  NaN, tests/theory_test.cpp.
MARS_ORBIT_API void mars_elements(orbital_elements& out, double jd) noexcept;

// Fills out[i] with the elements of Mars at the Julian date jd[i] (dynamical time), for
// every i below the smaller of the two sizes; the rest of out is not touched.
// Given:    jd    Julian dates (days)
// Returned: out   every field of out[0 .. n-1] written, n = min(out.size(), jd.size())
// Notes:
//  1. Every record is bit for bit the one that mars_elements gives for its date (a NaN
//     result aside, whose sign bit may differ). Several dates are evaluated at once.
//  2. out and jd may not overlap.
//  3. Two dates at a time, or four where the processor has AVX2 (found once, at start);
//     either way the same bits. No other state: calls on different threads may overlap.
// References: those of mars_elements.
// Accuracy: bit for bit mars_elements, tests/series_unrolled_test.cpp (ElementsMany, at
//  every width); the elements themselves, see mars_elements.
MARS_ORBIT_API void mars_elements_many(std::span<orbital_elements> out,
                                       std::span<const double> jd) noexcept;

// Returns the angle x (degrees) reduced to [0, 360). A value that is not finite gives NaN.
// Given:    x  an angle (degrees, any value)
// Returned: x modulo 360 (degrees, [0, 360))
// Notes:
//  1. x - 360 floor(x / 360), brought into [0, 360), below 2^53 degrees in magnitude;
//     from 2^53 on the exact remainder (fmod). A result that would round to 360 is 0,
//     and -0 gives +0.
//  2. No state: calls on different threads may overlap.
// References: none.
// Accuracy: tests/theory_test.cpp, reduce_degrees.edge_values.
MARS_ORBIT_API double reduce_degrees(double x) noexcept;

}  // namespace mars_orbit
