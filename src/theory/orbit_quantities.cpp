// Quantities derived from the orbital elements: the longitude of perihelion, the true
// anomaly, the apsidal distances, the period and the time of perihelion.
//
// Notation:
//   E, nu     eccentric and true anomaly (radians)
//   M'        mean anomaly reduced to (-180, 180] degrees
//   n         mean daily motion (degrees per day)
#include "mars_orbit/orbit_quantities.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "constants.hpp"

namespace mars_orbit {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2.0 * PI;
constexpr double DEGREES_PER_TURN = 360.0;

}  // namespace

double longitude_of_perihelion(const orbital_elements& elements) noexcept {
    return reduce_degrees(elements.node + elements.arg_perihelion);
}

double true_anomaly(double eccentric_anomaly, double eccentricity) noexcept {
    const double e = eccentricity;
    if (!(e >= 0.0 && e < 1.0) || !std::isfinite(eccentric_anomaly)) return NOT_A_NUMBER;
    // E in [-pi, pi] (the remainder is exact), -pi taken as pi: then cos(E/2) >= 0 and
    // tan(nu/2) = sqrt((1 + e) / (1 - e)) tan(E/2) puts nu on the same half-turn as E.
    // Both square roots are of exact differences and sums (1 - e is exact for e >= 1/2),
    // so the formula keeps full precision up to e just below 1.
    double E = std::remainder(eccentric_anomaly, TWO_PI);
    if (E == -PI) E = PI;
    const double nu = 2.0 * std::atan2(std::sqrt(1.0 + e) * std::sin(0.5 * E),
                                       std::sqrt(1.0 - e) * std::cos(0.5 * E));
    return nu == -PI ? PI : nu;
}

double perihelion_distance(const orbital_elements& elements) noexcept {
    return elements.semimajor_axis * (1.0 - elements.eccentricity);
}

double aphelion_distance(const orbital_elements& elements) noexcept {
    return elements.semimajor_axis * (1.0 + elements.eccentricity);
}

double sidereal_period(const orbital_elements& elements) noexcept {
    return DEGREES_PER_TURN / elements.daily_motion;
}

double time_of_perihelion(const orbital_elements& elements) noexcept {
    // The exact remainder gives M' in [-180, 180]; -180 is the same point as 180.
    double m = std::remainder(elements.mean_anomaly, DEGREES_PER_TURN);
    if (m == -0.5 * DEGREES_PER_TURN) m = 0.5 * DEGREES_PER_TURN;
    return elements.epoch - m / elements.daily_motion;
}

}  // namespace mars_orbit
