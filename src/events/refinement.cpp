// The refinements of a bracket of the events: Brent's method on the quantity the samples
// bracket (find_zero), secant steps on the apparent places from the model's instant, and
// brackets looked for on the apparent places where those fail; and the numerical rate of
// a quantity, whose zero an extremum is.
#include <cmath>

#include "event_search.hpp"
#include "root_finding.hpp"

namespace mars_orbit::event_search {

namespace {

// The refinement of a bracket: Brent's method to the resolution (days), or four units in
// the last place of the date where that is coarser, in at most 200 evaluations (a
// bisection each would halve a bracket of 1e300 days to below the tolerance well within
// them).
constexpr double REFINE_ULPS = 4.0;
constexpr int REFINE_EVALUATIONS = 200;

// How far (days) polishing may move an instant from where the model put it before the
// search on the apparent places is taken as failed and made by bisection instead, in
// brackets that widen from an hour to two thirds of it: the model puts the instants of
// the sky within 0.0021 day of their places over 1900-2100 and 0.02 day over 1000-3000,
// and farther where eraPlan94 and eraEpv00 part.
constexpr double POLISH_REACH = 1.0;

}  // namespace

// Returns the zero of f in [a, b], where f(a) = fa and f(b) = fb have opposite signs (or
// one is zero), to the resolution (a millisecond unless told otherwise): find_zero by
// Brent's method. Where slope is given, it is set to f's slope across the last bracket
// (per day), or NaN where there was none.
double refine(function_of_time f, double a, double b, double fa, double fb, double resolution,
              double* slope) {
    return find_zero(f, a, b, fa, fb,
                     {zero_method::brent, resolution, REFINE_ULPS, 0.0, REFINE_EVALUATIONS}, slope);
}

// Returns the zero of g near t0, where the model puts it, by secant steps on g from t0
// (the first with the model's slope): the instant to a millisecond, or as near as the
// rounding of g lets it be found (a step that no longer brings g closer to 0 ends the
// search, with the closest instant), or NaN where g has no zero within POLISH_REACH of
// t0. At most 12 evaluations of g; then, or if a step leaves the reach, a bracket of the
// zero is looked for within the reach and refined by Brent's method.
double polish(function_of_time g, double t0, double slope) {
    const double start = t0;
    double g0 = g(t0);
    if (std::isnan(g0)) return NOT_A_NUMBER;
    if (g0 == 0.0) return t0;
    double t1 = t0 - g0 / slope;
    for (int step = 0; step < 12 && std::fabs(t1 - start) <= POLISH_REACH; ++step) {
        // A step below a tenth of the resolution: the zero lies within it of t0, which is
        // the instant, and whose places, just evaluated, give the event's value. (Within
        // the resolution itself, two searches sampled at other instants could part by
        // twice that.)
        if (std::fabs(t1 - t0) <= zero_resolution(t1, 0.1 * MILLISECOND, REFINE_ULPS)) return t0;
        const double g1 = g(t1);
        if (std::isnan(g1)) break;
        if (g1 == 0.0) return t1;
        // Near the zero g is its own rounding: what no longer shrinks is noise.
        if (step > 0 && std::fabs(g1) >= std::fabs(g0)) return t0;
        const double secant = (g1 - g0) / (t1 - t0);
        if (!(secant != 0.0) || !std::isfinite(secant)) break;
        t0 = t1;
        g0 = g1;
        t1 = t1 - g1 / secant;
    }
    // By bisection: the zero within the reach of the start, in brackets that widen from an
    // hour.
    for (int doubling = 0; doubling < 5; ++doubling) {
        const double width = POLISH_REACH / 24.0 * static_cast<double>(1 << doubling);
        const double a = start - width;
        const double b = start + width;
        const double ga = g(a);
        const double gb = g(b);
        if ((ga <= 0.0 && gb >= 0.0) || (ga >= 0.0 && gb <= 0.0)) return refine(g, a, b, ga, gb);
    }
    return NOT_A_NUMBER;
}

// Returns the zero of g, passed in the kind's direction, within [a, b] widened by up to
// two steps on either side, refined by Brent's method; NaN where g passes none there. For
// where the model and the apparent places part by more than polishing mends: far from
// J2000, where eraPlan94 and eraEpv00 differ by a degree.
double bracket_on_defining(function_of_time g, int direction, bool angle, double a, double b,
                           double step) {
    for (int widen = 0; widen <= 2; ++widen) {
        const double lo = a - widen * step;
        const double hi = b + widen * step;
        const double glo = g(lo);
        const double ghi = g(hi);
        const bool passes = direction > 0 ? (glo < 0.0 && ghi >= 0.0) : (glo > 0.0 && ghi <= 0.0);
        if (passes && !(angle && std::fabs(ghi - glo) > 180.0)) return refine(g, lo, hi, glo, ghi);
    }
    return NOT_A_NUMBER;
}

// Returns the rate (per day) of f at jd, an angle (degrees) when angle is true: the
// central difference over +-step (days).
double rate(function_of_time f, double jd, bool angle, double step) {
    const double change = f(jd + step) - f(jd - step);
    return (angle ? signed_angle(change) : change) / (2.0 * step);
}

}  // namespace mars_orbit::event_search
