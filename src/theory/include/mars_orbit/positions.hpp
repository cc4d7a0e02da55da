// Heliocentric positions from orbital elements: Kepler's equation, the rectangular
// coordinates in the orbit's frame rotated into the ecliptic, and their spherical form.
// Frame of every result: heliocentric, ecliptic and mean equinox J2000.0.
#pragma once

#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit {

// Heliocentric rectangular coordinates (AU), ecliptic and equinox J2000.0: x towards the
// equinox, y 90 degrees further along the ecliptic, z towards the north ecliptic pole.
struct rectangular_position {
    double x;  // AU
    double y;  // AU
    double z;  // AU
};

// Heliocentric spherical coordinates, ecliptic and equinox J2000.0.
struct spherical_position {
    double longitude;  // ecliptic longitude (degrees, [0, 360))
    double latitude;   // ecliptic latitude (degrees, [-90, 90])
    double radius;     // distance from the Sun (AU)
};

// Solves Kepler's equation E - e sin E = M for the eccentric anomaly E.
// Given:    mean_anomaly   M (degrees, any finite value)
//           eccentricity   e (0 <= e < 1)
// Returned: E (radians, in [-pi, pi]: the same turn as M reduced to [-180, 180] degrees)
// Notes:
//  1. E is found to full double precision for every e below 1 and every M, down to the
//     smallest subnormal: against the root computed in 113-bit arithmetic, at 8 million
//     pairs with e up to 1 - 2^-53 and M from 1e-323 rad to pi (x86-64, glibc's sin and
//     cos), E was within 1.73 units in its last place (99.6% of them within one unit;
//     half a unit is the rounding itself), after at most 4 evaluations of Kepler's
//     equation (at most 3 for Mars's e).
//     Near e = 1 and M = 0 the equation is solved as (1 - e) E + e (E - sin E) = M, with
//     E - sin E by its series, from a cube-root starting value; Newton steps are kept
//     inside a bracket of the root and stop when the residual is rounding noise.
//  2. M is reduced exactly to [-180, 180] degrees before the solution.
//  3. Not validated, but harmless: a NaN or infinite M, or an e that is NaN, negative or
//     not below 1, gives NaN. The call never loops without bound.
//  4. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., Willmann-Bell, ch. 30 (Kepler's
//  equation).
// Accuracy: tests/kepler_test.cpp (the 8 million pairs of note 1, against the 113-bit
//  root) and tests/positions_test.cpp (EccentricAnomaly).
MARS_ORBIT_API double eccentric_anomaly(double mean_anomaly, double eccentricity) noexcept;

// Heliocentric rectangular position of the body described by the elements.
// Given:    elements   a record from mars_elements (or any elliptic elements in its units);
//                      only node, inclination, arg_perihelion (degrees), semimajor_axis (AU),
//                      eccentricity and mean_anomaly (degrees) are used
// Returned: out        x, y, z (AU), ecliptic and equinox J2000.0
// Notes:
//  1. The elements are taken as exact Keplerian elements for their epoch; no light time,
//     aberration or other correction is applied. The frame is the frame of the elements.
//  2. If any of the six elements used is NaN or infinite, or the eccentricity is negative
//     or not below 1, every coordinate is NaN.
//  3. For the elements of mars_elements, the positions differ from the VSOP87B ephemeris
//     by at most 2.8" in longitude, 0.52" in latitude and 890 km in radius at 256 dates
//     of 1900-2100, and 13", 0.68" and 1990 km at 400 dates of 1000-3000; allow about
//     3", 0.6", 1400 km and 16", 0.9", 2600 km for any date of those spans (README,
//     Accuracy).
//  4. The semimajor axis is not checked for its sign: a zero or negative one gives the
//     point at that signed distance, not NaN.
//  5. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 33 (elliptic motion): the
//  position in the orbit's plane turned by Rz(-Omega) Rx(-i) Rz(-omega).
// Accuracy: tests/vsop87b_test.cpp measures the figures of note 3 and fails beyond them
//  by about a quarter (README, Accuracy); the geometry, tests/positions_test.cpp
//  (HeliocentricRectangular).
MARS_ORBIT_API void heliocentric_rectangular(rectangular_position& out,
                                             const orbital_elements& elements) noexcept;

// Spherical form of a heliocentric rectangular position.
// Given:    position   x, y, z (AU)
// Returned: out        longitude (degrees, [0, 360)), latitude (degrees, [-90, 90]),
//                      radius (AU, >= 0)
// Notes:
//  1. At the origin the longitude and latitude are 0. On the ecliptic poles the longitude
//     is 0. A NaN coordinate, whatever the others (infinities too), gives NaN in all three.
//  2. Infinite coordinates without a NaN give an infinite radius and the direction atan2
//     gives them. Any frame: the angles are those of the axes given.
//  3. No state: calls on different threads may overlap.
// References: none.
// Accuracy: within a few units in the last place (atan2, hypot); tests/positions_test.cpp,
//  HeliocentricSpherical.
MARS_ORBIT_API void heliocentric_spherical(spherical_position& out,
                                           const rectangular_position& position) noexcept;

// Heliocentric spherical position of Mars at a Julian date: mars_elements, then
// heliocentric_rectangular and heliocentric_spherical.
// Given:    jd    Julian date (days, dynamical time TT/TDB)
// Returned: out   longitude (degrees, [0, 360)), latitude (degrees), radius (AU)
// Notes:
//  1. jd is not validated. The results are NaN where the elements have no real value
//     (see mars_elements) and where the eccentricity reaches 1, from about 52 Julian
//     millennia away from J2000.
//  2. Geometric: no light time or aberration. No state: calls on different threads may
//     overlap.
// References: those of mars_elements and heliocentric_rectangular.
// Accuracy: tests/vsop87b_test.cpp, against the full VSOP87B series (README, Accuracy);
//  tests/positions_test.cpp, MarsPosition.
MARS_ORBIT_API void mars_position(spherical_position& out, double jd) noexcept;

}  // namespace mars_orbit
