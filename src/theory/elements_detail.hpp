// Inside views of the Mars theory for its tests and benchmarks: the element computation
// with the general table loop, and the arguments of the math-library calls of a date.
// Not part of the installed interface.
#pragma once

#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::detail {

// The six element variables of one date, after the secular polynomials.
struct element_variables {
    double a;       // semimajor axis (AU)
    double lambda;  // mean longitude (radians, not reduced)
    double k, h;    // e cos(varpi), e sin(varpi)
    double q, p;    // sin(i/2) cos(Omega), sin(i/2) sin(Omega)
};

// The same as mars_elements(out, jd), with both term tables summed by the general loop
// sum_series into the per-thread sums: the plain evaluation order, against which the
// compile-time expanded tables of mars_elements are checked. Results are bit-identical.
void mars_elements_plain(orbital_elements& out, double jd);

// The arguments of every math-library call that mars_elements makes for one date.
struct math_arguments {
    double longitudes[6];   // L_Me, L_Ve, L_Ea, L_Ma, L_Ju, L_Sa (radians): a sin and a cos each
    double sqrt_of[3];      // q^2 + p^2, k^2 + h^2, GM / a^3
    double asin_of;         // sqrt(q^2 + p^2)
    double atan2_of[2][2];  // (p, q) for the node, (h, k) for the perihelion
};

// Fills args with the arguments of the math-library calls of mars_elements at the Julian
// date jd, computed as mars_elements computes them.
void math_call_arguments(math_arguments& args, double jd);

}  // namespace mars_orbit::detail
