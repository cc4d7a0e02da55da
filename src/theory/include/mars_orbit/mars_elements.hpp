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
// Given:    jd    Julian date (days)
// Returned: out   every field written
// Notes:
//  1. jd is not validated. Within about 80 Julian millennia of J2000 every element is
//     finite; further out the inclination has no real value and is NaN, and a date that
//     is not finite gives NaN for every computed element (epoch and equinox as always).
//  2. The working tables are local to each call: calls on different threads may overlap.
//  3. These are the elements of the theory (secular polynomials plus the main periodic
//     perturbations), close to but not the same as osculating elements; the positions
//     computed from them (mars_orbit/positions.hpp) are what their accuracy refers to.
MARS_ORBIT_API void mars_elements(orbital_elements& out, double jd) noexcept;

// Fills out[i] with the elements of Mars at the Julian date jd[i] (dynamical time), for
// every i below the smaller of the two sizes; the rest of out is not touched.
// Given:    jd    Julian dates (days)
// Returned: out   every field of out[0 .. n-1] written, n = min(out.size(), jd.size())
// Notes:
//  1. Every record is bit for bit the one that mars_elements gives for its date (a NaN
//     result aside, whose sign bit may differ). Several dates are evaluated at once.
//  2. out and jd may not overlap.
MARS_ORBIT_API void mars_elements_many(std::span<orbital_elements> out,
                                       std::span<const double> jd) noexcept;

// Returns the angle x (degrees) reduced to [0, 360). A value that is not finite gives NaN.
MARS_ORBIT_API double reduce_degrees(double x) noexcept;

}  // namespace mars_orbit
