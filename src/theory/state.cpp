// The state of Mars from the theory, with the velocity as the derivative of its series,
// and the osculating elements of a state.
//
// Notation:
//   a, lambda, k, h, q, p   the theory's element variables (elements_detail.hpp)
//   x'                      the derivative of x with respect to time (per day)
//   e, varpi, Omega, i      eccentricity, longitude of perihelion, node, inclination
//   omega, M, E             argument of perihelion, mean and eccentric anomaly (radians)
//   xw, yw                  coordinates in the orbit's plane (AU), xw towards perihelion
#include "mars_orbit/state.hpp"

#include <cmath>
#include <numbers>

#include "constants.hpp"
#include "elements_detail.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"

namespace mars_orbit {

namespace {

constexpr double PI = std::numbers::pi;

// A quantity and its derivative with respect to time: the chain rule carried through each
// operation (forward differentiation).
struct dual {
    double v;  // the value
    double d;  // its derivative
};

dual operator+(dual a, dual b) {
    return {a.v + b.v, a.d + b.d};
}
dual operator-(dual a, dual b) {
    return {a.v - b.v, a.d - b.d};
}
dual operator*(dual a, dual b) {
    return {a.v * b.v, a.d * b.v + a.v * b.d};
}
dual operator*(double c, dual a) {
    return {c * a.v, c * a.d};
}
dual sin(dual a) {
    return {std::sin(a.v), std::cos(a.v) * a.d};
}
dual cos(dual a) {
    return {std::cos(a.v), -std::sin(a.v) * a.d};
}
dual sqrt(dual a) {
    const double r = std::sqrt(a.v);
    return {r, a.d / (2.0 * r)};
}
dual atan2(dual y, dual x) {
    return {std::atan2(y.v, x.v), (x.v * y.d - y.v * x.d) / (x.v * x.v + y.v * y.v)};
}
dual asin(dual a) {
    return {std::asin(a.v), a.d / std::sqrt((1.0 - a.v) * (1.0 + a.v))};
}

// Gives the velocity (AU/day) of the position that the element variables v give, whose
// derivatives are rate: the derivative of heliocentric_rectangular's position through the
// conversion of elements_from_variables.
void velocity_from_variables(double velocity[3], const detail::element_variables& v,
                             const detail::element_variables& rate) {
    const dual a{v.a, rate.a};
    const dual lambda{v.lambda, rate.lambda};
    const dual k{v.k, rate.k};
    const dual h{v.h, rate.h};
    const dual q{v.q, rate.q};
    const dual p{v.p, rate.p};
    const dual e = sqrt(k * k + h * h);
    const dual varpi = atan2(h, k);
    const dual node = atan2(p, q);
    const dual inclination = 2.0 * asin(sqrt(q * q + p * p));
    const dual omega = varpi - node;
    const dual M = lambda - varpi;
    // Kepler's equation E - e sin E = M gives E' (1 - e cos E) = M' + e' sin E.
    const double E_value = eccentric_anomaly(M.v * DEGREES_PER_RADIAN, e.v);
    const dual E{E_value, (M.d + e.d * std::sin(E_value)) / (1.0 - e.v * std::cos(E_value))};
    const dual one{1.0, 0.0};
    const dual xw = a * (cos(E) - e);
    const dual yw = a * sqrt((one - e) * (one + e)) * sin(E);
    const dual sin_node = sin(node);
    const dual cos_node = cos(node);
    const dual sin_i = sin(inclination);
    const dual cos_i = cos(inclination);
    const dual sin_w = sin(omega);
    const dual cos_w = cos(omega);
    // Rotation from the orbit's plane to the ecliptic: Rz(-Omega) Rx(-i) Rz(-omega).
    const dual x = (cos_node * cos_w - sin_node * sin_w * cos_i) * xw +
                   (dual{0.0, 0.0} - cos_node * sin_w - sin_node * cos_w * cos_i) * yw;
    const dual y = (sin_node * cos_w + cos_node * sin_w * cos_i) * xw +
                   (cos_node * cos_w * cos_i - sin_node * sin_w) * yw;
    const dual z = (sin_w * sin_i) * xw + (cos_w * sin_i) * yw;
    velocity[0] = x.d;
    velocity[1] = y.d;
    velocity[2] = z.d;
}

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross(double out[3], const double a[3], const double b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void mars_state(state_vector& out, double jd) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd);
    rectangular_position position;
    heliocentric_rectangular(position, elements);
    detail::element_variables v;
    detail::element_variables rate;
    detail::element_variables_with_rates(v, rate, jd);
    double velocity[3];
    velocity_from_variables(velocity, v, rate);
    // A position that is NaN has no velocity either.
    const bool known = !std::isnan(position.x + position.y + position.z);
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.vx = known ? velocity[0] : NOT_A_NUMBER;
    out.vy = known ? velocity[1] : NOT_A_NUMBER;
    out.vz = known ? velocity[2] : NOT_A_NUMBER;
}

void osculating_elements(osculating_orbit& out, const state_vector& s, double gm) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double r[3] = {s.x, s.y, s.z};
    const double v[3] = {s.vx, s.vy, s.vz};
    if (!std::isfinite(dot(r, r) + dot(v, v)) || !(gm > 0.0 && std::isfinite(gm))) return;
    const double radius = std::sqrt(dot(r, r));
    double h[3];
    cross(h, r, v);
    const double h_norm = std::sqrt(dot(h, h));
    const double a = 1.0 / (2.0 / radius - dot(v, v) / gm);
    // The Laplace-Runge-Lenz vector, of length e, towards perihelion.
    double vxh[3];
    cross(vxh, v, h);
    double e_vector[3];
    for (int i = 0; i < 3; ++i) e_vector[i] = vxh[i] / gm - r[i] / radius;
    const double e = std::sqrt(dot(e_vector, e_vector));
    if (!(a > 0.0 && e < 1.0 && radius > 0.0 && h_norm > 0.0)) return;
    const double inclination = std::atan2(std::hypot(h[0], h[1]), h[2]);
    const double h_xy = std::hypot(h[0], h[1]);
    const double node = h_xy > 0.0 ? std::atan2(h[0], -h[1]) : 0.0;
    // The argument of latitude u (from the node to the position, in the orbit's plane)
    // and the true anomaly nu: omega = u - nu.
    const double cos_node = std::cos(node);
    const double sin_node = std::sin(node);
    const double towards_node = r[0] * cos_node + r[1] * sin_node;
    // r . (h x n) / |h|, n the unit vector towards the node.
    const double n[3] = {cos_node, sin_node, 0.0};
    double hxn[3];
    cross(hxn, h, n);
    const double u = std::atan2(dot(r, hxn) / h_norm, towards_node);
    const double e_cos_nu = h_norm * h_norm / (gm * radius) - 1.0;
    const double e_sin_nu = h_norm * dot(r, v) / (gm * radius);
    const double nu = e > 0.0 ? std::atan2(e_sin_nu, e_cos_nu) : 0.0;
    // e cos E = 1 - r / a, e sin E = (r . v) / sqrt(gm a).
    const double e_sin_E = dot(r, v) / std::sqrt(gm * a);
    const double E = std::atan2(e_sin_E, 1.0 - radius / a);
    out.semimajor_axis = a;
    out.eccentricity = e;
    out.inclination = inclination * DEGREES_PER_RADIAN;
    out.node = reduce_degrees(node * DEGREES_PER_RADIAN);
    out.arg_perihelion = reduce_degrees((u - nu) * DEGREES_PER_RADIAN);
    out.mean_anomaly = reduce_degrees((E - e_sin_E) * DEGREES_PER_RADIAN);
    out.period = 2.0 * PI * std::sqrt(a * a * a / gm);
}

}  // namespace mars_orbit
