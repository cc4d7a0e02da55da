// Mars in the sky at one date: the geocentric place and the place from a site, from the
// chain of chain.hpp (the Earth, its orientation, Mars at t - tau and the light between).
//
// Notation:
//   t        the date, Julian date TT (taken as TDB)
//   d        t - J2000.0 (days)
//   tau      light time (days)
//   pb, vb   the Earth's barycentric position (AU) and velocity (AU/day), BCRS axes
//   ph, vh   the Earth's heliocentric position and velocity
//   sb, svb  the Sun's barycentric position and velocity, pb - ph and vb - vh
//   npb      bias-precession-nutation matrix, GCRS to true equator and equinox of date
//   o, ov    the observer's barycentric position and velocity (the Earth's, or a site's)
//   oh       the observer's heliocentric position
//   m        Mars's heliocentric position at t - tau, ICRS axes (AU)
//   p        the vector from the observer to Mars at t - tau (AU)
#include "mars_orbit/sky.hpp"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "chain.hpp"
#include "constants.hpp"

namespace mars_orbit {

namespace {

using namespace detail;

constexpr double PI = std::numbers::pi;
static_assert(RADIANS_PER_ARCSECOND == ERFA_DAS2R);

// Mars's equatorial radius (AU).
constexpr double MARS_RADIUS_AU = mars_equatorial_radius_km * 1000.0 / ERFA_DAU;

// The Earth's rotation, in the Earth rotation angle per day of UT1 (radians): the rate of
// the IAU 2000 definition of the angle, as eraEra00 has it.
constexpr double EARTH_ROTATION_PER_DAY = 2.0 * PI * 1.00273781191135448;

// Half the span of eraEpv00's fit to DE405, 1900-2100, about J2000.0 (days).
constexpr double EARTH_SPAN_DAYS = 36525.0;

// Phase angle (degrees) up to which the first of Mallama & Hilton's two curves holds.
constexpr double MAGNITUDE_PHASE_LIMIT = 50.0;

// Gives the site's position on the WGS84 ellipsoid (AU, terrestrial axes); false if the
// site is not valid.
bool site_position(double itrs[3], const sky_site& site) {
    if (!site_valid(site)) return false;
    double xyz[3];
    if (eraGd2gc(ERFA_WGS84, site.longitude * RADIANS_PER_DEGREE,
                 site.latitude * RADIANS_PER_DEGREE, site.height, xyz) != 0) {
        return false;
    }
    for (int i = 0; i < 3; ++i) itrs[i] = xyz[i] / ERFA_DAU;
    return true;
}

// Gives ob, the observer at the site at itrs (AU, terrestrial axes), from the frame f and
// the Earth rotation angle of jd_ut1; returns the Greenwich apparent sidereal time
// (radians).
double site_observer(observer& ob, const earth_frame& f, double jd_ut1, const double itrs[3]) {
    const double gast = eraEra00(jd_ut1, 0.0) - f.equation_of_origins;
    const double c = std::cos(gast);
    const double s = std::sin(gast);
    // On the true equator and equinox of date, then to the GCRS.
    double tod[3] = {c * itrs[0] - s * itrs[1], s * itrs[0] + c * itrs[1], itrs[2]};
    double tod_velocity[3] = {-EARTH_ROTATION_PER_DAY * tod[1], EARTH_ROTATION_PER_DAY * tod[0],
                              0.0};
    double npb[3][3];
    std::copy(&f.npb[0][0], &f.npb[0][0] + 9, &npb[0][0]);
    double g[3];
    double gv[3];
    eraTrxp(npb, tod, g);
    eraTrxp(npb, tod_velocity, gv);
    for (int i = 0; i < 3; ++i) {
        ob.o[i] = f.pb[i] + g[i];
        ob.ov[i] = f.vb[i] + gv[i];
        ob.oh[i] = f.ph[i] + g[i];
    }
    return gast;
}

// Fills out from pt, the apparent direction of date from the site, and p, the astrometric
// vector from it (AU, ICRS), with the sidereal time gast (radians) and the body's
// equatorial radius (AU).
void to_horizon(topocentric_place& out, double pt[3], double p[3], double gast,
                const sky_site& site, double radius) {
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(pt, &ra, &dec);
    const double latitude = site.latitude * RADIANS_PER_DEGREE;
    const double hour_angle = eraAnpm(gast + site.longitude * RADIANS_PER_DEGREE - ra);
    double azimuth = 0.0;
    double altitude = 0.0;
    eraHd2ae(hour_angle, dec, latitude, &azimuth, &altitude);
    out.ra = eraAnp(ra) * DEGREES_PER_RADIAN;
    out.dec = dec * DEGREES_PER_RADIAN;
    out.hour_angle = hour_angle * DEGREES_PER_RADIAN;
    out.altitude = altitude * DEGREES_PER_RADIAN;
    const double pressure =
        std::isnan(site.pressure) ? standard_pressure(site.height) : site.pressure;
    out.altitude_refracted = refracted_altitude(out.altitude, pressure, site.temperature);
    out.azimuth = azimuth * DEGREES_PER_RADIAN;
    spherical_degrees(p, out.ra_icrs, out.dec_icrs);
    out.distance = norm(p);
    out.angular_diameter = 2.0 * std::asin(radius / out.distance) * ERFA_DR2AS;
    out.parallactic_angle = eraHd2pa(hour_angle, dec, latitude) * DEGREES_PER_RADIAN;
}

// Fills out with the place from the site at itrs (AU) at t, with the Earth rotation angle
// of jd_ut1, from the frame f and the geocentric light time tau (days).
void from_site(topocentric_place& out, const earth_frame& f, double t, double jd_ut1,
               const double itrs[3], const sky_site& site, double tau, const mars_track& track) {
    if (!std::isfinite(jd_ut1)) {
        fill_not_a_number(out);
        return;
    }
    observer ob{};
    const double gast = site_observer(ob, f, jd_ut1, itrs);
    // The geocentric light time is within 21 ms of the site's: two trials more of the same
    // track.
    double m[3];
    double p[3];
    light_time_on_track(m, p, f, ob, t, track, tau, 2);
    double pt[3];
    apparent_direction(pt, m, p, f, ob);
    to_horizon(out, pt, p, gast, site, MARS_RADIUS_AU);
}

// The Sun's radius (AU): the nominal 695 700 km of IAU 2015 Resolution B3.
constexpr double SUN_RADIUS_AU = 695700.0e3 / ERFA_DAU;

// Gives p, the vector from the observer to the Sun where its light left it (AU, ICRS), and
// pt, its apparent direction of date (unit vector): aberrated by the observer's velocity.
void sun_seen(double pt[3], double p[3], const earth_frame& f, const observer& ob) {
    double tau = 0.0;
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < 3; ++i) {
            p[i] = (f.pb[i] - f.ph[i]) - tau * (f.vb[i] - f.vh[i]) - ob.o[i];
        }
        tau = norm(p) / ERFA_DC;
    }
    double distance = 0.0;
    double direction[3];
    eraPn(p, &distance, direction);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = ob.ov[i] / ERFA_DC;
    double aberrated[3];
    eraAb(direction, v, distance, std::sqrt(1.0 - dot(v, v)), aberrated);
    double npb[3][3];
    std::copy(&f.npb[0][0], &f.npb[0][0] + 9, &npb[0][0]);
    eraRxp(npb, aberrated, pt);
}

// Saemundsson's refraction: the formula's constants (arcminutes, degrees) and the lowest
// airless altitude it is used at (degrees).
constexpr double REFRACTION_SCALE = 1.02;
constexpr double REFRACTION_A = 10.3;
constexpr double REFRACTION_B = 5.11;
constexpr double REFRACTION_AT_ZENITH = 0.0019279;
constexpr double LOWEST_REFRACTED = -1.0;
constexpr double MINUTES_PER_DEGREE = 60.0;
// The air the formula is for (hPa, degrees C), and 0 degrees C (K).
constexpr double REFRACTION_PRESSURE = 1010.0;
constexpr double REFRACTION_TEMPERATURE = 10.0;
constexpr double ZERO_CELSIUS = 273.0;

// The US Standard Atmosphere 1976 (NOAA-S/T 76-1562), table 4: each layer's base
// (geopotential metres), temperature there (K), lapse rate (K per geopotential metre) and
// pressure there (Pa); g0 M0 / R* (K per metre) of its eqs. 33a-b, and the Earth's radius of
// its geopotential heights (m).
struct atmosphere_layer {
    double base;
    double temperature;
    double lapse;
    double pressure;
};
// clang-format off
constexpr atmosphere_layer ATMOSPHERE[] = {
    {    0.0, 288.15, -0.0065, 101325.0  },
    {11000.0, 216.65,  0.0,     22632.06 },
    {20000.0, 216.65,  0.001,    5474.889},
    {32000.0, 228.65,  0.0028,    868.0187},
    {47000.0, 270.65,  0.0,       110.9063},
    {51000.0, 270.65, -0.0028,     66.93887},
    {71000.0, 214.65, -0.002,       3.956420},
};
// clang-format on
constexpr double GRAVITY_OVER_GAS_CONSTANT = 0.034163195;
constexpr double EARTH_RADIUS_OF_GEOPOTENTIAL = 6356766.0;
// The lowest height of the standard atmosphere's tables (metres).
constexpr double STANDARD_ATMOSPHERE_LOWEST = -5000.0;

}  // namespace

namespace detail {

bool within_sky_dates(sky_place& out, double jd_tt) {
    if (std::fabs(jd_tt - ERFA_DJ00) <= sky_date_limit) return true;
    fill_not_a_number(out);
    out.earth_outside_span = std::isfinite(jd_tt);
    return false;
}

double geocentric(sky_place& out, const earth_frame& f, double t, mars_track& track) {
    const observer ob = at_centre(f);
    double m[3];
    double p[3];
    // Mars's mean orbit gives a light time within 3e-5 day of the light time itself
    // (earth_test); the theory at t less it, moved along its orbit over the difference (by
    // under 50 km a day of it from the theory's own: 1.5 m), two trials bring the light time
    // to 1e-13 day, in which Mars moves by under 1e-14 AU as seen from the Earth. Where
    // the theory was evaluated at t and again at t less that light time, this saves one
    // evaluation of the theory and one of Kepler's equation of four.
    const double hint = first_light_time(f, ob, t);
    if (track.fit == nullptr) {
        track.at = t - hint;
        mars_elements(track.elements, track.at);
    }
    const double tau = light_time_on_track(m, p, f, ob, t, track, hint, 2);
    spherical_degrees(p, out.ra, out.dec);
    out.delta = norm(p);
    out.light_time = tau * ERFA_DAYSEC;

    double pt[3];
    apparent_direction(pt, m, p, f, ob);
    spherical_degrees(pt, out.ra_apparent, out.dec_apparent);
    double ecliptic[3];
    to_ecliptic(ecliptic, pt, f.true_obliquity);
    spherical_degrees(ecliptic, out.ecliptic_longitude_apparent, out.ecliptic_latitude_apparent);

    double to_sun[3] = {-f.ph[0], -f.ph[1], -f.ph[2]};
    out.elongation = eraSepp(p, to_sun) * DEGREES_PER_RADIAN;
    // The angle at Mars between the Sun (-m) and the Earth (-p).
    const double i = eraSepp(m, p) * DEGREES_PER_RADIAN;
    out.phase_angle = i;
    out.illuminated_fraction = 0.5 * (1.0 + std::cos(i * RADIANS_PER_DEGREE));
    const double r = norm(m);
    out.heliocentric_distance = r;
    for (int k = 0; k < 3; ++k) {
        out.heliocentric[k] = m[k];
        out.earth_heliocentric[k] = f.ph[k];
    }
    // Mallama & Hilton (2018), Astronomy and Computing 25, 10, eqs. for Mars.
    const double distances = 5.0 * std::log10(r * out.delta);
    out.magnitude = i <= MAGNITUDE_PHASE_LIMIT
                        ? distances - 1.601 + 0.02267 * i - 0.0001302 * i * i
                        : distances - 0.367 - 0.02573 * i + 0.0003445 * i * i;
    out.angular_diameter = 2.0 * std::asin(MARS_RADIUS_AU / out.delta) * ERFA_DR2AS;
    out.earth_outside_span = std::fabs(t - ERFA_DJ00) > EARTH_SPAN_DAYS;
    return tau;
}

void geocentric_and_from_site(sky_place& out, topocentric_place& site_out, const earth_frame& f,
                              double t, double jd_ut1, const sky_site& site, mars_track& track) {
    const double tau = geocentric(out, f, t, track);
    double itrs[3];
    if (site_position(itrs, site)) {
        from_site(site_out, f, t, jd_ut1, itrs, site, tau, track);
    } else {
        fill_not_a_number(site_out);
    }
}

void sun_geocentric_and_from_site(sun_place& out, topocentric_place& site_out, const earth_frame& f,
                                  double jd_ut1, const sky_site& site) {
    double p[3];
    double pt[3];
    sun_seen(pt, p, f, at_centre(f));
    spherical_degrees(pt, out.ra, out.dec);
    out.distance = norm(p);
    double itrs[3];
    if (!std::isfinite(jd_ut1) || !site_position(itrs, site)) return;
    observer ob{};
    const double gast = site_observer(ob, f, jd_ut1, itrs);
    sun_seen(pt, p, f, ob);
    to_horizon(site_out, pt, p, gast, site, SUN_RADIUS_AU);
}

}  // namespace detail

bool site_valid(const sky_site& site) noexcept {
    return site.latitude >= -90.0 && site.latitude <= 90.0 && site.longitude >= -360.0 &&
           site.longitude <= 360.0 && site.height >= -12000.0 && site.height <= 100000.0 &&
           (std::isnan(site.pressure) || (site.pressure >= 0.0 && site.pressure <= 2000.0)) &&
           site.temperature >= -100.0 && site.temperature <= 100.0;
}

double refracted_altitude(double altitude) noexcept {
    return refracted_altitude(altitude, REFRACTION_PRESSURE, REFRACTION_TEMPERATURE);
}

double refracted_altitude(double altitude, double pressure, double temperature) noexcept {
    if (!(altitude >= LOWEST_REFRACTED)) return NOT_A_NUMBER;
    const double h = altitude + REFRACTION_A / (altitude + REFRACTION_B);
    const double minutes =
        REFRACTION_SCALE / std::tan(h * RADIANS_PER_DEGREE) + REFRACTION_AT_ZENITH;
    const double air = (pressure / REFRACTION_PRESSURE) *
                       ((ZERO_CELSIUS + REFRACTION_TEMPERATURE) / (ZERO_CELSIUS + temperature));
    return altitude + minutes * air / MINUTES_PER_DEGREE;
}

double standard_pressure(double height) noexcept {
    if (std::isnan(height)) return NOT_A_NUMBER;
    // The standard atmosphere begins 5 km below sea level; a lower site takes its pressure
    // there (1772 hPa), within the pressures a site's air may be given (2000 hPa at most).
    height = std::fmax(height, STANDARD_ATMOSPHERE_LOWEST);
    const double geopotential =
        EARTH_RADIUS_OF_GEOPOTENTIAL * height / (EARTH_RADIUS_OF_GEOPOTENTIAL + height);
    std::size_t b = 0;
    while (b + 1 < std::size(ATMOSPHERE) && geopotential >= ATMOSPHERE[b + 1].base) ++b;
    const atmosphere_layer& layer = ATMOSPHERE[b];
    const double above = geopotential - layer.base;
    const double ratio =
        layer.lapse == 0.0 ? std::exp(-GRAVITY_OVER_GAS_CONSTANT * above / layer.temperature)
                           : std::pow(layer.temperature / (layer.temperature + layer.lapse * above),
                                      GRAVITY_OVER_GAS_CONSTANT / layer.lapse);
    return REFRACTION_PRESSURE * layer.pressure * ratio / ATMOSPHERE[0].pressure;
}

void mars_sky(sky_place& out, double jd_tt) noexcept {
    if (!within_sky_dates(out, jd_tt)) return;
    earth_frame f;
    frame_direct(f, jd_tt - ERFA_DJ00);
    mars_track track{};
    geocentric(out, f, jd_tt, track);
}

void mars_sky_from_site(sky_place& out, topocentric_place& site_out, double jd_tt, double jd_ut1,
                        const sky_site& site) noexcept {
    if (!within_sky_dates(out, jd_tt)) {
        fill_not_a_number(site_out);
        return;
    }
    earth_frame f;
    frame_direct(f, jd_tt - ERFA_DJ00);
    mars_track track{};
    geocentric_and_from_site(out, site_out, f, jd_tt, jd_ut1, site, track);
}

void sky_earth_heliocentric(double out[3], double jd_tt) noexcept {
    if (!std::isfinite(jd_tt)) {
        out[0] = out[1] = out[2] = NOT_A_NUMBER;
        return;
    }
    double pb[3];
    double vb[3];
    double vh[3];
    earth_direct(pb, vb, out, vh, jd_tt - ERFA_DJ00);
}

}  // namespace mars_orbit
