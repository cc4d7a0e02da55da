// Time and the Sun at a place on Mars's surface: the local Mars Sol Date and the sols of a
// mission counted from its landing, planetographic and planetocentric latitudes, and the
// Sun's elevation and azimuth at a site, from the theory's time on Mars
// (mars_orbit/mars_time.hpp).
//
// Places on Mars:
//  - Longitudes are planetocentric and east, as the rest of the library takes them, in
//    degrees; any finite value is taken modulo 360.
//  - A site's latitude is planetocentric (the angle of the radius from the equator) unless
//    said otherwise, as the IAU and the Mars missions' maps since MOLA give it; the
//    planetographic latitude (the angle of the normal to the ellipsoid) is converted on
//    the IAU ellipsoid of Mars, equatorial radius 3396.19 km and polar 3376.20 km
//    (Archinal et al. 2018).
//  - The Sun's direction is that of mars_time: geometric (without the aberration of its
//    light, 0.0042 to 0.0051 degrees, which moves sunrise and sunset by about a second),
//    from the centre of Mars (the Sun's parallax from the surface is under 0.001 degree),
//    without refraction (Mars's thin air bends it by hundredths of a degree at the
//    horizon). Instants are those of the event on Mars (TT), not the time its light
//    reaches the Earth: add the sky's light_time for that.
#pragma once

#include "mars_orbit/export.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/mars_time.hpp"

namespace mars_orbit {

// The IAU ellipsoid of Mars (Archinal et al. 2018): equatorial and polar radii (km).
inline constexpr double mars_ellipsoid_equatorial_km = 3396.19;
inline constexpr double mars_ellipsoid_polar_km = 3376.20;

// The Sun's radius (km): the IAU 2015 nominal solar radius (Prsa et al. 2016).
inline constexpr double sun_radius_km = 695700.0;

// Returns the local Mars Sol Date (sols) at the planetocentric east longitude
// east_longitude (degrees) at the Julian date jd_tt (TT): MSD + lambda / 360, lambda the
// longitude taken to [0, 360), so that its fraction is the local mean solar time over 24 h
// and a sol begins at local mean midnight. NaN if either argument is not finite.
// Given:    jd_tt           Julian date (TT)
//           east_longitude  planetocentric east longitude (degrees, any finite value)
// Returned: the local MSD (sols)
// Notes:
//  1. 137.4 and -222.6 are the same place and give the same local MSD. No state: calls on
//     different threads may overlap.
// References: Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215 (MSD, LMST).
// Accuracy: tests/mars_surface_test.cpp, LocalSol.CountsFromTheLandingSol; the formula
//  against one written apart, tests/mars_surface_check.py.
MARS_ORBIT_API double local_mars_sol_date(double jd_tt, double east_longitude) noexcept;

// Returns the sol of a mission at the Julian date jd_tt (TT): the whole local sols at
// east_longitude since the sol in which epoch_tt (its landing, TT) falls, that sol being
// sol 0 as the Mars missions count them: floor(local MSD at jd_tt) - floor(local MSD at
// epoch_tt). Negative before the landing's sol. NaN if an argument is not finite.
// Given:    jd_tt           Julian date (TT)
//           east_longitude  the site's planetocentric east longitude (degrees)
//           epoch_tt        the landing (Julian date, TT)
// Returned: the sol (a whole number, as a double)
// Notes:
//  1. A sol begins at local mean midnight (LMST 00:00). No state: calls on different
//     threads may overlap.
// References: Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215.
// Accuracy: tests/mars_surface_test.cpp, LocalSol.CountsFromTheLandingSol.
MARS_ORBIT_API double local_sol(double jd_tt, double east_longitude, double epoch_tt) noexcept;

// Returns the planetographic latitude (degrees) of the planetocentric latitude
// planetocentric (degrees, [-90, 90]) on the IAU ellipsoid of Mars:
// tan(planetographic) = (a / b)^2 tan(planetocentric). NaN outside [-90, 90].
// Given:    planetocentric  latitude (degrees, [-90, 90])
// Returned: planetographic latitude (degrees, [-90, 90]); +-90 at the poles
// Notes:
//  1. They differ by up to 0.34 degree, at 45 degrees; by 0.26 at the subsolar point's
//     largest latitude, 25.2 degrees. No state: calls on different threads may overlap.
// References: Archinal, B. A. et al. 2018, Celest. Mech. Dyn. Astron. 130, 22 (the radii).
// Accuracy: tests/mars_surface_test.cpp, Latitudes.RoundTripAndTheSubsolarTerm.
MARS_ORBIT_API double planetographic_latitude(double planetocentric) noexcept;

// Returns the planetocentric latitude (degrees) of the planetographic latitude
// planetographic (degrees, [-90, 90]): the inverse of planetographic_latitude. NaN
// outside [-90, 90].
// Given:    planetographic  latitude (degrees, [-90, 90])
// Returned: planetocentric latitude (degrees, [-90, 90])
// Notes:
//  1. No state: calls on different threads may overlap.
// References: Archinal, B. A. et al. 2018 (the radii).
// Accuracy: tests/mars_surface_test.cpp, Latitudes.RoundTripAndTheSubsolarTerm.
MARS_ORBIT_API double planetocentric_latitude(double planetographic) noexcept;

// A site on Mars.
struct mars_site {
    double latitude;        // planetocentric (degrees, [-90, 90], north +)
    double east_longitude;  // planetocentric east longitude (degrees, any finite value)
};

// The Sun seen from a site on Mars at one instant. Angles in degrees.
struct mars_sun {
    double elevation;       // of the Sun's centre above the horizon, [-90, 90]
    double azimuth;         // from north through east, [0, 360)
    double angular_radius;  // of the Sun's disc: asin(sun_radius_km / distance)
};

// Fills out with the Sun seen from the site at the instant of the record time, made by
// mars_time_from_elements from elements (the same elements, for the Sun's distance).
// Given:    time      the record of mars_time at the instant
//           elements  the elements of that instant (for the heliocentric distance)
//           site      the site (planetocentric latitude, east longitude)
// Returned: out       elevation, azimuth and angular radius (degrees)
// Notes:
//  1. The Sun's direction has the declination subsolar_latitude (the planetocentric
//     latitude of the point under the Sun, the direction's own angle) and the hour angle
//     lambda - subsolar_longitude; the horizon is the tangent plane of the ellipsoid at
//     the site, whose normal has the site's planetographic latitude phi:
//     sin(elevation) = sin(phi) sin(delta) + cos(phi) cos(delta) cos(H), and the azimuth
//     from the north of that plane. (Mars24 puts the planetographic subsolar latitude
//     for delta; the two differ by up to 0.26 degree of elevation.)
//  2. An invalid site (a latitude outside [-90, 90] or a longitude that is not finite)
//     or a record whose fields are NaN gives NaN. At a pole the azimuth is that of the
//     plane's north taken from the prime meridian's direction (as atan2 gives it).
//  3. No state: calls on different threads may overlap.
// References: Allison, M. & McEwen, M. 2000, Planet. Space Sci. 48, 215 (the subsolar
//  point, the local solar time); Archinal et al. 2018 (the ellipsoid); Prsa, A. et al.
//  2016, Astron. J. 152, 41 (the Sun's nominal radius).
// Accuracy: tests/mars_surface_check.py (CTest mars_surface_independent), against the
//  formulae of Allison & McEwen (2000) and Mars24's published algorithm written apart;
//  tests/mars_surface_test.cpp, SunAtASite.ZenithAtTheSubsolarPoint.
MARS_ORBIT_API void mars_sun_from_time(mars_sun& out, const mars_time_record& time,
                                       const orbital_elements& elements,
                                       const mars_site& site) noexcept;

// The same at the Julian date jd_tt (TT): mars_time and the elements of that date.
// Given:    jd_tt  Julian date (TT)
//           site   the site
// Returned: out    as mars_sun_from_time
// Notes:
//  1. No state: calls on different threads may overlap.
// References: those of mars_sun_from_time.
// Accuracy: as mars_sun_from_time.
MARS_ORBIT_API void mars_sun_at(mars_sun& out, double jd_tt, const mars_site& site) noexcept;

}  // namespace mars_orbit
