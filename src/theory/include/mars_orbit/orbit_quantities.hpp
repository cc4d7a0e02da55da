// Quantities derived from the orbital elements: the longitude of perihelion, the true
// anomaly, the distances at perihelion and aphelion, the period and the time of perihelion.
// Each takes the fields it names from a record (mars_elements, or any elliptic elements in
// its units) and validates nothing: a NaN field gives NaN.
#pragma once

#include "mars_orbit/export.hpp"
#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit {

// Returns the longitude of perihelion, node + arg_perihelion reduced to [0, 360) (degrees).
// Given:    elements  node, arg_perihelion (degrees)
// Returned: varpi = Omega + omega (degrees, [0, 360))
// Notes:
//  1. A NaN or infinite field gives NaN (reduce_degrees). No state: calls on different
//     threads may overlap.
// References: none (the definition).
// Accuracy: one rounding and the exact reduction; tests/orbit_quantities_test.cpp,
//  LongitudeOfPerihelion.
MARS_ORBIT_API double longitude_of_perihelion(const orbital_elements& elements) noexcept;

// Returns the true anomaly nu (radians, (-pi, pi]) for the eccentric anomaly E (radians,
// any finite value) and the eccentricity e (0 <= e < 1).
// Given:    eccentric_anomaly  E (radians, any finite value)
//           eccentricity       e (0 <= e < 1)
// Returned: nu (radians, (-pi, pi])
// Notes:
//  1. nu = 2 atan2(sqrt(1 + e) sin(E/2), sqrt(1 - e) cos(E/2)) with E first reduced
//     exactly to [-pi, pi]: nu is on the same half-turn as E (the sign of sin E), and
//     E = -pi, the same point as pi, gives pi.
//  2. Within a few units in the last place of pi of the exact value for every e up to
//     1 - 1e-15 (tested at 0 .. 0.99 against the position in the orbit's plane, and
//     beyond against the formula in long double).
//  3. NaN for e outside [0, 1) or NaN, or E not finite.
//  4. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 30 (tan(nu/2) =
//  sqrt((1 + e) / (1 - e)) tan(E/2)).
// Accuracy: tests/orbit_quantities_test.cpp, TrueAnomaly (the figures of note 2).
MARS_ORBIT_API double true_anomaly(double eccentric_anomaly, double eccentricity) noexcept;

// Returns the perihelion distance a (1 - e) (AU).
// Given:    elements  semimajor_axis (AU), eccentricity
// Returned: q = a (1 - e) (AU)
// Notes:
//  1. Nothing is checked: a NaN field gives NaN, an e above 1 a negative distance.
// References: none (the definition).
// Accuracy: one rounding each of 1 - e and the product; tests/orbit_quantities_test.cpp,
//  Apsides.
MARS_ORBIT_API double perihelion_distance(const orbital_elements& elements) noexcept;

// Returns the aphelion distance a (1 + e) (AU).
// Given:    elements  semimajor_axis (AU), eccentricity
// Returned: Q = a (1 + e) (AU)
// Notes:
//  1. Nothing is checked: a NaN field gives NaN.
// References: none (the definition).
// Accuracy: as perihelion_distance; tests/orbit_quantities_test.cpp, Apsides.
MARS_ORBIT_API double aphelion_distance(const orbital_elements& elements) noexcept;

// Returns the sidereal period 360 / n (days), n the daily motion (degrees per day).
// Given:    elements  daily_motion (degrees per day)
// Returned: the period (days)
// Notes:
//  1. The period of the record's n, which the theory derives from its a by Kepler's third
//     law: it varies with the perturbations of a, over 686.89 .. 687.07 days in
//     1900 .. 2100 for Mars (686.971 at J2000), about the mean 686.980 days of the mean
//     longitude's rate.
//  2. Nothing is checked: n = 0 gives an infinity, a negative n a negative period, NaN
//     gives NaN.
// References:
//  Kepler's third law, n^2 a^3 = k^2 (1 + m), with the constants of the IAU 1976 System
//  of Astronomical Constants that mars_elements takes (note 4 there).
// Accuracy: tests/orbit_quantities_test.cpp, SiderealPeriod.
MARS_ORBIT_API double sidereal_period(const orbital_elements& elements) noexcept;

// Returns the Julian date (TT) of the perihelion passage nearest the epoch:
// epoch - M' / n, with M' the mean anomaly reduced to (-180, 180] degrees (M = 180 gives
// the passage ahead). n is taken as positive; it is not checked.
// Given:    elements  epoch (Julian date, TT), mean_anomaly (degrees), daily_motion
//                     (degrees per day)
// Returned: the Julian date (TT) of the passage
// Notes:
//  1. The passage of the elements as a fixed ellipse. For Mars 1900 .. 2100 it lies
//     within 0.23 day of the zero of the theory's own mean anomaly (which does not advance
//     at exactly n), and for the elements of the day within 3 minutes of the least
//     heliocentric distance (perihelia of 2022-06-21 and 2024-05-08).
//  2. A NaN field, or an infinite M, gives NaN; n = 0 gives an infinity, or NaN at M' = 0.
// References: none (the definition, for the elements as a fixed ellipse).
// Accuracy: tests/orbit_quantities_test.cpp, TimeOfPerihelion (the figures of note 1).
MARS_ORBIT_API double time_of_perihelion(const orbital_elements& elements) noexcept;

}  // namespace mars_orbit
