// The state of Mars (heliocentric position and velocity) from the theory, and the
// osculating orbit of a state: the two-body ellipse that passes through the position with
// the velocity at the date. Frame of every result: heliocentric, ecliptic and mean equinox
// J2000.0 of VSOP87.
#pragma once

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// A heliocentric state: position (AU) and velocity (AU per day), ecliptic and equinox
// J2000.0 (x towards the equinox, z towards the north ecliptic pole).
struct state_vector {
    double x, y, z;     // AU
    double vx, vy, vz;  // AU/day
};

// The osculating elements of a state. Angles in degrees.
struct osculating_orbit {
    double semimajor_axis;  // a (AU), from the energy: 1 / (2 / r - v^2 / GM)
    double eccentricity;    // e
    double inclination;     // i (degrees, [0, 180]), to the ecliptic of J2000.0
    double node;            // longitude of the ascending node (degrees, [0, 360))
    double arg_perihelion;  // argument of perihelion (degrees, [0, 360))
    double mean_anomaly;    // M (degrees, [0, 360))
    double period;          // 2 pi sqrt(a^3 / GM) (days)
};

// The mass parameter of the Sun and Mars together, GM = k^2 (1 + m), in AU^3/day^2: the
// Gaussian gravitational constant k = 0.01720209895 (IAU 1976 System of Astronomical
// Constants) and Mars's mass m = 1 / 3098703.59 of the Sun's (IAU 2009 System of
// Astronomical Constants, Luzum et al. 2011, Celest. Mech. Dyn. Astr. 110, 293).
inline constexpr double mars_heliocentric_gm =
    0.01720209895 * 0.01720209895 * (1.0 + 1.0 / 3098703.59);

// Fills out with the heliocentric state of Mars at the Julian date jd (TT).
// Given:    jd    Julian date (days, dynamical time TT/TDB)
// Returned: out   x, y, z (AU) as mars_position's rectangular coordinates
//                 (heliocentric_rectangular of mars_elements), vx, vy, vz (AU/day), the
//                 derivative of that position with respect to time; ecliptic and equinox
//                 J2000.0
// Notes:
//  1. The velocity is the analytic derivative of the theory's position: each term of the
//     series differentiated (the secular polynomials, the periodic terms by their
//     arguments' rates, the Poisson terms' factor), carried through the conversion to
//     elements, Kepler's equation and the rotation to the ecliptic by the chain rule.
//     It agrees with a fourth-order central difference of the position within what that
//     can tell: 1e-12 AU/day over 1900-2100, 2e-11 over -2000..6000, the rounding of the
//     position over the step (tests/state_test.cpp). Against the velocity of the full
//     VSOP87B series it differs by up to 2.5e-7 AU/day over 1900-2100 and 1e-6 over
//     1000-3000 (the speed is 0.0127 to 0.0153 AU/day): the theory's own error, which the
//     Keplerian velocity of its elements shares (1.5e-7 and 9e-7); doc/theory.md, State
//     and osculating elements.
//  2. Geometric: no light time or aberration. NaN where the position is NaN (see
//     mars_position). No state: calls on different threads may overlap.
// References: those of mars_elements and heliocentric_rectangular.
// Accuracy: tests/state_test.cpp (against the numerical derivative), tests/state_check.py
//  (against VSOP87B's velocity, npm astronomia); doc/theory.md.
MARS_ORBIT_API void mars_state(state_vector& out, double jd) noexcept;

// Fills out with the osculating elements of the heliocentric state s for the mass
// parameter gm.
// Given:    s     heliocentric position (AU) and velocity (AU/day), any frame: the angles
//                 are those of its axes (the ecliptic and equinox of the state)
//           gm    mass parameter of the central body and the orbiting one (AU^3/day^2),
//                 for Mars mars_heliocentric_gm
// Returned: out   every field written: the two-body elements whose ellipse passes
//                 through the position with the velocity
// Notes:
//  1. Two-body relations (e.g. Danby, Fundamentals of Celestial Mechanics, 2nd ed.,
//     1988, 6.2): h = r x v; i from h; the node from the line h x z; e from the
//     Laplace-Runge-Lenz vector v x h / gm - r / |r|; a from the energy; the eccentric
//     anomaly from e cos E = 1 - r / a, e sin E = (r . v) / sqrt(gm a); M = E - e sin E;
//     the argument of perihelion = the argument of latitude less the true anomaly.
//  2. A state that is not an ellipse (e >= 1, or a not positive), or that has a NaN or
//     infinite coordinate, or a gm not positive, gives NaN in every field. In the plane
//     of the ecliptic (i = 0) the node is taken as 0; on a circle (e = 0) the perihelion
//     is at the node. Neither happens for Mars.
//  3. No state: calls on different threads may overlap.
// References: Danby 1988 (above); Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 30.
// Accuracy: tests/state_test.cpp: the elements of the state of four Keplerian orbits
//  (e up to 0.9, i up to 120 degrees) give back the orbits' own within 1e-13 in a and e,
//  1e-11 degrees in i and the node, 1e-10 in the other angles; tests/state_check.py,
//  against the same relations in NumPy.
MARS_ORBIT_API void osculating_elements(osculating_orbit& out, const state_vector& s,
                                        double gm) noexcept;

}  // namespace mars_orbit
