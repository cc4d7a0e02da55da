// For the observer: Mars's physical ephemeris, its constellation, the rates of its place
// and distances, and the airmass.
//
// Notation (unit vectors, ICRS axes unless said otherwise):
//   u         Mars's astrometric direction from the Earth
//   P         Mars's north pole; N its equator's ascending node on the ICRF equator
//   M, E      Mars's prime meridian on its equator, and 90 degrees east of it: P x M
//   s         the Sun's direction from Mars
#include "mars_orbit/observer.hpp"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "constants.hpp"
#include "constellation_table.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_rotation.hpp"

namespace mars_orbit {

namespace {

constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;
constexpr double KM_PER_AU = ERFA_DAU / 1000.0;
constexpr double SECONDS_PER_DAY = ERFA_DAYSEC;
constexpr double ARCSECONDS_PER_RADIAN = ERFA_DR2AS;
constexpr double HOURS_PER_DAY = 24.0;

// The nutation's four largest terms (Meeus 1998, ch. 22): the coefficients (arcseconds) of
// sin Omega, sin 2L, sin 2L' and sin 2 Omega in longitude, and of their cosines in
// obliquity; Omega, L and L' (degrees and degrees a Julian century) the Moon's node, the
// Sun's and the Moon's mean longitudes.
constexpr double NUTATION_LONGITUDE[4] = {-17.20, -1.32, -0.23, 0.21};
constexpr double NUTATION_OBLIQUITY[4] = {9.20, 0.57, 0.10, -0.09};
constexpr double MOON_NODE[2] = {125.04452, -1934.136261};
constexpr double SUN_MEAN_LONGITUDE[2] = {280.4665, 36000.7698};
constexpr double MOON_MEAN_LONGITUDE[2] = {218.3165, 481267.8813};

// Half the span of the rates' central differences (days): 30 minutes.
constexpr double RATE_STEP = 1.0 / 48.0;

// Pickering's airmass: X = 1 / sin(h + A / (B + C h^D)), h in degrees.
constexpr double AIRMASS_A = 244.0;
constexpr double AIRMASS_B = 165.0;
constexpr double AIRMASS_C = 47.0;
constexpr double AIRMASS_D = 1.1;

// B1875.0 (Besselian epoch 1875.0) as a Julian date, the equinox of Delporte's boundaries.
constexpr double B1875_EPOCH = 1875.0;

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Sets out to r p.
void rotate(double out[3], const double r[3][3], const double p[3]) {
    for (int i = 0; i < 3; ++i) out[i] = dot(r[i], p);
}

void cross(double out[3], const double a[3], const double b[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Returns the angle (radians) as degrees in [0, 360).
double degrees_of_turn(double radians) {
    return eraAnp(radians) * DEGREES_PER_RADIAN;
}

// Sets the unit vector of right ascension ra and declination dec (degrees).
void unit_vector(double out[3], double ra, double dec) {
    eraS2c(ra * RADIANS_PER_DEGREE, dec * RADIANS_PER_DEGREE, out);
}

// Sets north and east to the unit vectors of the sky's north and east at the direction of
// right ascension ra and declination dec (degrees).
void north_and_east(double north[3], double east[3], double ra, double dec) {
    const double a = ra * RADIANS_PER_DEGREE;
    const double d = dec * RADIANS_PER_DEGREE;
    north[0] = -std::sin(d) * std::cos(a);
    north[1] = -std::sin(d) * std::sin(a);
    north[2] = std::cos(d);
    east[0] = -std::sin(a);
    east[1] = std::cos(a);
    east[2] = 0.0;
}

// Returns the position angle (degrees, [0, 360)) of the direction w seen at a place whose
// north and east on the sky are north and east (north_and_east), all of one frame: the
// angle from the north through east of w's projection on the sky there.
double position_angle(const double w[3], const double north[3], const double east[3]) {
    return degrees_of_turn(std::atan2(dot(w, east), dot(w, north)));
}

// Sets r to the rotation from the ICRS to the true equator and equinox of the Julian date
// jd_tt (TT): the IAU 2006 precession with the four largest terms of the nutation.
void approximate_npb(double r[3][3], double jd_tt) {
    const double t = (jd_tt - J2000) / DAYS_PER_JULIAN_CENTURY;
    const double node = (MOON_NODE[0] + MOON_NODE[1] * t) * RADIANS_PER_DEGREE;
    const double sun =
        2.0 * (SUN_MEAN_LONGITUDE[0] + SUN_MEAN_LONGITUDE[1] * t) * RADIANS_PER_DEGREE;
    const double moon =
        2.0 * (MOON_MEAN_LONGITUDE[0] + MOON_MEAN_LONGITUDE[1] * t) * RADIANS_PER_DEGREE;
    const double sin_node = std::sin(node);
    const double cos_node = std::cos(node);
    // sin and cos of Omega, 2L, 2L' and 2 Omega (this from Omega's).
    const double sines[4] = {sin_node, std::sin(sun), std::sin(moon), 2.0 * sin_node * cos_node};
    const double cosines[4] = {cos_node, std::cos(sun), std::cos(moon),
                               cos_node * cos_node - sin_node * sin_node};
    double dpsi = 0.0;
    double deps = 0.0;
    for (int i = 0; i < 4; ++i) {
        dpsi += NUTATION_LONGITUDE[i] * sines[i];
        deps += NUTATION_OBLIQUITY[i] * cosines[i];
    }
    double gamb = 0.0;
    double phib = 0.0;
    double psib = 0.0;
    double epsa = 0.0;
    eraPfw06(ERFA_DJ00, jd_tt - ERFA_DJ00, &gamb, &phib, &psib, &epsa);
    eraFw2m(gamb, phib, psib + dpsi * RADIANS_PER_ARCSECOND, epsa + deps * RADIANS_PER_ARCSECOND,
            r);
}

// Sets pole, meridian and east to Mars's north pole P, prime meridian M and P x M (ICRS)
// at the Julian date jd (TDB), the instant the light left Mars.
void mars_body_frame(double pole[3], double meridian[3], double east[3], double jd) {
    const double d = jd - J2000;
    const double t = d / DAYS_PER_JULIAN_CENTURY;
    const double alpha =
        (MARS_POLE_RIGHT_ASCENSION + MARS_POLE_RIGHT_ASCENSION_RATE * t) * RADIANS_PER_DEGREE;
    const double delta =
        (MARS_POLE_DECLINATION + MARS_POLE_DECLINATION_RATE * t) * RADIANS_PER_DEGREE;
    // W taken modulo 360 before it is turned into radians, so that its digits are kept.
    const double w =
        std::fmod(MARS_PRIME_MERIDIAN + std::fmod(MARS_ROTATION_RATE * d, 360.0), 360.0) *
        RADIANS_PER_DEGREE;
    const double sin_alpha = std::sin(alpha);
    const double cos_alpha = std::cos(alpha);
    pole[0] = std::cos(delta) * cos_alpha;
    pole[1] = std::cos(delta) * sin_alpha;
    pole[2] = std::sin(delta);
    const double node[3] = {-sin_alpha, cos_alpha, 0.0};
    double across[3];
    cross(across, pole, node);
    for (int i = 0; i < 3; ++i) meridian[i] = std::cos(w) * node[i] + std::sin(w) * across[i];
    cross(east, pole, meridian);
}

// The matrix from J2000.0 to the mean equator and equinox of B1875.0 (IAU 1976).
struct b1875_precession {
    double r[3][3];
    b1875_precession() {
        double date1 = 0.0;
        double date2 = 0.0;
        eraEpb2jd(B1875_EPOCH, &date1, &date2);
        eraPmat76(date1, date2, r);
    }
};

// Returns the constellation_index of the direction u (unit vector, ICRS).
int constellation_of(const double u[3]) {
    static const b1875_precession precession;
    double b1875[3];
    rotate(b1875, precession.r, u);
    double a = 0.0;
    double d = 0.0;
    eraC2s(b1875, &a, &d);
    const double hours = eraAnp(a) * DEGREES_PER_RADIAN / 15.0;
    const double degrees = d * DEGREES_PER_RADIAN;
    // The rows run from north to south (lower_dec never rises: tests/observer_test.cpp):
    // those north of the place cannot hold it, and the search starts after them.
    const auto* const first = observer_detail::constellation_boundaries;
    const auto* const end = first + observer_detail::constellation_boundary_count;
    const auto* row = std::partition_point(
        first, end, [degrees](const observer_detail::constellation_boundary& b) {
            return b.lower_dec > degrees;
        });
    for (; row != end; ++row) {
        if (hours >= row->lower_ra && hours < row->upper_ra) return row->constellation;
    }
    // The last row, Octans, holds every place from -90 degrees on.
    return end[-1].constellation;
}

}  // namespace

void mars_physical_from_place(physical_ephemeris& out, const sky_place& place,
                              double jd_tt) noexcept {
    const double left = jd_tt - place.light_time / SECONDS_PER_DAY;
    double pole[3];
    double meridian[3];
    double east[3];
    mars_body_frame(pole, meridian, east, left);

    // The sub-Earth point: the reverse of Mars's astrometric direction.
    double u[3];
    unit_vector(u, place.ra, place.dec);
    const double to_earth[3] = {-u[0], -u[1], -u[2]};
    const double longitude =
        degrees_of_turn(std::atan2(dot(to_earth, east), dot(to_earth, meridian)));
    out.sub_earth_longitude = longitude;
    out.sub_earth_latitude = std::asin(dot(to_earth, pole)) * DEGREES_PER_RADIAN;
    // 360 - longitude in [0, 360): 0 for 0, and for a longitude so small that 360 less it
    // rounds to 360.
    const double west = 360.0 - longitude;
    out.central_meridian = west >= 360.0 ? 0.0 : west;

    // The position angles, on the true equator of date.
    double r[3][3];
    approximate_npb(r, jd_tt);
    double north[3];
    double sky_east[3];
    north_and_east(north, sky_east, place.ra_apparent, place.dec_apparent);
    double pole_of_date[3];
    rotate(pole_of_date, r, pole);
    out.north_pole_position_angle = position_angle(pole_of_date, north, sky_east);
    const double to_sun[3] = {-place.heliocentric[0], -place.heliocentric[1],
                              -place.heliocentric[2]};
    double sun_of_date[3];
    rotate(sun_of_date, r, to_sun);
    out.bright_limb_position_angle = position_angle(sun_of_date, north, sky_east);

    const double k = place.illuminated_fraction;
    const double d = place.angular_diameter;
    out.defect_of_illumination = (1.0 - k) * d;
    out.surface_brightness = place.magnitude + 2.5 * std::log10(k * ERFA_DPI * 0.25 * d * d);
    out.constellation = std::isfinite(u[0] + u[1] + u[2]) ? constellation_of(u) : -1;
}

void mars_physical(physical_ephemeris& out, double jd_tt) noexcept {
    sky_place place{};
    mars_sky(place, jd_tt);
    mars_physical_from_place(out, place, jd_tt);
}

int constellation_index(double ra, double dec) noexcept {
    if (!std::isfinite(ra) || !std::isfinite(dec)) return -1;
    double u[3];
    unit_vector(u, ra, dec);
    return constellation_of(u);
}

const char* constellation_abbreviation(int index) noexcept {
    if (index < 0 || index >= constellation_count) return nullptr;
    return observer_detail::constellation_names[index].abbreviation;
}

const char* constellation_name(int index) noexcept {
    if (index < 0 || index >= constellation_count) return nullptr;
    return observer_detail::constellation_names[index].name;
}

void mars_rates(sky_rates& out, double jd_tt, const sky_fit& fit) noexcept {
    sky_place before{};
    sky_place after{};
    mars_sky_fitted(before, jd_tt - RATE_STEP, fit);
    mars_sky_fitted(after, jd_tt + RATE_STEP, fit);
    double u0[3];
    double u1[3];
    unit_vector(u0, before.ra_apparent, before.dec_apparent);
    unit_vector(u1, after.ra_apparent, after.dec_apparent);
    // East and north at the place midway.
    double mid[3] = {u0[0] + u1[0], u0[1] + u1[1], u0[2] + u1[2]};
    double a = 0.0;
    double d = 0.0;
    eraC2s(mid, &a, &d);
    double north[3];
    double east[3];
    north_and_east(north, east, a * DEGREES_PER_RADIAN, d * DEGREES_PER_RADIAN);
    const double change[3] = {u1[0] - u0[0], u1[1] - u0[1], u1[2] - u0[2]};
    // Radians over the span, to arcseconds an hour.
    constexpr double per_hour = ARCSECONDS_PER_RADIAN / (2.0 * RATE_STEP * HOURS_PER_DAY);
    out.ra_rate = dot(change, east) * per_hour;
    out.dec_rate = dot(change, north) * per_hour;
    // AU over the span, to km/s.
    constexpr double km_per_second = KM_PER_AU / (2.0 * RATE_STEP * SECONDS_PER_DAY);
    out.delta_rate = (after.delta - before.delta) * km_per_second;
    spherical_position r0{};
    spherical_position r1{};
    mars_position(r0, jd_tt - RATE_STEP);
    mars_position(r1, jd_tt + RATE_STEP);
    out.radius_rate = (r1.radius - r0.radius) * km_per_second;
}

double airmass(double altitude) noexcept {
    if (!(altitude >= 0.0)) return NOT_A_NUMBER;
    const double h = altitude + AIRMASS_A / (AIRMASS_B + AIRMASS_C * std::pow(altitude, AIRMASS_D));
    return 1.0 / std::sin(h * RADIANS_PER_DEGREE);
}

}  // namespace mars_orbit
