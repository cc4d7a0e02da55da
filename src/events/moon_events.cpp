// The Moon passing Mars: the instants when the Moon's apparent geocentric ecliptic
// longitude of date equals Mars's (conjunction in longitude, as almanacs list "Mars 2° N
// of the Moon"), the value their difference in latitude.
//
// Sampled and first refined on a model (the short lunar series of approximate_moon, the
// precession in longitude, and the geometric model's Mars), then polished on the apparent
// places (moon_apparent, mars_sky).
#include <cmath>

#include "event_search.hpp"
#include "mars_orbit/moon.hpp"

namespace mars_orbit::event_search {

namespace {

// The general precession in longitude (arcseconds) at T Julian centuries from J2000.0,
// the first two terms of p_A (Capitaine et al. 2003, IAU 2006), and Julian days per
// century.
constexpr double PRECESSION_RATE = 5028.796195;
constexpr double PRECESSION_ACCELERATION = 1.1054348;
constexpr double DAYS_PER_CENTURY = 36525.0;

// Gives the apparent places of the Moon and Mars at jd.
void places_at(moon_place& moon, sky_place& mars, double jd) {
    moon_apparent(moon, jd);
    mars_sky(mars, jd);
}

}  // namespace

double moon_minus_mars_model(double jd) {
    // The Moon's longitude on the ecliptic of J2000.0, moved to the equinox of date; the
    // nutation (up to 18") and the aberration (20") are left to the polishing.
    double moon[3];
    approximate_moon(moon, jd);
    const double c = std::cos(OBLIQUITY_J2000);
    const double s = std::sin(OBLIQUITY_J2000);
    const double y = c * moon[1] + s * moon[2];
    const double t = (jd - J2000) / DAYS_PER_CENTURY;
    const double precession = (PRECESSION_RATE + PRECESSION_ACCELERATION * t) * t / 3600.0;
    const double moon_longitude = std::atan2(y, moon[0]) * DEGREES_PER_RADIAN + precession;
    rough_places mars;
    rough_sky(mars, jd);
    return reduce_degrees(moon_longitude - mars.mars_longitude);
}

double moon_minus_mars_apparent(search_cache&, double jd) {
    moon_place moon;
    sky_place mars;
    places_at(moon, mars, jd);
    return reduce_degrees(moon.ecliptic_longitude_apparent - mars.ecliptic_longitude_apparent);
}

double mars_north_of_moon(search_cache&, double jd) {
    moon_place moon;
    sky_place mars;
    places_at(moon, mars, jd);
    return mars.ecliptic_latitude_apparent - moon.ecliptic_latitude_apparent;
}

}  // namespace mars_orbit::event_search
