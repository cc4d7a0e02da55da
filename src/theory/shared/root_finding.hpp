// The zero of a function of one variable within a bracket: the one root finder of the
// theory's time scales (UT from TT), of the seasons of Mars (the passage of Ls) and of the
// events. Header only: the layers above the theory reach it through their private include
// of src/theory/shared.
//
// Notation: f the function, x its variable (a Julian date, days, for every user today);
// [a, b] the bracket, f(a) and f(b) of opposite signs or one of them zero.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants.hpp"

namespace mars_orbit {

// How a bracket narrows from one evaluation to the next. The two give the same zero to
// the resolution; each keeps the instants of its users to the bit, the evaluations being
// those the users always made.
enum class zero_method : unsigned char {
    // Brent's method (Brent 1973, Algorithms for Minimization without Derivatives, ch. 4):
    // inverse quadratic interpolation or a secant step, a bisection whenever they would not
    // shrink the bracket enough; the answer is the best estimate, the end where |f| is
    // least. The events and the seasons.
    brent,
    // Regula falsi, Illinois variant (an end kept twice has its value halved), with a
    // bisection whenever two steps have not halved the bracket; the answer is the end of
    // the last bracket where |f| is least. UT from TT, whose last bit it sets.
    illinois,
};

// What a search is asked: its method, the width of bracket where it ends, and how many
// evaluations it may make.
struct zero_rule {
    zero_method method;
    // The search ends when the bracket is within the larger of resolution (units of x) and
    // ulps units of the last place of x, of magnitude at least least_magnitude (for brent
    // x is the best estimate, for illinois the end of larger magnitude).
    double resolution;
    double ulps;
    double least_magnitude;
    // Most evaluations of f in the narrowing (those of the bracket's ends not counted);
    // the answer is then the best the search has.
    int most_evaluations;
};

// Returns the finest width (units of x) worth narrowing to at x: resolution, or ulps units
// of the last place of x (x of magnitude at least least_magnitude) where that is coarser.
inline double zero_resolution(double x, double resolution, double ulps,
                              double least_magnitude = 0.0) noexcept {
    return std::max(resolution, ulps * std::numeric_limits<double>::epsilon() *
                                    std::max(least_magnitude, std::fabs(x)));
}

namespace zero_search_detail {

// Brent's method: see zero_method::brent. Where slope is given, it is set to f's slope
// across the last bracket (per unit of x), or NaN where there was none.
template <class F>
double brent(F& f, double a, double b, double fa, double fb, const zero_rule& rule, double* slope) {
    if (slope != nullptr) *slope = NOT_A_NUMBER;
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    double c = a;
    double fc = fa;
    double d = b - a;
    double e = d;
    for (int iteration = 0; iteration < rule.most_evaluations; ++iteration) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolerance =
            0.5 * zero_resolution(b, rule.resolution, rule.ulps, rule.least_magnitude);
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0) {
            if (slope != nullptr && c != b) *slope = (fc - fb) / (c - b);
            return b;
        }
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Interpolation: the secant through a and b, or the inverse quadratic through
            // a, b and c.
            double p = 0.0;
            double q = 0.0;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = f(b);
        if (std::isnan(fb)) return NOT_A_NUMBER;
    }
    return b;
}

// The Illinois regula falsi: see zero_method::illinois. The bracket is [lo, hi], lo < hi,
// f(lo) <= 0 <= f(hi) (f taken with its sign turned where f(a) > 0).
template <class F>
double illinois(F& f, double a, double b, double fa, double fb, const zero_rule& rule) {
    constexpr double INFINITY_ = std::numeric_limits<double>::infinity();
    const bool ordered = a <= b;
    double lo = ordered ? a : b;
    double hi = ordered ? b : a;
    const double sign = (ordered ? fa : fb) <= 0.0 ? 1.0 : -1.0;
    // The ends' residuals (f with the sign above) as the chords take them, halved where an
    // end was kept twice, and as f gives them.
    double g_lo = sign * (ordered ? fa : fb);
    double g_hi = sign * (ordered ? fb : fa);
    double true_lo = g_lo;
    double true_hi = g_hi;
    int stale_side = 0;  // +1 if hi was kept last time, -1 if lo was
    double width_two_steps_ago = INFINITY_;
    for (int i = 0; i < rule.most_evaluations && g_lo != 0.0 && g_hi != 0.0; ++i) {
        const double width = hi - lo;
        const double magnitude = std::fmax(std::fabs(lo), std::fabs(hi));
        if (width <= zero_resolution(magnitude, rule.resolution, rule.ulps, rule.least_magnitude))
            break;
        double next = lo - g_lo * (width / (g_hi - g_lo));
        if (i % 2 == 0) {
            if (width > 0.5 * width_two_steps_ago) next = lo + 0.5 * width;
            width_two_steps_ago = width;
        }
        if (!(next > lo && next < hi)) next = lo + 0.5 * width;
        if (next <= lo || next >= hi) break;  // lo and hi are neighbours
        const double f_next = f(next);
        if (std::isnan(f_next)) return NOT_A_NUMBER;
        const double g_next = sign * f_next;
        if (g_next <= 0.0) {
            lo = next;
            g_lo = g_next;
            true_lo = g_next;
            if (stale_side == 1) g_hi *= 0.5;
            stale_side = 1;
        } else {
            hi = next;
            g_hi = g_next;
            true_hi = g_next;
            if (stale_side == -1) g_lo *= 0.5;
            stale_side = -1;
        }
    }
    // The halving only scales the kept end's residual: the true ones choose.
    return std::fabs(true_lo) <= std::fabs(true_hi) ? lo : hi;
}

}  // namespace zero_search_detail

// Returns a zero of f within [a, b] by the rule's method.
// Given:
//   f      a callable, double (x) -> double
//   a, b   the bracket's ends (either order); fa = f(a), fb = f(b), of opposite signs or
//          one of them zero
//   rule   the method, the resolution and the most evaluations
// Returned (function value):
//   x within the bracket, the zero to within the resolution of the rule (zero_resolution
//   at x): an end where f is zero there; NaN where f gives NaN during the search.
// Returned (argument, brent only):
//   slope  if not nullptr, f's slope across the last bracket (per unit of x), NaN where
//          there was none (an end a zero, or the bracket a point)
// Notes:
//   1. The ends are not checked: with fa and fb of one sign the answer is an end or a
//      point between them, and no zero.
//   2. At most rule.most_evaluations evaluations of f; an illinois search also ends where
//      the bracket's ends are neighbouring doubles.
//   3. The answer depends on the evaluations made, and so on the bracket and the method,
//      in the last places of the resolution; a caller that needs the same instant from
//      every bracket (the seasons) takes it on a grid from there.
// References: Brent 1973, Algorithms for Minimization without Derivatives, ch. 4; Dowell
// and Jarratt 1971, BIT 11, 168 (the Illinois method). The contract is checked by
// tests/root_finding_test.cpp.
template <class F>
double find_zero(F f, double a, double b, double fa, double fb, const zero_rule& rule,
                 double* slope = nullptr) {
    if (rule.method == zero_method::illinois) {
        if (slope != nullptr) *slope = NOT_A_NUMBER;
        return zero_search_detail::illinois(f, a, b, fa, fb, rule);
    }
    return zero_search_detail::brent(f, a, b, fa, fb, rule, slope);
}

}  // namespace mars_orbit
