// For the observer: which face Mars shows (its physical ephemeris, as the Astronomical
// Almanac tabulates it), the constellation it is in, how fast its place and distances
// change, and the air a site looks through at it. Computed from the sky library's places
// (mars_orbit/sky.hpp), the theory's positions (mars_orbit/positions.hpp, for the rates) and
// the IAU rotation model of Mars that time on Mars uses (mars_orbit/mars_time.hpp).
//
// Frames and conventions:
//  - Mars's north pole and prime meridian are those of the IAU Working Group on
//    Cartographic Coordinates and Rotational Elements, 2009 report (Archinal et al. 2011):
//    alpha0 = 317.68143 - 0.1061 T, delta0 = 52.88650 - 0.0609 T (ICRF, degrees),
//    W = 176.630 + 350.89198226 d (degrees), T in Julian centuries and d in days of TDB
//    from J2000.0, taken at the time the light left Mars (the date less the light time).
//  - Longitudes on Mars: planetocentric east, [0, 360), as the program's other longitudes
//    on Mars (subsolar_longitude, --mars-longitude), except central_meridian, which is the
//    planetographic (west) longitude observers use: 360 - east, [0, 360). Latitudes are
//    planetocentric.
//  - Position angles are measured on the sky from the north of the true equator of date
//    through east, [0, 360).
//  - Dates are Julian dates in TT, taken as TDB, as in mars_orbit/sky.hpp.
#pragma once

#include "mars_orbit/export.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit {

// Mars's face seen from the centre of the Earth at one date. Angles in degrees.
struct physical_ephemeris {
    double sub_earth_longitude;         // planetocentric east longitude of the sub-Earth
                                        // point, [0, 360)
    double sub_earth_latitude;          // its planetocentric latitude, [-90, 90]
    double central_meridian;            // planetographic west longitude of the same point,
                                        // [0, 360): 360 - sub_earth_longitude
    double north_pole_position_angle;   // of Mars's north pole, [0, 360)
    double bright_limb_position_angle;  // of the midpoint of the bright limb, [0, 360)
    double defect_of_illumination;      // the unlit width of the disc (arcseconds)
    double surface_brightness;          // over the lit disc (magnitudes per square arcsecond)
    int constellation;                  // constellation_index of the astrometric place, or -1
};

// Fills out with Mars's physical ephemeris from its geocentric place at the Julian date
// jd_tt (TT).
// Given:    place  Mars's place at the date (mars_sky, mars_sky_fitted or one of the
//                  *_many calls)
//           jd_tt  the date of the place (Julian date, TT, taken as TDB)
// Returned: out    every field, in the units of physical_ephemeris (NaN where place is
//                  NaN; constellation -1 there)
// Notes:
//  1. The sub-Earth point is the direction from Mars to the Earth, the reverse of Mars's
//     astrometric (light-time corrected) direction, in Mars's body frame of the instant
//     the light left Mars: pole and W at the date less place.light_time. The aberration,
//     left out, would move it by up to 20" of the sky (0.006 degree on Mars).
//  2. The position angles are those of the directions of Mars's pole and of the Sun from
//     Mars, projected on the sky at Mars's apparent place (ra_apparent, dec_apparent). The
//     pole and the Sun are turned from the ICRS to the true equator of date by the IAU
//     2006 precession (eraPfw06, eraFw2m) and the four largest terms of the nutation
//     (Meeus 1998, ch. 22: within 0.5" in longitude and 0.1" in obliquity). The Sun's
//     direction from Mars is the reverse of place.heliocentric, Mars's heliocentric
//     position at the date less the light time.
//  3. defect_of_illumination = (1 - k) d, k the illuminated fraction and d the equatorial
//     angular diameter; surface_brightness = m + 2.5 log10(k pi (d / 2)^2), m the
//     magnitude of place (the lit part of a disc of the equatorial diameter).
//  4. constellation is constellation_index(place.ra, place.dec), from the same unit
//     vector.
//  5. Costs under half a microsecond a date beside the place
//     (bm_physical_and_constellation, bench/README.md): some fifteen sines and cosines and
//     six arctangents.
//  6. No state: calls on different threads may overlap.
// References:
//  Archinal, B. A. et al. 2011, Celest. Mech. Dyn. Astron. 109, 101 (Mars's pole and prime
//  meridian).
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., Willmann-Bell, ch. 22 (nutation),
//  41 (the defect of illumination) and 42 (the ephemeris for physical observations of
//  Mars, the position angles).
//  Wallace, P. T. & Capitaine, N. 2006, Astron. Astrophys. 459, 981 (eraPfw06).
// Accuracy: tests/observer_check.py (CTest observer_independent), the same model with ERFA's
//  whole precession-nutation and Earth, from the program's places every 7.3 days of
//  1900-2100: 8e-10 degree in the sub-Earth point, 0.000054 in the pole's position angle,
//  0.00067 in the bright limb's (phase angles over 5 degrees);
//  tests/observer_test.cpp, PhysicalEphemeris.AgreesWithAstronomyEngineOver1900To2100
//  (astronomy-engine's rotation axis of Mars, its places and its Sun: 0.0072 degree in the
//  sub-Earth point, 0.0032 in the pole's position angle, 0.037 in the bright limb's at
//  phase angles over 5 degrees) and PositionAnglesOnTheTrueEquatorOfDate (the frame against
//  eraPnm06a: 0.00005 degree); doc/observer.md, Accuracy.
MARS_ORBIT_API void mars_physical_from_place(physical_ephemeris& out, const sky_place& place,
                                             double jd_tt) noexcept;

// Fills out with Mars's physical ephemeris at the Julian date jd_tt (TT): mars_sky at
// jd_tt, then mars_physical_from_place.
// Given:    jd_tt  the date (Julian date, TT, taken as TDB)
// Returned: out    every field, as mars_physical_from_place (NaN where mars_sky is NaN)
// Notes:
//  1. No state: calls on different threads may overlap.
// References: those of mars_physical_from_place and mars_sky.
// Accuracy: as mars_physical_from_place.
MARS_ORBIT_API void mars_physical(physical_ephemeris& out, double jd_tt) noexcept;

// Number of the IAU's constellations.
inline constexpr int constellation_count = 88;

// Returns the constellation that holds the direction (ra, dec) of the ICRS: its index,
// 0 to 87, in the alphabetical order of the abbreviations (constellation_abbreviation),
// or -1 for a direction that is not finite.
// Given:    ra   right ascension, ICRS (degrees, any finite value)
//           dec  declination, ICRS (degrees, [-90, 90])
// Returned: the index of the constellation, or -1
// Notes:
//  1. The boundaries of Delporte (1930) are arcs of the hour circles and parallels of
//     the equator and equinox of B1875.0: the direction is precessed there from J2000.0
//     by the IAU 1976 precession (eraPmat76 at B1875.0), then the first row of Roman's
//     table (1987) whose strip holds it names the constellation.
//  2. The ICRS is taken as the mean equator and equinox of J2000.0 (FK5): their 20 mas,
//     and FK4's E-terms (under 0.35"), could only move a place that lies within a fraction
//     of an arcsecond of a boundary across it.
//  3. A dec outside [-90, 90] is taken as the direction that its sine and cosine give.
//  4. No state but a constant matrix made at the first call: calls on different threads
//     may overlap.
// References:
//  Delporte, E. 1930, Delimitation scientifique des constellations, Cambridge University
//  Press.
//  Roman, N. G. 1987, Publ. Astron. Soc. Pac. 99, 695; CDS catalogue VI/42 (the table,
//  as Debian's python3-astropy ships it).
//  Lieske, J. H. et al. 1977, Astron. Astrophys. 58, 1 (eraPmat76).
// Accuracy: tests/observer_test.cpp, Constellation.AgreesWithAstronomyEngineOverTheSky (3000
//  directions over the sphere: the same constellation but for 2 within 3" of a boundary,
//  where astronomy-engine's place of B1875.0 is 7" from eraPmat76's) and at Mars's places
//  of 1900-2100 (PhysicalEphemeris.AgreesWithAstronomyEngineOver1900To2100).
MARS_ORBIT_API int constellation_index(double ra, double dec) noexcept;

// Returns the three-letter IAU abbreviation ("And" ... "Vul") of the constellation of
// index (constellation_index), or nullptr for an index outside 0 .. 87.
// References: the IAU's list of the constellations (as VizieR gives it).
MARS_ORBIT_API const char* constellation_abbreviation(int index) noexcept;

// Returns the IAU name (UTF-8: "Andromeda" ... "Vulpecula", "Boötes") of the
// constellation of index (constellation_index), or nullptr for an index outside 0 .. 87.
// References: the IAU's list of the constellations (as VizieR gives it).
MARS_ORBIT_API const char* constellation_name(int index) noexcept;

// How fast Mars's apparent place and distances change at one date.
struct sky_rates {
    double ra_rate;      // d(ra_apparent)/dt cos(dec_apparent) (arcseconds an hour)
    double dec_rate;     // d(dec_apparent)/dt (arcseconds an hour)
    double delta_rate;   // d(delta)/dt, the rate of the distance from the Earth (km/s)
    double radius_rate;  // d(radius)/dt, of the distance from the Sun (km/s)
};

// Fills out with the rates of Mars's geocentric apparent place and distances at the
// Julian date jd_tt (TT).
// Given:    jd_tt  the date (Julian date, TT, taken as TDB)
//           fit    fits from prepare_sky_fit (or sky_fit{}, for none), as mars_sky_fitted
// Returned: out    every field, in the units of sky_rates (NaN where mars_sky is NaN)
// Notes:
//  1. Central differences over 30 minutes either side of jd_tt: of the apparent place of
//     date (mars_sky_fitted), of its distance delta (sky_place.delta) and of the theory's
//     heliocentric distance (mars_position, without the light time, as the column
//     radius). Against differences over 5 minutes either side, at 2000 dates of
//     1900-2100, they differed by at most 0.0005"/hour and 0.00024 km/s (doc/observer.md,
//     Rates); a fit's segment ending between the two dates could add at most 1 m over the
//     hour to delta (0.3 mm/s).
//  2. ra_rate and dec_rate are the changes of the place's unit vector of date along the
//     east and north of the place midway, so that ra_rate has no jump where ra turns
//     through 0.
//  3. fit is only read: threads may share one that none of them changes.
// References: those of mars_sky.
// Accuracy: tests/observer_test.cpp, PhysicalEphemeris.AgreesWithAstronomyEngineOver1900To2100,
//  against astronomy-engine's places and distances differenced over the same hour: 0.019"
//  an hour and 0.0020 km/s at most over 1900-2100 (doc/observer.md, Accuracy).
MARS_ORBIT_API void mars_rates(sky_rates& out, double jd_tt, const sky_fit& fit) noexcept;

// Returns the airmass of the apparent (refracted) altitude (degrees): the path through
// the air relative to that at the zenith, by Pickering's formula
//   X = 1 / sin(h + 244 / (165 + 47 h^1.1)),  h in degrees,
// which holds down to the horizon (38.75 there).
// Given:    altitude  apparent altitude above the horizon, with refraction (degrees)
// Returned: the airmass (1 at the zenith), or NaN below the horizon or for NaN
// Notes:
//  1. Pickering's formula is made to hold at every altitude, the horizon included, where
//     the plane-parallel sec z (infinite there) fails. No state.
// References:
//  Pickering, K. A. 2002, DIO 12, 3 (The Southern Limits of the Ancient Star Catalog).
// Accuracy: tests/observer_test.cpp, airmass_from_zenith_to_horizon (the formula's values
//  at 90, 30, 10 and 0 degrees).
MARS_ORBIT_API double airmass(double altitude) noexcept;

}  // namespace mars_orbit
