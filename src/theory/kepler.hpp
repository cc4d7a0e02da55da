// Kepler's equation E - e sin E = M for the eccentric anomaly E, in radians, for every
// eccentricity below 1: the solver behind eccentric_anomaly, here with its step count for
// the tests. Not part of the installed interface.
//
// Notation:
//   M, E   mean and eccentric anomaly (radians, 0 <= M <= pi)
//   e, q   eccentricity and 1 - e
//   d, g   E - sin E and 1 - cos E, by their series for E < 1
//   f(E)   the residual of E - e sin E - M, f' its slope. For e >= 1/2 it is written
//          q E + e d - M, so that no term cancels near e = 1 and E = 0 (q is exact
//          there); for e < 1/2 as (E - M) - e sin E, whose difference E - M is exact.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace mars_orbit::detail {

// The series E - sin E = E^3 (1/3! - E^2/5! + E^4/7! - ...) and 1 - cos E = E^2 (1/2! -
// E^2/4! + ...), used for E < KEPLER_SERIES_LIMIT: there E - sin E by subtraction would
// lose bits (E^3 / 6 against E) and the residual with it; from 1 on, E - sin E is exact
// up to the rounding of sin E (sin E >= E / 2 up to about 1.9). At E = 1 the first term
// left out is below 2^-56 of either sum.
inline constexpr double KEPLER_SERIES_LIMIT = 1.0;
inline constexpr std::size_t KEPLER_SERIES_TERMS = 10;

// Coefficients (-1)^k / (2k + first)! for k = 0 .. KEPLER_SERIES_TERMS - 1.
constexpr std::array<double, KEPLER_SERIES_TERMS> inverse_factorial_series(int first) noexcept {
    std::array<double, KEPLER_SERIES_TERMS> c{};
    double factorial = 1.0;
    for (int n = 2; n < first; ++n) factorial *= n;
    int n = first;
    for (std::size_t k = 0; k < KEPLER_SERIES_TERMS; ++k) {
        factorial *= n;
        if (k > 0) factorial *= n - 1;
        c[k] = (k % 2 == 0 ? 1.0 : -1.0) / factorial;
        n += 2;
    }
    return c;
}
inline constexpr std::array<double, KEPLER_SERIES_TERMS> SINE_REMAINDER =
    inverse_factorial_series(3);
inline constexpr std::array<double, KEPLER_SERIES_TERMS> COSINE_REMAINDER =
    inverse_factorial_series(2);

// Sum of c[k] x^k by Horner's rule, highest power first.
constexpr double horner(const std::array<double, KEPLER_SERIES_TERMS>& c, double x) noexcept {
    double sum = 0.0;
    for (std::size_t k = KEPLER_SERIES_TERMS; k-- > 0;) sum = sum * x + c[k];
    return sum;
}

// The safeguard against the unforeseen: no e and M have been seen to need more than 4
// steps (positions.hpp gives the measurement).
inline constexpr int KEPLER_MAX_STEPS = 100;

// Bound on the rounding noise of the residual, in units of epsilon times the size of its
// terms: f' E for E itself, a double (at the double nearest the root f can be as large
// as f' times half a unit of E), M, and e d (the series to about 2 units of d, by
// subtraction to about 1.5 units of E) or e sin E, each rounded once or a few times.
inline constexpr double KEPLER_NOISE_UNITS = 4.0;

// Below this M (radians) E is so small that the equation is linear to far beyond double
// precision; with e < 1/2 the rounding of q then costs less than a unit of E only when E
// is subnormal or nearly so.
inline constexpr double KEPLER_TINY = 0x1p-1000;

struct kepler_solution {
    double E;   // eccentric anomaly (radians, in [0, pi])
    int steps;  // evaluations of the residual
};

// Solves E - e sin E = M.
// Given:    M   mean anomaly (radians, 0 <= M <= pi)
//           e   eccentricity (0 <= e < 1)
// Returned: E (radians, in [0, pi]) and the number of evaluations of the residual
inline kepler_solution solve_kepler(double M, double e) noexcept {
    constexpr double PI = std::numbers::pi;
    constexpr double EPS = std::numeric_limits<double>::epsilon();
    const double q = 1.0 - e;  // exact for e >= 1/2, where it matters

    // When e (E - sin E) <= e E^3 / 6 stays below an eighth of the rounding of q E, the
    // root is M / q to within that: the only way to keep full precision where q E is
    // subnormal. With e >= 1/2, q is exact and the quotient correctly rounded.
    const double linear = M / q;
    if ((e >= 0.5 || M < KEPLER_TINY) && e * linear * linear <= 0.75 * EPS * q) return {linear, 0};

    // f is increasing (f' >= q > 0) and convex on [0, pi]; f(M) = -e sin M <= 0, and
    // f(M / q) = e d >= 0 (M / q widened for its roundings), f(M + e) >= 0 and
    // f(pi) = pi - M >= 0 bound it above.
    double lo = M;
    double hi = std::min({linear * (1.0 + 4.0 * EPS), M + e, PI});
    bool hi_tried = false;

    // Starting value of Mikkola (1987): with s close to sin(E/3), the equation becomes the
    // cubic (4e + 1/2) s^3 + 3 q s = M, whose one real root is taken in the form
    // 2 beta / (w^2 + alpha + alpha^2 / w^2), free of cancellation, then corrected by a
    // fifth-power term. Its error was at most 0.0036 rad, and 0.0016 of E, at 2 million
    // pairs of e and M.
    const double alpha = q / (4.0 * e + 0.5);
    const double beta = 0.5 * M / (4.0 * e + 0.5);
    const double w = std::cbrt(beta + std::sqrt(beta * beta + alpha * alpha * alpha));
    const double w2 = w * w;
    double s = 2.0 * beta / (w2 + alpha + alpha * (alpha / w2));
    s -= 0.078 * (s * s) * (s * s) * s / (1.0 + e);
    double E = std::clamp(M + e * s * (3.0 - 4.0 * s * s), lo, hi);

    int step = 0;
    while (step < KEPLER_MAX_STEPS) {
        ++step;
        double f;
        double slope;  // f'
        double noise;  // bound on the rounding error of f
        if (e < 0.5) {
            // E <= min(M / q, M + e) <= 2 M, so E - M is exact, and the products with e
            // carry no cancellation: the error is that of e sin E.
            const double sin_e = std::sin(E);
            f = (E - M) - e * sin_e;
            slope = 1.0 - e * std::cos(E);
            noise = KEPLER_NOISE_UNITS * EPS * (e * sin_e + slope * E);
        } else {
            double d;
            double g;
            double d_scale;  // the size that the rounding of d goes with
            if (E < KEPLER_SERIES_LIMIT) {
                const double x = E * E;
                d = E * x * horner(SINE_REMAINDER, x);
                g = x * horner(COSINE_REMAINDER, x);
                d_scale = d;
            } else {
                d = E - std::sin(E);
                g = 1.0 - std::cos(E);
                d_scale = E;
            }
            f = (q * E - M) + e * d;
            slope = q + e * g;
            noise = KEPLER_NOISE_UNITS * EPS * (slope * E + M + e * d_scale);
        }
        if (f < 0.0) {
            lo = E;
        } else {
            hi = E;
            hi_tried = true;
        }
        double next = E - f / slope;
        // Once the residual is rounding noise, one more step takes E to where that noise
        // leaves it, and no further step can tell better.
        const bool last = std::fabs(f) <= noise;
        if (!(next >= lo && next <= hi)) {
            // A step from below the root overshoots it (f is convex); past a bound not yet
            // tried, that bound is the better guess, from where the steps descend.
            next = last ? E : next > hi && !hi_tried ? hi : 0.5 * (lo + hi);
        }
        if (last || next == E) return {next, step};
        E = next;
    }
    return {E, step};
}

}  // namespace mars_orbit::detail
