// Quantities derived from the orbital elements: the longitude of perihelion, the true
// anomaly, the distances at perihelion and aphelion, the period and the time of perihelion.
#pragma once

#include "mars_orbit/export.hpp"
#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit {

// Returns the longitude of perihelion, node + arg_perihelion reduced to [0, 360) (degrees).
MARS_ORBIT_API double longitude_of_perihelion(const orbital_elements& elements) noexcept;

// Returns the true anomaly (radians, (-pi, pi], the same half-turn as E) for the
// eccentric anomaly E (radians) and the eccentricity e (0 <= e < 1). NaN for e outside
// [0, 1) or E not finite.
MARS_ORBIT_API double true_anomaly(double eccentric_anomaly, double eccentricity) noexcept;

// Returns the perihelion distance a (1 - e) (AU).
MARS_ORBIT_API double perihelion_distance(const orbital_elements& elements) noexcept;

// Returns the aphelion distance a (1 + e) (AU).
MARS_ORBIT_API double aphelion_distance(const orbital_elements& elements) noexcept;

// Returns the sidereal period 360 / n (days), n the daily motion (degrees per day).
MARS_ORBIT_API double sidereal_period(const orbital_elements& elements) noexcept;

// Returns the Julian date (TT) of the perihelion passage nearest the epoch:
// epoch - M' / n, with M' the mean anomaly reduced to (-180, 180] degrees.
MARS_ORBIT_API double time_of_perihelion(const orbital_elements& elements) noexcept;

}  // namespace mars_orbit
