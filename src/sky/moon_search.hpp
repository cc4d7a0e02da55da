// The Moon's apparent place for the search of its conjunctions with Mars (src/events): the
// places of many instants a few minutes apart from one evaluation of eraMoon98. Not part
// of the installed interface.
#pragma once

#include "mars_orbit/moon.hpp"

namespace mars_orbit {

// The Moon's geometric geocentric position and velocity at one instant, as eraMoon98
// gives them.
struct moon_state {
    double jd_tt;     // the instant (Julian date, TT), or NaN
    double pv[2][3];  // position (AU) and velocity (AU/day), GCRS
};

// Fills out with eraMoon98's Moon at the Julian date jd_tt (TT, taken as TDB).
// Given:    jd_tt  the instant
// Returned: out    jd_tt and pv; NaN in pv for a date that is not finite or is beyond
//                  sky_date_limit from J2000
// Notes: no state: calls on different threads may overlap.
void moon_state_at(moon_state& out, double jd_tt) noexcept;

// Fills moon and mars as moon_and_mars_apparent does at jd_tt, the Moon's geometric
// position and velocity taken from the state s of an instant within MOON_STATE_REACH.
// Given:    jd_tt  Julian date (TT, taken as TDB)
//           s      moon_state_at's Moon at an instant near jd_tt
// Returned: moon   as moon_apparent
//           mars   as mars_sky
// Notes:
//  1. The Moon is moved from s by its velocity, the acceleration of the Earth's and the
//     Moon's attraction and of the Sun's tide (its pull on the Moon less its pull on the
//     Earth, from the Sun's place at jd_tt) and the rate of the first: over
//     MOON_STATE_REACH, within 0.007 mas of moon_apparent's direction and 1 mm of its
//     distance over 1000-3000 (tests/moon_test.cpp, MovedMoonIsEraMoon98s: 2000 dates).
//     eraMoon98's velocity leaves out the turning of the ecliptic and equinox of date its
//     series are on (0.3 m/s, 0.07 mas over the reach): it is added. At s's own instant
//     the Moon is s's, so that the places are moon_and_mars_apparent's to the bit. The
//     rest of the chain is moon_apparent's; Mars is mars_sky's to the bit.
//  2. Nothing is checked of s: a state far from jd_tt gives a wrong place, not an error.
//     No state is kept: calls on different threads may overlap.
// References: those of moon_apparent and mars_sky.
void moon_and_mars_apparent_from(moon_place& moon, sky_place& mars, double jd_tt,
                                 const moon_state& s) noexcept;

// How far (days) moon_and_mars_apparent_from takes the Moon from its state: 1/2048 day
// (42 s), the half of a grid of 1/1024 day.
inline constexpr double MOON_STATE_REACH = 1.0 / 2048.0;

}  // namespace mars_orbit
