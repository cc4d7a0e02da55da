// Inside views of the Mars theory for its tests and benchmarks: the element computation
// with the general table loop, each width of the batch computation, and the arguments of
// the math-library calls of a date. Not part of the installed interface.
#pragma once

#include <span>

#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::detail {

// The six element variables of one date, after the secular polynomials; V is double, or
// the lanes of several dates side by side.
template <typename V>
struct element_variables_of {
    V a;       // semimajor axis (AU)
    V lambda;  // mean longitude (radians, not reduced)
    V k, h;    // e cos(varpi), e sin(varpi)
    V q, p;    // sin(i/2) cos(Omega), sin(i/2) sin(Omega)
};

using element_variables = element_variables_of<double>;

// The same as mars_elements(out, jd), with both term tables summed by the general loop
// sum_series into the per-thread sums: the plain evaluation order, against which the
// compile-time expanded tables of mars_elements are checked. Results are bit-identical.
// Leaves the date's multiple tables and table sums in the per-thread storage of the engine.
void mars_elements_plain(orbital_elements& out, double jd) noexcept;

// The element variables of the Julian date jd as mars_elements computes them (working
// tables local to the call), and as mars_elements_plain does (the per-thread tables).
void element_variables_fast(element_variables& v, double jd) noexcept;
void element_variables_plain(element_variables& v, double jd) noexcept;

// Gives v, the element variables of the Julian date jd as element_variables_fast gives
// them, and rate, their derivatives with respect to time (per day: AU/day for a,
// radians/day for lambda, per day for k, h, q and p): the derivative of every term, the
// secular polynomials' and the periodic terms' (theta' (S cos theta - C sin theta)), and
// of the Poisson terms' factor (T + 0.05). Uses the per-thread multiple tables and sums.
void element_variables_with_rates(element_variables& v, element_variables& rate,
                                  double jd) noexcept;

// The batch computation at one width, for any number of dates, as mars_elements_many
// (out[i] for jd[i], i below the smaller size): two dates at a time in the baseline
// instruction set, and four at a time with AVX2. mars_elements_lanes4 may be called only
// where lanes4_available() is true; it then runs the dates left over from the groups of
// four two by two and one by one.
void mars_elements_lanes2(std::span<orbital_elements> out, std::span<const double> jd) noexcept;
void mars_elements_lanes4(std::span<orbital_elements> out, std::span<const double> jd) noexcept;

// reduce_degrees on each of two or four angles x (degrees) in place, as the batch
// computation reduces its dates' angles side by side. The four-angle form has the
// condition of mars_elements_lanes4.
void reduce_degrees_lanes2(double (&x)[2]) noexcept;
void reduce_degrees_lanes4(double (&x)[4]) noexcept;

// True when this build has the four-date path and the processor can run it (x86-64 with
// AVX2, built by g++ or clang). Settled when the library is loaded.
bool lanes4_available() noexcept;

// The arguments of every math-library call that mars_elements makes for one date.
struct math_arguments {
    double longitudes[6];   // L_Me, L_Ve, L_Ea, L_Ma, L_Ju, L_Sa (radians): a sin and a cos each
    double sqrt_of[3];      // q^2 + p^2, k^2 + h^2, GM / a^3
    double asin_of;         // sqrt(q^2 + p^2)
    double atan2_of[2][2];  // (p, q) for the node, (h, k) for the perihelion
};

// Fills args with the arguments of the math-library calls of mars_elements at the Julian
// date jd, computed as mars_elements computes them.
void math_call_arguments(math_arguments& args, double jd) noexcept;

}  // namespace mars_orbit::detail
