// Where Mars is in the sky: its geocentric astrometric and apparent places, its phase,
// brightness and size, and its place as seen from a site on the Earth, from this library's
// heliocentric Mars (mars_orbit/positions.hpp), the Earth, aberration and light deflection
// of ERFA, the IAU's fundamental-astronomy routines, and the IAU precession-nutation.
//
// Frames and times:
//  - "ICRS": the Barycentric Celestial Reference System's axes. The theory's Mars, on the
//    ecliptic and equinox J2000.0 of VSOP87, is brought to them by the VSOP87-to-FK5
//    rotation (epsilon = 84381.4091", phi = -0.0990"), which puts the theory's frame on the
//    one ERFA's Earth (eraEpv00) is given in (doc/sky.md, The chain, says how closely, and
//    what the IAU 2006 ecliptic instead would move). FK5 and ICRS differ by about 20 mas,
//    below the theory's own error, and are not told apart.
//  - "of date": the true equator and equinox of the date, by the IAU 2006 precession
//    (eraPfw06, eraFw2m) and the largest luni-solar terms of the IAU 2000A nutation on
//    their full arguments, in place of ERFA's whole IAU 2006/2000A matrix (eraPn06a).
//  - Dates are Julian dates in TT, taken as TDB (they differ by under 1.7 ms, in which the
//    Earth and Mars move under 60 m: under 0.1 mas at Mars's distance).
//  - The Earth rotation angle is that of the UT1 given (UTC is UT1 to 0.9 s).
//
// Accuracy: each figure has one home, the test that measures it and the section of
// doc/sky.md that gives it.
//  - The place against an independent computation from the full VSOP87B Mars, at random
//    dates and at every closest approach of 1900-2100 and 1000-3000: tests/sky_check.py
//    (CTest sky_independent_chain); doc/sky.md, Accuracy of the sky. Nearly all of it is
//    the theory's own heliocentric error seen from nearby.
//  - What this library's chain adds to ERFA's full one (eraEpv00 and eraPn06a): the
//    Earth's tables (sky_earth_heliocentric), tests/earth_test.cpp; the orientation,
//    tests/orientation_test.cpp; both within the budget of 5 mas and 1 km over 1900-2100
//    and 50 mas over 1000-3000; doc/sky.md, The chain.
//  - eraEpv00 is fitted to DE405 over 1900-2100; outside those years it is less accurate
//    and sky_place::earth_outside_span says so (sky_date_limit).
#pragma once

#include <limits>
#include <span>

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// Farthest from J2000 (days) that Mars's place in the sky is given: 10 000 Julian years,
// the years -8000 to 12000. ERFA's Earth (eraEpv00) is a fit to DE405 over 1900-2100,
// whose errors double by 1800 and 2200, grow tenfold by 1500 and 2500 and sixtyfold by
// 1000 and 3000 (ERFA's notes to eraEpv00); farther out it and ERFA's other Earth, the
// Earth-Moon barycentre of eraPlan94 less eraMoon98's Moon, part by 1.5' at 5000 years
// from J2000 and 11' at 10 000 (tests/sky_test.cpp), by a degree at 20 000, and neither
// is the Earth's place any more. Beyond it mars_sky gives NaN.
inline constexpr double sky_date_limit = 10000.0 * 365.25;

// Mars's equatorial radius (km): the IAU Working Group on Cartographic Coordinates and
// Rotational Elements (Archinal et al. 2018).
inline constexpr double mars_equatorial_radius_km = 3396.19;

// Mars seen from the centre of the Earth at one date. Angles in degrees.
// The ranges [0, 360) are eraAnp's: an angle within a rounding below 0 may come out as 360.
struct sky_place {
    double ra;                           // astrometric right ascension, ICRS, [0, 360)
    double dec;                          // astrometric declination, ICRS, [-90, 90]
    double delta;                        // distance from the Earth, light-time corrected (AU)
    double light_time;                   // light time from Mars to the Earth (s)
    double ra_apparent;                  // apparent, true equator and equinox of date, [0, 360)
    double dec_apparent;                 // apparent, true equator and equinox of date
    double ecliptic_longitude_apparent;  // apparent, true ecliptic and equinox of date, [0, 360)
    double ecliptic_latitude_apparent;   // apparent, true ecliptic and equinox of date
    double elongation;                   // angle Sun-Earth-Mars, [0, 180]
    double phase_angle;                  // angle Sun-Mars-Earth, [0, 180]
    double illuminated_fraction;         // of the disc, (1 + cos phase_angle) / 2
    double magnitude;                    // visual magnitude, Mallama & Hilton (2018)
    double angular_diameter;             // of the equatorial radius (arcseconds)
    double heliocentric_distance;        // r, of Mars at the time light left it (AU)
    bool earth_outside_span;             // the date is outside 1900-2100 (see above), or
                                         // beyond sky_date_limit (the rest then NaN)
    double heliocentric[3];              // Mars from the Sun at the time light left it
                                         // (AU, ICRS axes)
    double earth_heliocentric[3];        // the Earth from the Sun at the date (AU, ICRS
                                         // axes): the Earth of the place, the same as
                                         // sky_earth_heliocentric's where no fit serves
};

// A site on the Earth: geodetic coordinates on the WGS84 ellipsoid.
// Its air, for the refraction of altitude_refracted: the pressure (hPa; NaN, the default,
// takes standard_pressure of the height) and the temperature (degrees C).
struct sky_site {
    double latitude;   // degrees, [-90, 90], north positive
    double longitude;  // degrees, east positive
    double height;     // above the ellipsoid (metres)
    double pressure = std::numeric_limits<double>::quiet_NaN();  // hPa, [0, 2000], or NaN
    double temperature = 10.0;                                   // degrees C, [-100, 100]
};

// Mars seen from a site at one date. Angles in degrees.
// The ranges are eraAnp's, eraAnpm's and eraHd2ae's: within a rounding of their ends an
// angle may come out as 360 (ra, azimuth), as -0 (azimuth due north) or as either of
// -180 and 180 (hour_angle).
struct topocentric_place {
    double ra;                  // apparent topocentric, true equator and equinox of date, [0, 360)
    double dec;                 // apparent topocentric, true equator and equinox of date
    double hour_angle;          // local apparent sidereal time - ra, [-180, 180], west +
    double altitude;            // above the horizon, without refraction, [-90, 90]
    double altitude_refracted;  // with refraction for the site's air; NaN below -1
    double azimuth;             // from north through east, [0, 360)
    double ra_icrs;             // astrometric topocentric, ICRS, [0, 360)
    double dec_icrs;            // astrometric topocentric, ICRS
    double distance;            // from the site, light-time corrected (AU)
    double angular_diameter;    // of the equatorial radius from the site (arcseconds)
    double parallactic_angle;   // at Mars, from the celestial pole to the zenith, + west
};

// Most sites: latitude within [-90, 90], longitude within [-360, 360], height within
// [-12000, 100000] metres, pressure NaN or within [0, 2000] hPa, temperature within
// [-100, 100] degrees C. Returns true if site is such a site, with finite fields.
// Given:    site  geodetic latitude (degrees), longitude (degrees, east +) and height
//                 above the WGS84 ellipsoid (metres)
// Returned: true if every field lies within its range (a NaN or infinite one does not)
// Notes:
//  1. The test that mars_sky_from_site and its forms make before they use a site. The
//     bounds take in the deepest ground and the air up to 100 km; the longitude may be
//     written either way round.
// References: none (the library's own bounds; the ellipsoid is WGS84, NIMA 2000, TR8350.2).
// Accuracy: exact comparisons; tests/sky_test.cpp, refraction_of_the_standard_atmosphere,
//  and python/tests/test_sky.py, test_sites_that_are_not_on_the_earth.
MARS_ORBIT_API bool site_valid(const sky_site& site) noexcept;

// Returns the altitude with refraction (degrees) of a body at the airless altitude
// (degrees), in the atmosphere of 1010 hPa and 10 degrees C.
// Given:    altitude  airless (geometric) altitude above the horizon (degrees)
// Returned: the altitude the body is seen at through the air (degrees), or NaN
// Notes:
//  1. Saemundsson's formula (Sky & Telescope 72, 70, 1986, as in Meeus, Astronomical
//     Algorithms, 2nd ed., eq. 16.4): R = 1.02' / tan(h + 10.3 / (h + 5.11)), h in degrees,
//     plus 0.0019279' so that R is zero at the zenith. It agrees with Bennett's formula,
//     built from the Pulkovo tables, to 0.1' (Meeus) down to the horizon.
//  2. Below an airless altitude of -1 degree the formula no longer holds (and the body is
//     below the horizon in any atmosphere): NaN. NaN gives NaN.
//  3. No other scaling for pressure or temperature. An altitude above 90 degrees is not
//     refused (the formula's value; +infinity gives NaN).
//  4. No state: calls on different threads may overlap.
// References:
//  Saemundsson, T. 1986, Sky & Telescope 72, 70.
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., Willmann-Bell, ch. 16.
//  Bennett, G. G. 1982, Journal of Navigation 35, 255.
// Accuracy: as the formula (0.1' of Bennett's, note 1); tests/sky_test.cpp,
//  refraction_of_the_standard_atmosphere, checks it at 0, 45 and 90 degrees and below -1.
MARS_ORBIT_API double refracted_altitude(double altitude) noexcept;

// Returns the altitude with refraction (degrees) of a body at the airless altitude
// (degrees), through air of the pressure (hPa) and temperature (degrees C) given.
// Given:    altitude     airless (geometric) altitude above the horizon (degrees)
//           pressure     at the site (hPa)
//           temperature  at the site (degrees C)
// Returned: the altitude the body is seen at through the air (degrees), or NaN
// Notes:
//  1. Saemundsson's refraction of refracted_altitude times (P / 1010) (283 / (273 + T)),
//     the scaling that Meeus (Astronomical Algorithms, ch. 16) gives with it: at 1010 hPa
//     and 10 degrees C the value of refracted_altitude, bit for bit.
//  2. NaN below an airless altitude of -1 degree, as refracted_altitude; NaN for any NaN
//     argument. No state: calls on different threads may overlap.
// References: those of refracted_altitude.
// Accuracy: as refracted_altitude; tests/sky_test.cpp, refraction_for_the_sites_air.
MARS_ORBIT_API double refracted_altitude(double altitude, double pressure,
                                         double temperature) noexcept;

// Returns the pressure (hPa) that refraction takes at a height (metres) where none is
// given: 1010 hPa, the pressure of Saemundsson's formula, times the ratio of the pressure
// at that height to the pressure at sea level in the US Standard Atmosphere 1976.
// Given:    height  above the ellipsoid (metres), taken as geometric height above sea
//                   level
// Returned: the pressure (hPa); NaN for a NaN height
// Notes:
//  1. The atmosphere's seven layers of constant lapse rate from 0 to 84.852 km of
//     geopotential height (identical to ISO 2533:1975 to 32 km), the last layer's lapse
//     carried above it and the first's below sea level; geopotential height H = r0 h /
//     (r0 + h), r0 = 6356.766 km. 1010 hPa at 0 m, 891.8 at 1000 m, 314.0 at 8848 m.
//     Below -5 km, where the standard's tables begin, the pressure at -5 km (1772 hPa):
//     the first layer carried down to a site's lowest height, -12 km, would give 3.5
//     atmospheres, more than the 2000 hPa that a site's air may be given.
//  2. No state: calls on different threads may overlap.
// References: NOAA, NASA & USAF 1976, U.S. Standard Atmosphere, 1976, NOAA-S/T 76-1562,
//  table 4 (the layers), eqs. 33a and 33b (the pressure).
// Accuracy: exact to the formula; tests/sky_test.cpp, refraction_for_the_sites_air,
//  against the published pressures at 1, 5, 11 and 20 km (to 0.01%).
MARS_ORBIT_API double standard_pressure(double height) noexcept;

// Fills out with Mars's geocentric place at the Julian date jd_tt (TT).
// Given:    jd_tt   the date (Julian date, TT, taken as TDB)
// Returned: out     every field, in the units of sky_place: ra, dec (degrees, ICRS), delta
//                   (AU), light_time (s), the apparent places (degrees, of date),
//                   elongation and phase_angle (degrees), illuminated_fraction,
//                   magnitude (mag), angular_diameter (arcseconds),
//                   heliocentric_distance (AU), heliocentric (AU, ICRS axes),
//                   earth_outside_span (NaN for a date that is not finite, beyond
//                   sky_date_limit from J2000, or where the theory gives no position)
// Notes:
//  1. The light time starts from Mars's mean orbit (Standish's Keplerian elements), within
//     2e-5 day of the true one; the theory is evaluated once, at t less that light time,
//     and moved along its orbit over the last corrections (to 1e-13 day); the Sun's
//     barycentric motion over tau taken as uniform. The
//     astrometric place is the direction from the Earth to that Mars (ICRS); the
//     apparent place adds the deflection of light by the Sun (eraLd with the Sun-Mars
//     geometry), the annual aberration (eraAb) and precession-nutation to the date.
//  2. elongation, phase_angle, heliocentric_distance and delta are geometric: Mars at
//     t - tau, the Earth and the Sun at t.
//  3. magnitude = 5 log10(r delta) - 1.601 + 0.02267 i - 0.0001302 i^2 for a phase angle
//     i <= 50 degrees, and 5 log10(r delta) - 0.367 - 0.02573 i + 0.0003445 i^2 beyond
//     (Mallama & Hilton 2018, Astronomy and Computing 25, 10), without their terms for
//     Mars's rotation and season (up to about 0.1 mag).
//  4. angular_diameter = 2 asin(R / delta), R = mars_equatorial_radius_km.
//  5. Costs the Earth, the orientation and one evaluation of the theory (bm_sky_one_date;
//     bench/README.md, The sky library).
//  6. A jd_tt that is not finite gives NaN in every field and earth_outside_span false;
//     one beyond sky_date_limit from J2000 NaN in every field and earth_outside_span
//     true. Within it earth_outside_span is true more than 36525 days from J2000
//     (outside 1900-2100, where eraEpv00 is fitted to DE405), and the places are
//     computed though the Earth loses its meaning (sky_date_limit; doc/theory.md, Far from
//     J2000).
//  7. No state is kept: calls on different threads may overlap (the Earth's tables are
//     constant).
// References:
//  Bretagnon, P. & Francou, G. 1988, Astron. Astrophys. 202, 309 (VSOP87 to FK5).
//  ERFA's eraEpv00 (the Earth, fitted to JPL's DE405 over 1900-2100; through tables
//  fitted to it over 1000-3000, sky_earth_heliocentric), eraLd and eraAb (deflection
//  and aberration: Klioner, S. A. 2003, Astron. J. 125, 1580).
//  Capitaine, N., Wallace, P. T. & Chapront, J. 2003, Astron. Astrophys. 412, 567, and
//  Wallace, P. T. & Capitaine, N. 2006, Astron. Astrophys. 459, 981 (IAU 2006
//  precession); Mathews, P. M., Herring, T. A. & Buffett, B. A. 2002, J. Geophys. Res. 107
//  (B4), 2068 (IAU 2000A nutation), as tabulated in the IERS Conventions (2010), 5.3a.
//  Mallama, A. & Hilton, J. L. 2018, Astronomy and Computing 25, 10 (magnitude).
//  Archinal, B. A. et al. 2018, Celest. Mech. Dyn. Astron. 130, 22 (Mars's radius).
// Accuracy: tests/sky_check.py (CTest sky_independent_chain) against the full VSOP87B Mars
//  and ERFA's Earth, and the chain against one written apart with ERFA's Python binding;
//  figures in doc/sky.md, Accuracy of the sky. The Earth's tables against the full ERFA
//  chain: tests/earth_test.cpp, mars_place_against_the_full_erfa_chain. The deflection
//  and aberration: tests/sky_test.cpp, aberration_reaches_its_known_size and
//  light_is_deflected_near_conjunction; the magnitude, phase and diameter:
//  magnitude_and_phase_at_published_oppositions; the span (note 6):
//  erfas_earth_is_marked_outside_1900_2100_and_none_is_given_beyond_10000_years; the
//  orientation: tests/orientation_test.cpp.
MARS_ORBIT_API void mars_sky(sky_place& out, double jd_tt) noexcept;

// Fills out and site_out with Mars's geocentric place and its place from the site at the
// Julian date jd_tt (TT), the Earth rotation angle being that of jd_ut1 (UT1).
// Given:    jd_tt     the date (Julian date, TT, taken as TDB)
//           jd_ut1    the same instant in UT1, for the Earth's rotation (Julian date, UT1)
//           site      the observer: geodetic latitude (degrees, north +), longitude
//                     (degrees, east +) and height above the WGS84 ellipsoid (metres)
// Returned: out       the geocentric place, field for field what mars_sky gives
//           site_out  the place from the site (degrees; the fields and ranges of
//                     topocentric_place): ra, dec apparent topocentric on the true
//                     equator and equinox of date, hour_angle (west positive), altitude
//                     without refraction, altitude_refracted, azimuth (north through east)
// Notes:
//  1. The site's position and velocity from the Earth's rotation (eraGd2gc, the
//     equation of the origins from the largest terms of the CIO locator s of IAU 2006, held
//     to eraS06 and eraEors by tests/orientation_test.cpp); polar motion is neglected
//     (under 0.5", or 15 m on the ground). The light time, deflection and aberration (diurnal
//     aberration included) are those for the site.
//  2. An invalid site (site_valid) gives NaN in site_out; so does a jd_ut1 that is not
//     finite. out is filled either way. A jd_tt that is not finite, or beyond
//     sky_date_limit, gives NaN in every field of both (earth_outside_span as mars_sky).
//  3. jd_ut1 is not checked against jd_tt: the caller's UT1 (UTC to 0.9 s, or the UT of
//     delta_t) is taken as it comes; 1 s of UT1 turns the site by 15" of hour angle.
//  4. altitude_refracted is refracted_altitude(altitude, P, T) for the site's air, P its
//     pressure or, where NaN, standard_pressure(height): NaN below an airless altitude
//     of -1 degree. ra_icrs, dec_icrs and distance are the astrometric vector from the
//     site (light time, no deflection or aberration), parallactic_angle eraHd2pa's.
//     The hour angle is local apparent sidereal time (the Earth rotation angle less the
//     equation of the origins, plus the longitude) less ra, by eraAnpm.
//  5. No state is kept: calls on different threads may overlap.
//  6. Costs mars_sky and one evaluation of the theory more (not benchmarked on its own).
// References: those of mars_sky, and
//  Kaplan, G. H. 2005, The IAU Resolutions on Astronomical Reference Systems, Time Scales
//  and Earth Rotation Models, USNO Circular 179 (the CIO-based Earth rotation).
//  Petit, G. & Luzum, B. (eds.) 2010, IERS Conventions (2010), IERS Technical Note 36,
//  ch. 5 (the Earth rotation angle, the CIO locator s, the equation of the origins).
//  NIMA 2000, Department of Defense World Geodetic System 1984, TR8350.2, 3rd ed. (WGS84).
// Accuracy: the geocentric place as mars_sky. The place from the site has no
//  independent check in the suite: tests/sky_test.cpp holds it to its own geometry,
//  altitude_at_meridian_transit at three sites (hour angle 0 and altitude 90 - |latitude
//  - dec| at the transit, diurnal parallax under 23"),
//  a_site_at_a_pole_sees_the_declination_as_altitude and
//  the_parallax_grows_with_the_height; the orientation's share is measured by
//  tests/orientation_test.cpp (doc/sky.md, The chain).
MARS_ORBIT_API void mars_sky_from_site(sky_place& out, topocentric_place& site_out, double jd_tt,
                                       double jd_ut1, const sky_site& site) noexcept;

// Gives out, the Earth's heliocentric position (AU, ICRS axes) at the Julian date jd_tt
// (TT) as mars_sky takes it: over 1000-3000 from Chebyshev tables of the Earth-Moon
// barycentre fitted to eraEpv00 and a short lunar series (their agreement with eraEpv00:
// tests/earth_test.cpp; doc/sky.md, The chain); eraEpv00 beyond. NaN for a date that is
// not finite.
// Given:    jd_tt  the date (Julian date, TT, taken as TDB)
// Returned: out    x, y, z (AU), heliocentric, ICRS axes
// Notes:
//  1. The tables span days from J2000.0 in [-365568, 365568) (about the years 999 to
//     3001); any other finite date is eraEpv00's, sky_date_limit not applied.
//  2. The tables are constant, built with the library: calls on different threads may
//     overlap.
// References:
//  ERFA's eraEpv00 (fitted to JPL's DE405); the Moon of Meeus, J. 1998, Astronomical
//  Algorithms, 2nd ed., ch. 47, a truncated ELP-2000/82 (Chapront-Touze, M. & Chapront,
//  J. 1983, Astron. Astrophys. 124, 50).
// Accuracy: tests/earth_test.cpp, tables_and_lunar_series_against_epv00 and
//  outside_the_tables_span_nothing_is_given.
MARS_ORBIT_API void sky_earth_heliocentric(double out[3], double jd_tt) noexcept;

// ---------------------------------------------------------------------------------------
// Many dates.

// The segments of the fits: 32 days on a grid from J2000.0; the Earth's position and
// velocity fitted by Chebyshev series of degree 33, the bias-precession-nutation matrix,
// the true obliquity and the equation of the origins of degree 22, and Mars's
// heliocentric position of degree 12 from 1/32 day before the segment (for its light
// time).
inline constexpr double sky_fit_days = 32.0;
inline constexpr int sky_fit_earth_degree = 33;
inline constexpr int sky_fit_orientation_degree = 22;
inline constexpr int sky_fit_mars_degree = 12;

// The Chebyshev fits of one segment, made by prepare_sky_fit (and the *_many calls) and
// kept between calls so that a table written in parts reuses them. Start with sky_fit{}
// (empty); the fields are the calls' own. A sky_fit may not be changed by one thread while
// another uses it.
struct sky_fit {
    double segment = 0.0;  // index of the segment (days from J2000.0 / sky_fit_days)
    bool ready = false;    // whether the coefficients below are those of `segment`
    double earth[12][sky_fit_earth_degree + 1];
    double orientation[11][sky_fit_orientation_degree + 1];
    double mars[3][sky_fit_mars_degree + 1];
};

// Makes in fit the fits of the segment of jd_tt[0] if fit does not hold them already and
// at least 48 of the dates from jd_tt[0] on, in a row, fall in that segment (so that the
// fit costs less than the dates computed alone); else leaves fit as it is.
// Given:    fit    the fits held, or sky_fit{} (empty)
//           jd_tt  the dates to come (Julian dates, TT); only the first 48 are read
// Returned: fit    the fits of jd_tt[0]'s segment, or unchanged
// Notes:
//  1. A fit costs the Earth of 34 dates, at the nodes of its series, the orientation of
//     23 and Mars of 13, at their own, over the segment's 32 days.
//  2. Fewer than 48 dates, a first date that is not finite or more than 1e9 days from
//     J2000, or a date among the 48 outside the segment (NaN included): no fit is made.
//  3. fit is written: not to be shared with a thread that uses it meanwhile.
// References: Press, W. H. et al. 2007, Numerical Recipes, 3rd ed., 5.8 (Chebyshev fits).
// Accuracy: tests/sky_test.cpp, a_fit_is_made_only_for_enough_dates_of_one_segment.
MARS_ORBIT_API void prepare_sky_fit(sky_fit& fit, std::span<const double> jd_tt) noexcept;

// The same as mars_sky, with the Earth and the orientation from fit when its segment holds
// the date (else as mars_sky computes them).
// Given:    jd_tt  the date (Julian date, TT, taken as TDB)
//           fit    fits from prepare_sky_fit (or sky_fit{}, for none)
// Returned: out    as mars_sky (units of sky_place)
// Notes:
//  1. A place differs from mars_sky's by under 1 mas in angle everywhere, and in distance
//     by under 1 m within 1000 years of J2000, 1.5 m within 2000, 2.5 m within 3000 and
//     10 m out to sky_date_limit: farther out eraEpv00's terms in t and t^2 make the
//     Earth's motion within a segment less smooth, and the mean orbit that starts
//     mars_sky's light time parts more from Mars's (doc/sky.md, Speed, gives the figures
//     of a scan by bands of years). tests/sky_test.cpp, fits_agree_with_the_direct_chain,
//     measures it at dates in each band and prints the largest differences;
//     fuzz/sky_fuzzer.cpp at any date. An Earth of degree 26 would leave 2 m near J2000
//     (the lunar series' shortest terms).
//  2. A date outside the fit's segment, or a fit not ready, gives mars_sky's place bit
//     for bit; a date that is not finite or beyond sky_date_limit gives NaN as mars_sky.
//  3. fit is only read: threads may share one that none of them changes.
// References: those of mars_sky; the Chebyshev fits as in Press, W. H. et al. 2007,
//  Numerical Recipes, 3rd ed., 5.8.
// Accuracy: tests/sky_test.cpp, fits_agree_with_the_direct_chain, prints the measured
//  difference (doc/sky.md, Speed); fuzz/sky_fuzzer.cpp farther out.
MARS_ORBIT_API void mars_sky_fitted(sky_place& out, double jd_tt, const sky_fit& fit) noexcept;

// The same as mars_sky_from_site, with the fits as mars_sky_fitted uses them.
// Given:    jd_tt, jd_ut1, site  as in mars_sky_from_site
//           fit                  fits from prepare_sky_fit (or sky_fit{}, for none)
// Returned: out, site_out        as in mars_sky_from_site
// Notes:
//  1. Notes 1 to 3 of mars_sky_fitted and 2 to 4 of mars_sky_from_site hold; the fit
//     serves the Earth, the orientation and the equation of the origins, not jd_ut1.
// References: those of mars_sky_from_site.
// Accuracy: tests/sky_test.cpp, fits_agree_with_the_direct_chain (through
//  mars_sky_from_site_many).
MARS_ORBIT_API void mars_sky_from_site_fitted(sky_place& out, topocentric_place& site_out,
                                              double jd_tt, double jd_ut1, const sky_site& site,
                                              const sky_fit& fit) noexcept;

// Fills out[i] with Mars's geocentric place at jd_tt[i] (TT), for every i below the
// smaller of the two sizes: prepare_sky_fit on the dates from i on, then mars_sky_fitted.
// Given:    jd_tt  the dates (Julian dates, TT, taken as TDB)
//           fit    the fits kept from an earlier call, or sky_fit{} (empty)
// Returned: out    out[0 .. n-1], n = min(out.size(), jd_tt.size()), as mars_sky fills
//                  one (units of sky_place); the rest of out is not touched
//           fit    the fits of the last segment that paid for one
// Notes:
//  1. The dates may come in any order; dates close together in order of the span share
//     the fits. For dates an hour apart or closer, a date costs a small part of what
//     mars_sky costs (bm_sky_table against bm_sky_one_date, bench/README.md).
//  2. A place is mars_sky's within the fits' error (mars_sky_fitted), not bit for bit,
//     and it depends on the fit passed in: a date in the segment of a kept fit uses it,
//     whether or not 48 dates follow. The same dates in the same order from the same fit
//     give the same bits.
//  3. A date that is not finite, or beyond sky_date_limit, gives NaN in every field
//     (earth_outside_span as mars_sky); no fit is made at a date whose next 47 include a
//     date that is not finite.
//  4. fit is read and written: a thread needs its own. Calls with their own fits may
//     overlap.
// References: those of mars_sky; the Chebyshev fits as in Press, W. H. et al. 2007,
//  Numerical Recipes, 3rd ed., 5.8.
// Accuracy: tests/sky_test.cpp, fits_agree_with_the_direct_chain, prints the largest
//  difference from mars_sky_from_site over 1680 dates (and fails beyond 1 mas or 1 m);
//  doc/sky.md (Speed). The place itself: see mars_sky.
MARS_ORBIT_API void mars_sky_many(std::span<sky_place> out, std::span<const double> jd_tt,
                                  sky_fit& fit) noexcept;

// The same as mars_sky_from_site for many dates: out[i] and site_out[i] for jd_tt[i] and
// jd_ut1[i], every i below the smallest of the four sizes, with fits as in mars_sky_many.
// Given:    jd_tt     the dates (Julian dates, TT, taken as TDB)
//           jd_ut1    the same instants in UT1 (Julian dates, UT1)
//           site      the observer, as in mars_sky_from_site (one site for every date)
//           fit       the fits kept from an earlier call, or sky_fit{} (empty)
// Returned: out       out[0 .. n-1], as mars_sky_from_site fills them, n the smallest of
//           site_out  the four sizes; the rest of both is not touched
//           fit       the fits of the last segment that paid for one
// Notes:
//  1. The fits are those of the jd_tt dates (the Earth and the orientation); the Earth's
//     rotation is taken from jd_ut1 directly. Notes 2 to 4 of mars_sky_many hold, and
//     notes 2 to 4 of mars_sky_from_site: an invalid site gives NaN in every site_out,
//     and out is still filled.
// References: those of mars_sky_from_site.
// Accuracy: tests/sky_test.cpp, fits_agree_with_the_direct_chain (this call, against
//  mars_sky_from_site, the place from the site included); see mars_sky_from_site.
MARS_ORBIT_API void mars_sky_from_site_many(std::span<sky_place> out,
                                            std::span<topocentric_place> site_out,
                                            std::span<const double> jd_tt,
                                            std::span<const double> jd_ut1, const sky_site& site,
                                            sky_fit& fit) noexcept;

// The Sun seen from the centre of the Earth: its apparent place of date.
struct sun_place {
    double ra;        // apparent, true equator and equinox of date (degrees, [0, 360))
    double dec;       // apparent, true equator and equinox of date (degrees)
    double distance;  // from the Earth's centre, light-time corrected (AU)
};

// Fills out and site_out with the Sun's apparent place from the centre of the Earth and
// from the site at the Julian date jd_tt (TT), the Earth turned by jd_ut1 (UT1), with the
// fits as mars_sky_fitted uses them (sky_fit{} for none).
// Given:    jd_tt, jd_ut1, site, fit  as in mars_sky_from_site_fitted
// Returned: out       ra, dec (degrees, of date), distance (AU)
//           site_out  the fields of topocentric_place for the Sun (the Sun's radius in
//                     angular_diameter: 695700 km, IAU 2015 Resolution B3)
// Notes:
//  1. The chain of Mars's place, for the Sun: the Earth (and the site) of mars_sky, the
//     light time |p| / c with the Sun's barycentric motion over it, the annual (and
//     diurnal) aberration (eraAb), no deflection, the same precession-nutation, Earth
//     rotation, horizon and refraction.
//  2. Notes 2 to 5 of mars_sky_from_site hold (NaN for a bad site or date, out filled
//     either way).
// References: those of mars_sky_from_site; Mamajek, E. E. et al. 2015, IAU 2015
//  Resolution B3 (the nominal solar radius).
// Accuracy: tests/rise_set_test.cpp, against astronomy-engine's sunrises and sunsets (the
//  Sun's altitude at their instants); the chain as for Mars (doc/sky.md).
MARS_ORBIT_API void sun_sky_from_site_fitted(sun_place& out, topocentric_place& site_out,
                                             double jd_tt, double jd_ut1, const sky_site& site,
                                             const sky_fit& fit) noexcept;

}  // namespace mars_orbit
