// The geocentric state of Mars in the ICRS: its position and velocity from the Earth's
// centre, geometric, from the theory's heliocentric state and the sky's Earth.
#pragma once

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// Fills position (AU) and velocity (AU/day) with Mars's geocentric state at the Julian date
// jd_tt, ICRS axes; returns true where the Earth is outside 1900-2100 (as
// sky_place::earth_outside_span).
// Given:    jd_tt     Julian date (TT, taken as TDB)
// Returned: position  Mars less the Earth's centre at jd_tt (AU): geometric, no light time,
//                     aberration or deflection (a Horizons vector table's "geometric
//                     states", with the ICRF and the Earth's centre)
//           velocity  its derivative (AU/day)
// Notes:
//  1. Mars is the theory's heliocentric state (mars_state) turned from the ecliptic and
//     equinox J2000.0 of VSOP87 to the equator by Bretagnon & Francou's rotation
//     (VSOP87_TO_FK5), taken as ICRS as the sky's places take it (the two frames part by
//     some 0.02"); the Earth is the sky's heliocentric Earth (eraEpv00, or its tables over
//     1000-3000: against eraEpv00's, tests/state_check.py finds the state within 0.33 km
//     and 30 mm/s over 1900-2100, 3.4 km and 25 mm/s over 1000-3000).
//  2. A date that is not finite gives NaN in both and returns false; one beyond
//     sky_date_limit from J2000 NaN in both and returns true, as mars_sky.
//  3. No state: calls on different threads may overlap.
// References: Bretagnon, P. & Francou, G. 1988, A&A 202, 309 (the rotation); ERFA's
//  eraEpv00 (the Earth); mars_state.
// Accuracy: the theory's position and velocity (doc/theory.md, State and osculating
//  elements) and the Earth's (note 1, tests/state_check.py).
MARS_ORBIT_API bool mars_geocentric_state(double position[3], double velocity[3],
                                          double jd_tt) noexcept;

}  // namespace mars_orbit
