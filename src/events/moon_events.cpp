// The Moon passing Mars: the instants when the Moon's apparent geocentric ecliptic
// longitude of date equals Mars's (conjunction in longitude, as almanacs list "Mars 2° N
// of the Moon"), the value their difference in latitude.
//
// Sampled and first refined on a model (the short lunar series of approximate_moon, the
// precession in longitude, and the geometric model's Mars), then polished on the apparent
// places (moon_and_mars_apparent: moon_apparent's and mars_sky's, from one frame).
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

// The apparent places of the Moon and Mars at one instant.
struct moon_and_mars {
    double at;  // the instant (Julian date, TT), or NaN
    moon_place moon;
    sky_place mars;
};

// The places of the last two instants evaluated on this thread: a conjunction's value is
// taken at the instant its polishing evaluated last (or the one before), whose places are
// those. Only a saving: the places of an instant are the same however they are found.
thread_local moon_and_mars last_places[2] = {{NOT_A_NUMBER, {}, {}}, {NOT_A_NUMBER, {}, {}}};

// Returns the apparent places of the Moon and Mars at jd (moon_and_mars_apparent), from
// last_places where it holds them.
const moon_and_mars& places_at(double jd) {
    for (const moon_and_mars& kept : last_places) {
        if (kept.at == jd) return kept;
    }
    last_places[1] = last_places[0];
    moon_and_mars& p = last_places[0];
    moon_and_mars_apparent(p.moon, p.mars, jd);
    p.at = jd;
    return p;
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
    const moon_and_mars& p = places_at(jd);
    return reduce_degrees(p.moon.ecliptic_longitude_apparent - p.mars.ecliptic_longitude_apparent);
}

double mars_north_of_moon(search_cache&, double jd) {
    const moon_and_mars& p = places_at(jd);
    return p.mars.ecliptic_latitude_apparent - p.moon.ecliptic_latitude_apparent;
}

}  // namespace mars_orbit::event_search
