// Positions from elliptic orbital elements.
//
// Notation:
//   M, E      mean and eccentric anomaly (radians)
//   e, a      eccentricity and semimajor axis (AU)
//   Omega     longitude of the ascending node; i inclination; omega argument of perihelion
//   xw, yw    coordinates in the orbit's plane (AU), xw towards perihelion
#include "mars_orbit/positions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "constants.hpp"
#include "kepler.hpp"

namespace mars_orbit {

namespace {

constexpr double PI = std::numbers::pi;

}  // namespace

double eccentric_anomaly(double mean_anomaly, double eccentricity) noexcept {
    const double e = eccentricity;
    if (!(e >= 0.0 && e < 1.0) || !std::isfinite(mean_anomaly)) return NOT_A_NUMBER;

    // The exact remainder puts M in [-180, 180] degrees; E(-M) = -E(M), so solve for |M|.
    const double m_degrees = std::remainder(mean_anomaly, 360.0);
    const double M = std::min(std::fabs(m_degrees) * RADIANS_PER_DEGREE, PI);
    const double E = detail::solve_kepler(M, e).E;
    return m_degrees < 0.0 ? -E : E;
}

void heliocentric_rectangular(rectangular_position& out,
                              const orbital_elements& elements) noexcept {
    const double a = elements.semimajor_axis;
    const double e = elements.eccentricity;
    const double node = elements.node;
    const double inclination = elements.inclination;
    const double arg_perihelion = elements.arg_perihelion;
    if (!std::isfinite(a) || !std::isfinite(node) || !std::isfinite(inclination) ||
        !std::isfinite(arg_perihelion)) {
        out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
        return;
    }
    // NaN for a mean anomaly that is not finite or an e outside [0, 1); it carries through.
    const double E = eccentric_anomaly(elements.mean_anomaly, e);

    const double xw = a * (std::cos(E) - e);
    const double yw = a * std::sqrt((1.0 - e) * (1.0 + e)) * std::sin(E);

    const double sin_node = std::sin(node * RADIANS_PER_DEGREE);
    const double cos_node = std::cos(node * RADIANS_PER_DEGREE);
    const double sin_i = std::sin(inclination * RADIANS_PER_DEGREE);
    const double cos_i = std::cos(inclination * RADIANS_PER_DEGREE);
    const double sin_w = std::sin(arg_perihelion * RADIANS_PER_DEGREE);
    const double cos_w = std::cos(arg_perihelion * RADIANS_PER_DEGREE);

    // Rotation from the orbit's plane to the ecliptic: Rz(-Omega) Rx(-i) Rz(-omega).
    out.x = (cos_node * cos_w - sin_node * sin_w * cos_i) * xw +
            (-cos_node * sin_w - sin_node * cos_w * cos_i) * yw;
    out.y = (sin_node * cos_w + cos_node * sin_w * cos_i) * xw +
            (-sin_node * sin_w + cos_node * cos_w * cos_i) * yw;
    out.z = (sin_w * sin_i) * xw + (cos_w * sin_i) * yw;
}

void heliocentric_spherical(spherical_position& out,
                            const rectangular_position& position) noexcept {
    // hypot gives infinity for an infinite and a NaN argument, and atan2 can give a
    // number beside a NaN: a NaN coordinate is no direction and no distance.
    if (std::isnan(position.x) || std::isnan(position.y) || std::isnan(position.z)) {
        out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
        return;
    }
    const double rho = std::hypot(position.x, position.y);
    // On the polar axis atan2 would give 0 or 180 by the signs of zeros; 0 is used.
    out.longitude =
        rho == 0.0 ? 0.0 : reduce_degrees(std::atan2(position.y, position.x) * DEGREES_PER_RADIAN);
    out.latitude = std::atan2(position.z, rho) * DEGREES_PER_RADIAN;
    out.radius = std::hypot(rho, position.z);
}

void mars_position(spherical_position& out, double jd) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd);
    rectangular_position rectangular;
    heliocentric_rectangular(rectangular, elements);
    heliocentric_spherical(out, rectangular);
}

}  // namespace mars_orbit
