// The orientation of the Earth's axes for the sky's places at one date: IAU 2006 precession
// and the largest terms of the IAU 2000A nutation, at a few percent of the cost of ERFA's
// full eraPn06a and eraS06. Not part of the installed interface.
//
// Accuracy against eraPn06a and eraS06 (tests/orientation_test.cpp: 10 000 dates in each
// span and the dates where a scan every 0.1 day found each difference largest): the
// matrix within 2.11 mas of eraPn06a's over 1900-2100 and 2.33 mas over 1000-3000 (the
// 578 smaller luni-solar terms and the planetary nutation left out), the true obliquity
// within 1.10 and 1.18 mas, the equation of the origins within 1.94 and 4.49 mas (nearly
// all of it the nutation in longitude, which moves the equinox, and with it the right
// ascensions of date, alike).
#pragma once

#include "earth.hpp"

namespace mars_orbit::detail {

// Gives the nutation at t (Julian centuries of TT from J2000.0): dpsi and deps (radians),
// the 100 largest luni-solar terms of IAU 2000A, adjusted to IAU 2006 as eraNut06a.
void truncated_nutation(double& dpsi, double& deps, double t) noexcept;

// Gives npb, the bias-precession-nutation matrix (GCRS to the true equator and equinox of
// date), the true obliquity and the equation of the origins (ERA - GAST) (radians) at d
// days from J2000.0 (TT): IAU 2006 precession (eraPfw06, eraFw2m) with truncated_nutation,
// and the CIO locator s of IAU 2006 (eraS06's series) to its largest terms.
void orientation_of_date(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                         double d) noexcept;

// The same with the precession of d given (earth.hpp): the matrix is R1(-(obliquity +
// deps)) R3(-dpsi) times its rotation, eraFw2m's with the nutation added to psi and to the
// obliquity, in two rotations where eraFw2m takes four.
void orientation_of_date(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                         double d, const ecliptic_of_date& e) noexcept;

}  // namespace mars_orbit::detail
