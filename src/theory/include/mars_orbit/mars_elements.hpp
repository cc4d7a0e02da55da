// Heliocentric orbital elements of Mars, equinox J2000.0, from a semi-analytic theory:
// cubic secular polynomials plus the periodic perturbations by Mercury, Venus, the Earth,
// Jupiter and Saturn.
#pragma once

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
//  2. The working tables are per thread: calls on different threads may overlap.
//  3. These are the elements of the theory (secular polynomials plus the main periodic
//     perturbations), close to but not the same as osculating elements; the positions
//     computed from them (mars_orbit/positions.hpp) are what their accuracy refers to.
void mars_elements(orbital_elements& out, double jd);

// Returns the angle x (degrees) reduced to [0, 360). A value that is not finite gives NaN.
double reduce_degrees(double x);

}  // namespace mars_orbit
