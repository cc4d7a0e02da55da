// The rotation of Mars: the IAU model of its north pole and prime meridian, one definition
// for time on Mars (the theory) and the physical ephemeris (src/observer). Internal: the
// layers above the theory reach it through their private include of src/theory/shared.
#pragma once

namespace mars_orbit {

// Mars's north pole and prime meridian, IAU Working Group on Cartographic Coordinates and
// Rotational Elements, 2009 report (Archinal, B. A. et al. 2011, Celest. Mech. Dyn.
// Astron. 109, 101, Table 1):
//   alpha0 = 317.68143 - 0.1061 T,  delta0 = 52.88650 - 0.0609 T  (degrees, ICRF equator),
//   W      = 176.630 + 350.89198226 d                              (degrees),
// T in Julian centuries and d in days of TDB from J2000.0, both at the time the light
// left Mars. W is the angle along Mars's equator, eastward, from the ascending node of
// that equator on the ICRF equator (right ascension alpha0 + 90 degrees) to the prime
// meridian (the crater Airy-0).
inline constexpr double MARS_POLE_RIGHT_ASCENSION = 317.68143;
inline constexpr double MARS_POLE_RIGHT_ASCENSION_RATE = -0.1061;  // degrees a Julian century
inline constexpr double MARS_POLE_DECLINATION = 52.88650;
inline constexpr double MARS_POLE_DECLINATION_RATE = -0.0609;  // degrees a Julian century
inline constexpr double MARS_PRIME_MERIDIAN = 176.630;
inline constexpr double MARS_ROTATION_RATE = 350.89198226;  // degrees a day

}  // namespace mars_orbit
