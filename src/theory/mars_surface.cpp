// Time and the Sun at a place on Mars's surface, from the theory's time on Mars.
//
// Notation (degrees unless said): phi_c, phi_g a site's planetocentric and planetographic
// latitude; lambda its east longitude; delta the Sun's declination on Mars's equator (the
// subsolar point's planetocentric latitude); lambda_s the subsolar east longitude;
// H = lambda - lambda_s the Sun's hour angle (west positive: LTST = 12 h + H / 15).
#include "mars_orbit/mars_surface.hpp"

#include <algorithm>
#include <cmath>

#include "constants.hpp"
#include "mars_orbit/positions.hpp"

namespace mars_orbit {

namespace {

// The square of the ellipsoid's axis ratio, (a / b)^2.
constexpr double AXES_SQUARED = (mars_ellipsoid_equatorial_km / mars_ellipsoid_polar_km) *
                                (mars_ellipsoid_equatorial_km / mars_ellipsoid_polar_km);

// The astronomical unit (km, IAU 2012 Resolution B2).
constexpr double AU_KM = 149597870.7;

// Returns the east longitude (degrees) taken to [0, 360), or NaN if it is not finite.
double east_turn(double east_longitude) {
    if (!std::isfinite(east_longitude)) return NOT_A_NUMBER;
    const double r = std::fmod(east_longitude, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

// Returns the latitude (degrees) whose tangent is ratio times that of latitude, at the
// poles the pole itself; NaN outside [-90, 90].
double scaled_latitude(double latitude, double ratio) {
    if (!(latitude >= -90.0 && latitude <= 90.0)) return NOT_A_NUMBER;
    if (std::fabs(latitude) == 90.0) return latitude;
    const double phi = latitude * RADIANS_PER_DEGREE;
    return std::atan2(ratio * std::sin(phi), std::cos(phi)) * DEGREES_PER_RADIAN;
}

}  // namespace

double local_mars_sol_date(double jd_tt, double east_longitude) noexcept {
    return mars_sol_date(jd_tt) + east_turn(east_longitude) / 360.0;
}

double local_sol(double jd_tt, double east_longitude, double epoch_tt) noexcept {
    const double now = local_mars_sol_date(jd_tt, east_longitude);
    const double landing = local_mars_sol_date(epoch_tt, east_longitude);
    if (!std::isfinite(now) || !std::isfinite(landing)) return NOT_A_NUMBER;
    return std::floor(now) - std::floor(landing);
}

double planetographic_latitude(double planetocentric) noexcept {
    return scaled_latitude(planetocentric, AXES_SQUARED);
}

double planetocentric_latitude(double planetographic) noexcept {
    return scaled_latitude(planetographic, 1.0 / AXES_SQUARED);
}

void mars_sun_from_time(mars_sun& out, const mars_time_record& time,
                        const orbital_elements& elements, const mars_site& site) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double phi_g = planetographic_latitude(site.latitude);
    const double lambda = east_turn(site.east_longitude);
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    const double distance_km = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z) * AU_KM;
    out.angular_radius = std::asin(sun_radius_km / distance_km) * DEGREES_PER_RADIAN;
    if (std::isnan(phi_g) || std::isnan(lambda)) return;
    const double phi = phi_g * RADIANS_PER_DEGREE;
    const double delta = time.subsolar_latitude * RADIANS_PER_DEGREE;
    const double h = (lambda - time.subsolar_longitude) * RADIANS_PER_DEGREE;
    // The Sun's direction on the site's axes: up (the normal), east, north.
    const double up =
        std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(h);
    const double east = -std::cos(delta) * std::sin(h);
    const double north =
        std::cos(phi) * std::sin(delta) - std::sin(phi) * std::cos(delta) * std::cos(h);
    out.elevation = std::asin(std::clamp(up, -1.0, 1.0)) * DEGREES_PER_RADIAN;
    out.azimuth = reduce_degrees(std::atan2(east, north) * DEGREES_PER_RADIAN);
}

void mars_sun_at(mars_sun& out, double jd_tt, const mars_site& site) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd_tt);
    mars_time_record time;
    mars_time_from_elements(time, elements, 0.0);
    mars_sun_from_time(out, time, elements, site);
}

}  // namespace mars_orbit
