// Mars in the sky: the theory's heliocentric Mars, ERFA's Earth and orientation, and the
// geometry between them (light time, deflection, aberration, the site on the Earth).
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
#include <limits>
#include <numbers>

#include "constants.hpp"
#include "earth.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "orientation.hpp"

namespace mars_orbit {

namespace {

constexpr double PI = std::numbers::pi;
static_assert(RADIANS_PER_ARCSECOND == ERFA_DAS2R);

// Mars's equatorial radius (AU).
constexpr double MARS_RADIUS_AU = mars_equatorial_radius_km * 1000.0 / ERFA_DAU;

// The Earth's rotation, in the Earth rotation angle per day of UT1 (radians): the rate of
// the IAU 2000 definition of the angle, as eraEra00 has it.
constexpr double EARTH_ROTATION_PER_DAY = 2.0 * PI * 1.00273781191135448;

// Half the span of eraEpv00's fit to DE405, 1900-2100, about J2000.0 (days).
constexpr double EARTH_SPAN_DAYS = 36525.0;

// Solar masses of the Sun, for eraLd; and its deflection limiter, far below the deflection
// of light that grazes the Sun's limb, so that it only keeps a source behind the Sun finite.
constexpr double SUN_MASSES = 1.0;
constexpr double DEFLECTION_LIMITER = 1e-6;

// Phase angle (degrees) up to which the first of Mallama & Hilton's two curves holds.
constexpr double MAGNITUDE_PHASE_LIMIT = 50.0;

// The Earth and the orientation of its axes at a date.
struct earth_frame {
    double pb[3];
    double vb[3];
    double ph[3];
    double vh[3];
    double npb[3][3];
    double true_obliquity;       // mean obliquity of date + nutation in obliquity (radians)
    double equation_of_origins;  // ERA - GAST (radians)
};

// Where and how the light of Mars is received.
struct observer {
    double o[3];
    double ov[3];
    double oh[3];
};

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double norm(const double a[3]) {
    return std::sqrt(dot(a, a));
}

// Gives the Earth's barycentric and heliocentric position and velocity at d (days from
// J2000.0, TDB) from eraEpv00.
void earth_of_erfa(double pb[3], double vb[3], double ph[3], double vh[3], double d) {
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(ERFA_DJ00, d, pvh, pvb);
    for (int i = 0; i < 3; ++i) {
        pb[i] = pvb[0][i];
        vb[i] = pvb[1][i];
        ph[i] = pvh[0][i];
        vh[i] = pvh[1][i];
    }
}

// Gives the same for the sky's places: from the tables of the barycentre and the Sun and the
// lunar series (earth.hpp) over 1000-3000, within 0.5 km of eraEpv00 over 1900-2100 and 6 km
// over 1000-3000 in about a microsecond, where eraEpv00 takes 39; eraEpv00 beyond.
void earth_direct(double pb[3], double vb[3], double ph[3], double vh[3], double d) {
    if (!detail::earth_tabulated(pb, vb, ph, vh, d)) earth_of_erfa(pb, vb, ph, vh, d);
}

// Gives the bias-precession-nutation matrix, the true obliquity and the equation of the
// origins (radians) at d (days from J2000.0, TT): IAU 2006 precession and the largest terms
// of the IAU 2000A nutation (orientation.hpp), within 2.33 mas of eraPn06a's matrix over
// 1000-3000, in under 1 microsecond where eraPn06a and eraS06 take some 55.
void orientation_direct(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                        double d) {
    detail::orientation_of_date(npb, true_obliquity, equation_of_origins, d);
}

void frame_direct(earth_frame& f, double d) {
    earth_direct(f.pb, f.vb, f.ph, f.vh, d);
    orientation_direct(f.npb, f.true_obliquity, f.equation_of_origins, d);
}

// ---------------------------------------------------------------------------------------
// Chebyshev fits over a segment: values at the nodes x_k = cos(pi (k + 1/2) / n), k = 0 ..
// n-1, of a series of n terms, c_j = (2 - [j = 0]) / n sum_k f(x_k) cos(pi j (k + 1/2) / n),
// and the series sum_j c_j T_j(x).

constexpr int EARTH_TERMS = sky_fit_earth_degree + 1;
constexpr int ORIENTATION_TERMS = sky_fit_orientation_degree + 1;
constexpr int MOST_TERMS = std::max(EARTH_TERMS, ORIENTATION_TERMS);
constexpr int EARTH_QUANTITIES = 12;
constexpr int ORIENTATION_QUANTITIES = 11;

// At least this many dates in a row inside one segment pay for its fit: a fit costs the
// Earth of 34 dates and the orientation of 23.
constexpr std::size_t DATES_WORTH_A_FIT = 48;

// Beyond this many days from J2000.0 the dates are computed directly (the segment index
// and the node dates stay exact well within it).
constexpr double FIT_LIMIT_DAYS = 1e9;

// Returns the node k of a series of `terms` terms, on [-1, 1].
double chebyshev_node(int k, int terms) {
    return std::cos(PI * (k + 0.5) / terms);
}

// Sets c[q][j] to the coefficients of the series through values[k][q] at the nodes.
template <int TERMS, int QUANTITIES>
void chebyshev_coefficients(double (&c)[QUANTITIES][TERMS],
                            const double (&values)[TERMS][QUANTITIES]) {
    for (int j = 0; j < TERMS; ++j) {
        double sums[QUANTITIES] = {};
        for (int k = 0; k < TERMS; ++k) {
            const double w = std::cos(PI * j * (k + 0.5) / TERMS);
            for (int q = 0; q < QUANTITIES; ++q) sums[q] += values[k][q] * w;
        }
        const double scale = (j == 0 ? 1.0 : 2.0) / TERMS;
        for (int q = 0; q < QUANTITIES; ++q) c[q][j] = scale * sums[q];
    }
}

// Returns sum_j c[j] T_j, with T[j] = T_j(x).
template <int TERMS>
double chebyshev_sum(const double (&c)[TERMS], const double (&T)[MOST_TERMS]) {
    double sum = 0.0;
    for (int j = TERMS - 1; j >= 0; --j) sum += c[j] * T[j];
    return sum;
}

// Returns the days from J2000.0 of the node x (in [-1, 1]) of the segment.
double node_days(double segment, double x) {
    return (segment + 0.5 * (x + 1.0)) * sky_fit_days;
}

// Makes the fits of the segment in fit.
void make_fit(sky_fit& fit, double segment) {
    double earth_values[EARTH_TERMS][EARTH_QUANTITIES];
    for (int k = 0; k < EARTH_TERMS; ++k) {
        double* v = earth_values[k];
        earth_direct(v, v + 3, v + 6, v + 9, node_days(segment, chebyshev_node(k, EARTH_TERMS)));
    }
    chebyshev_coefficients(fit.earth, earth_values);
    double orientation_values[ORIENTATION_TERMS][ORIENTATION_QUANTITIES];
    for (int k = 0; k < ORIENTATION_TERMS; ++k) {
        double npb[3][3];
        double* v = orientation_values[k];
        orientation_direct(npb, v[9], v[10],
                           node_days(segment, chebyshev_node(k, ORIENTATION_TERMS)));
        for (int i = 0; i < 9; ++i) v[i] = npb[i / 3][i % 3];
    }
    chebyshev_coefficients(fit.orientation, orientation_values);
    fit.segment = segment;
    fit.ready = true;
}

// Fills f from the fits at d (days from J2000.0) of their segment.
void frame_fitted(earth_frame& f, const sky_fit& fit, double d) {
    const double x = 2.0 * (d / sky_fit_days - fit.segment) - 1.0;
    double T[MOST_TERMS];
    T[0] = 1.0;
    T[1] = x;
    for (int j = 2; j < MOST_TERMS; ++j) T[j] = 2.0 * x * T[j - 1] - T[j - 2];
    double earth[EARTH_QUANTITIES];
    for (int q = 0; q < EARTH_QUANTITIES; ++q) earth[q] = chebyshev_sum(fit.earth[q], T);
    for (int i = 0; i < 3; ++i) {
        f.pb[i] = earth[i];
        f.vb[i] = earth[3 + i];
        f.ph[i] = earth[6 + i];
        f.vh[i] = earth[9 + i];
    }
    for (int i = 0; i < 9; ++i) f.npb[i / 3][i % 3] = chebyshev_sum(fit.orientation[i], T);
    f.true_obliquity = chebyshev_sum(fit.orientation[9], T);
    f.equation_of_origins = chebyshev_sum(fit.orientation[10], T);
}

// Returns the segment of the date d (days from J2000.0), or NaN if it is too far out.
double segment_of(double d) {
    return std::fabs(d) < FIT_LIMIT_DAYS ? std::floor(d / sky_fit_days) : NOT_A_NUMBER;
}

// Fills f for the date d (days from J2000.0), from fit when it covers the date.
void frame_of(earth_frame& f, double d, const sky_fit& fit) {
    if (fit.ready && fit.segment == segment_of(d)) {
        frame_fitted(f, fit, d);
    } else {
        frame_direct(f, d);
    }
}

// ---------------------------------------------------------------------------------------
// The geometry.

// Gives m, Mars's heliocentric position at the Julian date t (TT), ICRS axes (AU).
void mars_icrs(double m[3], double t) {
    orbital_elements elements;
    mars_elements(elements, t);
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    for (int i = 0; i < 3; ++i) {
        m[i] = VSOP87_TO_FK5[i][0] * r.x + VSOP87_TO_FK5[i][1] * r.y + VSOP87_TO_FK5[i][2] * r.z;
    }
}

// Step (days) of Mars's velocity for retard_exactly.
constexpr double VELOCITY_STEP = 0.01;

// Moves m, Mars's position at the double nearest t - tau, to t - tau itself. That double
// is up to half a unit in the last place of the date (20 microseconds near the present)
// from t - tau, over which Mars moves by 4e-12 radians as seen from the Earth; moved by
// its velocity over the difference, which subtracting the two dates gives exactly, Mars
// follows t smoothly, as the searches of events that take its rates need.
void retard_exactly(double m[3], double t, double tau) {
    const double when = t - tau;
    const double late = (t - when) - tau;
    if (!(late != 0.0)) return;
    double before[3];
    mars_icrs(before, when - VELOCITY_STEP);
    for (int i = 0; i < 3; ++i) m[i] += (m[i] - before[i]) / VELOCITY_STEP * late;
}

// Finds Mars as the observer sees it at t: evaluations of the theory at t - tau, each tau
// the light time of the one before, from the starting tau (days). Gives m and p of the last
// evaluation; returns their light time |p| / c (days).
double light_time(double m[3], double p[3], const earth_frame& f, const observer& ob, double t,
                  double tau, int evaluations) {
    for (int n = 0; n < evaluations; ++n) {
        mars_icrs(m, t - tau);
        if (n + 1 == evaluations) retard_exactly(m, t, tau);
        for (int i = 0; i < 3; ++i) {
            const double sun_then = (f.pb[i] - f.ph[i]) - tau * (f.vb[i] - f.vh[i]);
            p[i] = sun_then + m[i] - ob.o[i];
        }
        tau = norm(p) / ERFA_DC;
    }
    return tau;
}

// Finds Mars as the observer sees it at t from hint, the light time (days) of a nearby
// instant: the theory evaluated once, at t - hint, its elements moved along their orbit by
// the mean motion to t - tau for each trial tau, three trials, each tau the light time of
// the one before. Gives m and p of the last trial; returns their light time |p| / c (days).
// Each trial shrinks the error of tau by the rate of the distance over c (under 1e-4): from
// a hint within 1e-6 day the last trial's is below 1e-14 day, and the two sides of a rate
// taken from one hint part by under 1e-20 day. Moved over the microseconds between trials,
// the elements are within 1e-20 AU of the theory's own, and the interval is taken from
// the dates without being rounded to a date.
double light_time_along_orbit(double m[3], double p[3], const earth_frame& f, const observer& ob,
                              double t, double hint) {
    const double at = t - hint;
    orbital_elements elements;
    mars_elements(elements, at);
    double tau = hint;
    for (int n = 0; n < 3; ++n) {
        orbital_elements moved = elements;
        moved.mean_anomaly += elements.daily_motion * ((t - at) - tau);
        rectangular_position r;
        heliocentric_rectangular(r, moved);
        for (int i = 0; i < 3; ++i) {
            m[i] =
                VSOP87_TO_FK5[i][0] * r.x + VSOP87_TO_FK5[i][1] * r.y + VSOP87_TO_FK5[i][2] * r.z;
            const double sun_then = (f.pb[i] - f.ph[i]) - tau * (f.vb[i] - f.vh[i]);
            p[i] = sun_then + m[i] - ob.o[i];
        }
        tau = norm(p) / ERFA_DC;
    }
    return tau;
}

// Gives pt, the apparent direction (unit vector) of Mars at m, p from the observer, on the
// true equator and equinox of date: deflected by the Sun, aberrated, then rotated.
void apparent_direction(double pt[3], double m[3], double p[3], const earth_frame& f,
                        const observer& ob) {
    double distance = 0.0;
    double pn[3];
    eraPn(p, &distance, pn);
    double r = 0.0;
    double q[3];
    eraPn(m, &r, q);
    double em = 0.0;
    double e[3];
    double oh[3] = {ob.oh[0], ob.oh[1], ob.oh[2]};
    eraPn(oh, &em, e);
    double deflected[3];
    eraLd(SUN_MASSES, pn, q, e, em, DEFLECTION_LIMITER, deflected);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = ob.ov[i] / ERFA_DC;
    const double bm1 = std::sqrt(1.0 - dot(v, v));
    double proper[3];
    eraAb(deflected, v, em, bm1, proper);
    double npb[3][3];
    std::copy(&f.npb[0][0], &f.npb[0][0] + 9, &npb[0][0]);
    eraRxp(npb, proper, pt);
}

// Gives the right ascension in [0, 360) and the declination (degrees) of the vector v.
void spherical_degrees(double v[3], double& ra, double& dec) {
    double theta = 0.0;
    double phi = 0.0;
    eraC2s(v, &theta, &phi);
    ra = eraAnp(theta) * DEGREES_PER_RADIAN;
    dec = phi * DEGREES_PER_RADIAN;
}

void fill_not_a_number(sky_place& out) {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, false};
}

void fill_not_a_number(topocentric_place& out) {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
}

// Gives the ecliptic of date of the vector v on the true equator of date, turned by the
// true obliquity eps about x.
void to_ecliptic(double out[3], const double v[3], double eps) {
    const double c = std::cos(eps);
    const double s = std::sin(eps);
    out[0] = v[0];
    out[1] = c * v[1] + s * v[2];
    out[2] = -s * v[1] + c * v[2];
}

// Returns the observer at the centre of the Earth of the frame f.
observer at_centre(const earth_frame& f) {
    observer ob{};
    for (int i = 0; i < 3; ++i) {
        ob.o[i] = f.pb[i];
        ob.ov[i] = f.vb[i];
        ob.oh[i] = f.ph[i];
    }
    return ob;
}

// Fills out with the geocentric place at t from the frame f; returns the light time (days).
double geocentric(sky_place& out, const earth_frame& f, double t) {
    const observer ob = at_centre(f);
    double m[3];
    double p[3];
    // The theory at t gives a light time within the rate of the distance over c (under
    // 1e-4) of the light time itself, 1.6e-6 day; from it, one evaluation more and the
    // orbit's motion over that difference (light_time_along_orbit).
    const double hint = light_time(m, p, f, ob, t, 0.0, 1);
    const double tau = light_time_along_orbit(m, p, f, ob, t, hint);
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
    // Mallama & Hilton (2018), Astronomy and Computing 25, 10, eqs. for Mars.
    const double distances = 5.0 * std::log10(r * out.delta);
    out.magnitude = i <= MAGNITUDE_PHASE_LIMIT
                        ? distances - 1.601 + 0.02267 * i - 0.0001302 * i * i
                        : distances - 0.367 - 0.02573 * i + 0.0003445 * i * i;
    out.angular_diameter = 2.0 * std::asin(MARS_RADIUS_AU / out.delta) * ERFA_DR2AS;
    out.earth_outside_span = std::fabs(t - ERFA_DJ00) > EARTH_SPAN_DAYS;
    return tau;
}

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
               const double itrs[3], const sky_site& site, double tau) {
    if (!std::isfinite(jd_ut1)) {
        fill_not_a_number(out);
        return;
    }
    observer ob{};
    const double gast = site_observer(ob, f, jd_ut1, itrs);
    // The geocentric light time is within 21 ms of the site's: one evaluation more.
    double m[3];
    double p[3];
    light_time_along_orbit(m, p, f, ob, t, tau);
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

// Mass parameter of the Sun (AU^3/day^2): the square of the Gaussian gravitational
// constant k = 0.01720209895 (IAU 1976 System of Astronomical Constants).
constexpr double GAUSSIAN_GRAVITATIONAL_CONSTANT = 0.01720209895;
constexpr double SUN_GM = GAUSSIAN_GRAVITATIONAL_CONSTANT * GAUSSIAN_GRAVITATIONAL_CONSTANT;

// Mass parameter of the Moon (AU^3/day^2): the Sun's over the Sun-to-Earth-and-Moon mass
// ratio (IAU 2009 system) and over the Earth-to-Moon ratio plus one.
constexpr double SUN_TO_EARTH_AND_MOON = 328900.56;
constexpr double MOON_GM = SUN_GM / SUN_TO_EARTH_AND_MOON / (1.0 + earth_moon_mass_ratio);

// The planets whose pulls sky_earth_with_planets adds: eraPlan94's number and the
// Sun-to-planet mass ratio (IAU 2009 System of Astronomical Constants, Luzum et al. 2011,
// Celest. Mech. Dyn. Astr. 110, 293). Uranus and Neptune pull the Earth and the Sun by
// under 4e-11 AU/day^2.
struct planet_mass {
    int number;
    double sun_ratio;
};
// clang-format off
constexpr planet_mass PLANET_MASSES[] = {
    {1, 6023597.400},  // Mercury
    {2,  408523.719},  // Venus
    {4, 3098703.590},  // Mars
    {5,    1047.348644},  // Jupiter
    {6,    3497.9018},  // Saturn
};
// clang-format on

// Step (days) of the Moon's velocity from approximate_moon, for the rate of its pull: the
// central difference is within 1e-5 of the velocity there.
constexpr double MOON_VELOCITY_STEP = 0.01;

// Adds to a (AU/day^2) the pull of a body of mass parameter gm (AU^3/day^2) at r (AU) from
// the body pulled, and to j (AU/day^3), where it is given, the pull's rate for their
// relative velocity v (AU/day).
void add_pull(double a[3], double j[3], const double r[3], const double v[3], double gm) {
    const double r2 = dot(r, r);
    const double r3 = r2 * std::sqrt(r2);
    const double rv = dot(r, v);
    for (int i = 0; i < 3; ++i) {
        a[i] += gm * r[i] / r3;
        if (j != nullptr) j[i] += gm * (v[i] / r3 - 3.0 * r[i] * rv / (r3 * r2));
    }
}

// Sets the Earth's acceleration and jerk in out to the Sun's pull, from its heliocentric
// position and velocity, and the Sun's own acceleration to 0.
void start_pulls(sky_earth& out) {
    double r[3];
    double v[3];
    for (int i = 0; i < 3; ++i) {
        out.acceleration[i] = 0.0;
        out.jerk[i] = 0.0;
        out.sun_acceleration[i] = 0.0;
        r[i] = -out.ph[i];
        v[i] = -out.vh[i];
    }
    add_pull(out.acceleration, out.jerk, r, v, SUN_GM);
}

// The Moon's low-precision series (The Astronomical Almanac, Section D): the ecliptic
// longitude, latitude and horizontal parallax (degrees) of date as sums of
// amplitude * sin(phase + rate * T) (cos for the parallax), T in Julian centuries from
// J2000.0, each row {amplitude, phase (degrees), rate (degrees per century)}.
struct moon_term {
    double amplitude;
    double phase;
    double rate;
};
// clang-format off
constexpr moon_term MOON_LONGITUDE[] = {
    { 6.29, 135.0,  477198.87},
    {-1.27, 259.3, -413335.36},
    { 0.66, 235.7,  890534.22},
    { 0.21, 269.9,  954397.74},
    {-0.19, 357.5,   35999.05},
    {-0.11, 186.5,  966404.03},
};
constexpr moon_term MOON_LATITUDE[] = {
    { 5.13,  93.3,  483202.02},
    { 0.28, 228.2,  960400.89},
    {-0.28, 318.3,    6003.15},
    {-0.17, 217.6, -407332.21},
};
constexpr moon_term MOON_PARALLAX[] = {
    { 0.0518, 135.0,  477198.87},
    { 0.0095, 259.3, -413335.36},
    { 0.0078, 235.7,  890534.22},
    { 0.0028, 269.9,  954397.74},
};
// clang-format on
// The mean longitude (degrees at J2000.0, degrees per century) and the constant of the
// parallax (degrees) the periodic terms are added to.
constexpr double MOON_MEAN_LONGITUDE = 218.32;
constexpr double MOON_MEAN_LONGITUDE_RATE = 481267.881;
constexpr double MOON_MEAN_PARALLAX = 0.9508;
// The Earth's equatorial radius (AU) the parallax is of: 6378.14 km.
constexpr double EARTH_RADIUS_AU = 6378.14 / (ERFA_DAU / 1000.0);
// The general precession in longitude (degrees per Julian century), which takes the
// ecliptic of date back to that of J2000.0 (5028.8" a century, IAU 2006).
constexpr double PRECESSION_PER_CENTURY = 5028.796195 / 3600.0;

// Returns the sum of the terms at T (Julian centuries), each with sin or, if cosine, cos.
template <std::size_t N>
double moon_series(const moon_term (&terms)[N], double t, bool cosine) {
    double sum = 0.0;
    for (const moon_term& k : terms) {
        const double angle = (k.phase + k.rate * t) * RADIANS_PER_DEGREE;
        sum += k.amplitude * (cosine ? std::cos(angle) : std::sin(angle));
    }
    return sum;
}

// Fills the frame f at d (days from J2000.0) with the Earth of earth moved to d by its
// velocity, acceleration and jerk, and the orientation of IAU 2006 precession, with IAU
// 2000B nutation when nutation is true.
// Gives ph, the heliocentric position (AU, ICRS axes) of the Earth of earth moved to d
// (days from J2000.0) by its velocity, acceleration and jerk; with pb, vh and vb, its
// barycentric position and both velocities, where they are not nullptr.
void move_earth(double ph[3], double pb[3], double vh[3], double vb[3], const sky_earth& earth,
                double d) {
    const double dt = d - (earth.jd_tt - ERFA_DJ00);
    for (int i = 0; i < 3; ++i) {
        // The heliocentric acceleration less the Sun's own; the same jerk in both origins,
        // to the rate of the Sun's acceleration (2e-11 AU/day^3).
        const double a = earth.acceleration[i];
        const double ah = a - earth.sun_acceleration[i];
        const double j = earth.jerk[i];
        ph[i] = earth.ph[i] + dt * (earth.vh[i] + 0.5 * dt * (ah + dt / 3.0 * j));
        if (pb == nullptr) continue;
        pb[i] = earth.pb[i] + dt * (earth.vb[i] + 0.5 * dt * (a + dt / 3.0 * j));
        vh[i] = earth.vh[i] + dt * (ah + 0.5 * dt * j);
        vb[i] = earth.vb[i] + dt * (a + 0.5 * dt * j);
    }
}

void frame_for_events(earth_frame& f, const sky_earth& earth, double d, bool nutation) {
    move_earth(f.ph, f.pb, f.vh, f.vb, earth, d);
    double dpsi = 0.0;
    double deps = 0.0;
    if (nutation) eraNut00b(ERFA_DJ00, d, &dpsi, &deps);
    double epsa = 0.0;
    double rb[3][3];
    double rp[3][3];
    double rbp[3][3];
    double rn[3][3];
    eraPn06(ERFA_DJ00, d, dpsi, deps, &epsa, rb, rp, rbp, rn, f.npb);
    f.true_obliquity = epsa + deps;
    f.equation_of_origins = NOT_A_NUMBER;
}

// Fills out with the places of mars_and_sun_of_date at jd_tt from earth, on the true
// ecliptic and equinox of date when nutation is true, else on the mean ones.
void places_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                    double light_time_hint, bool nutation) {
    earth_frame f;
    frame_for_events(f, earth, jd_tt - ERFA_DJ00, nutation);
    const observer ob = at_centre(f);
    double m[3];
    double p[3];
    // Each evaluation shrinks the light time's error by the rate of the distance over the
    // speed of light, under 1e-4: from 0, three bring it to 1e-14 day; from a nearby
    // instant's, one moved along the orbit.
    out.light_time = std::isfinite(light_time_hint)
                         ? light_time_along_orbit(m, p, f, ob, jd_tt, light_time_hint)
                         : light_time(m, p, f, ob, jd_tt, 0.0, 3);
    out.delta = norm(p);
    double pt[3];
    apparent_direction(pt, m, p, f, ob);
    to_ecliptic(out.mars_direction, pt, f.true_obliquity);
    out.mars_longitude =
        eraAnp(std::atan2(out.mars_direction[1], out.mars_direction[0])) * DEGREES_PER_RADIAN;

    // The Sun where its light left it, seen with the annual aberration.
    double to_sun[3];
    const double tau = norm(f.ph) / ERFA_DC;
    for (int i = 0; i < 3; ++i) to_sun[i] = -f.ph[i] - tau * (f.vb[i] - f.vh[i]);
    double distance = 0.0;
    double direction[3];
    eraPn(to_sun, &distance, direction);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = f.vb[i] / ERFA_DC;
    double aberrated[3];
    eraAb(direction, v, distance, std::sqrt(1.0 - dot(v, v)), aberrated);
    double of_date[3];
    eraRxp(f.npb, aberrated, of_date);
    double sun[3];
    to_ecliptic(sun, of_date, f.true_obliquity);
    out.sun_longitude = eraAnp(std::atan2(sun[1], sun[0])) * DEGREES_PER_RADIAN;
}

// No fit: every date computed directly.
constexpr sky_fit NO_FIT{};

}  // namespace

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
    mars_sky_fitted(out, jd_tt, NO_FIT);
}

void mars_sky_from_site(sky_place& out, topocentric_place& site_out, double jd_tt, double jd_ut1,
                        const sky_site& site) noexcept {
    mars_sky_from_site_fitted(out, site_out, jd_tt, jd_ut1, site, NO_FIT);
}

void prepare_sky_fit(sky_fit& fit, std::span<const double> jd_tt) noexcept {
    if (jd_tt.size() < DATES_WORTH_A_FIT) return;
    const double segment = segment_of(jd_tt[0] - ERFA_DJ00);
    if (std::isnan(segment) || (fit.ready && fit.segment == segment)) return;
    for (std::size_t i = 1; i < DATES_WORTH_A_FIT; ++i) {
        if (!(segment_of(jd_tt[i] - ERFA_DJ00) == segment)) return;
    }
    make_fit(fit, segment);
}

void mars_sky_fitted(sky_place& out, double jd_tt, const sky_fit& fit) noexcept {
    if (!(std::fabs(jd_tt - ERFA_DJ00) <= sky_date_limit)) {
        fill_not_a_number(out);
        out.earth_outside_span = std::isfinite(jd_tt);
        return;
    }
    earth_frame f;
    frame_of(f, jd_tt - ERFA_DJ00, fit);
    geocentric(out, f, jd_tt);
}

void mars_sky_from_site_fitted(sky_place& out, topocentric_place& site_out, double jd_tt,
                               double jd_ut1, const sky_site& site, const sky_fit& fit) noexcept {
    if (!(std::fabs(jd_tt - ERFA_DJ00) <= sky_date_limit)) {
        fill_not_a_number(out);
        fill_not_a_number(site_out);
        out.earth_outside_span = std::isfinite(jd_tt);
        return;
    }
    earth_frame f;
    frame_of(f, jd_tt - ERFA_DJ00, fit);
    const double tau = geocentric(out, f, jd_tt);
    double itrs[3];
    if (site_position(itrs, site)) {
        from_site(site_out, f, jd_tt, jd_ut1, itrs, site, tau);
    } else {
        fill_not_a_number(site_out);
    }
}

void sun_sky_from_site_fitted(sun_place& out, topocentric_place& site_out, double jd_tt,
                              double jd_ut1, const sky_site& site, const sky_fit& fit) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    fill_not_a_number(site_out);
    if (!(std::fabs(jd_tt - ERFA_DJ00) <= sky_date_limit)) return;
    earth_frame f;
    frame_of(f, jd_tt - ERFA_DJ00, fit);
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

void sky_earth_at(sky_earth& out, double jd_tt) noexcept {
    out.jd_tt = jd_tt;
    earth_of_erfa(out.pb, out.vb, out.ph, out.vh, jd_tt - ERFA_DJ00);
    start_pulls(out);
    // The Moon's velocity from the series over +-MOON_VELOCITY_STEP.
    double moon[3];
    double before[3];
    double after[3];
    approximate_moon(moon, jd_tt);
    approximate_moon(before, jd_tt - MOON_VELOCITY_STEP);
    approximate_moon(after, jd_tt + MOON_VELOCITY_STEP);
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = (after[i] - before[i]) / (2.0 * MOON_VELOCITY_STEP);
    add_pull(out.acceleration, out.jerk, moon, velocity, MOON_GM);
}

void sky_earth_with_planets(sky_earth& out, double jd_tt) noexcept {
    out.jd_tt = jd_tt;
    earth_of_erfa(out.pb, out.vb, out.ph, out.vh, jd_tt - ERFA_DJ00);
    start_pulls(out);
    double moon[2][3];
    eraMoon98(ERFA_DJ00, jd_tt - ERFA_DJ00, moon);
    add_pull(out.acceleration, out.jerk, moon[0], moon[1], MOON_GM);
    for (const planet_mass& planet : PLANET_MASSES) {
        double pv[2][3];
        eraPlan94(ERFA_DJ00, jd_tt - ERFA_DJ00, planet.number, pv);
        const double gm = SUN_GM / planet.sun_ratio;
        double r[3];
        double v[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = pv[0][i] - out.ph[i];
            v[i] = pv[1][i] - out.vh[i];
        }
        add_pull(out.acceleration, out.jerk, r, v, gm);
        add_pull(out.sun_acceleration, nullptr, pv[0], pv[1], gm);
    }
    // The Earth and the Moon pull the Sun too, from about the Earth.
    add_pull(out.sun_acceleration, nullptr, out.ph, out.vh, SUN_GM / SUN_TO_EARTH_AND_MOON);
}

void approximate_moon(double out[3], double jd_tt) noexcept {
    const double t = (jd_tt - ERFA_DJ00) / ERFA_DJC;
    // Longitude on the ecliptic of J2000.0, latitude and distance.
    const double longitude = (MOON_MEAN_LONGITUDE + MOON_MEAN_LONGITUDE_RATE * t +
                              moon_series(MOON_LONGITUDE, t, false) - PRECESSION_PER_CENTURY * t) *
                             RADIANS_PER_DEGREE;
    const double latitude = moon_series(MOON_LATITUDE, t, false) * RADIANS_PER_DEGREE;
    const double parallax =
        (MOON_MEAN_PARALLAX + moon_series(MOON_PARALLAX, t, true)) * RADIANS_PER_DEGREE;
    const double r = EARTH_RADIUS_AU / std::sin(parallax);
    const double x = r * std::cos(latitude) * std::cos(longitude);
    const double y = r * std::cos(latitude) * std::sin(longitude);
    const double z = r * std::sin(latitude);
    // From the ecliptic to the equator of J2000.0.
    const double c = std::cos(OBLIQUITY_J2000);
    const double s = std::sin(OBLIQUITY_J2000);
    out[0] = x;
    out[1] = c * y - s * z;
    out[2] = s * y + c * z;
}

void mars_and_sun_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                          double light_time_hint) noexcept {
    places_of_date(out, jd_tt, earth, light_time_hint, true);
}

void mars_and_sun_mean_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                               double light_time_hint) noexcept {
    places_of_date(out, jd_tt, earth, light_time_hint, false);
}

double mars_geometric_distance(double jd_tt, const sky_earth& earth) noexcept {
    if (!std::isfinite(jd_tt)) return NOT_A_NUMBER;
    double ph[3];
    move_earth(ph, nullptr, nullptr, nullptr, earth, jd_tt - ERFA_DJ00);
    double m[3];
    mars_icrs(m, jd_tt);
    const double d[3] = {m[0] - ph[0], m[1] - ph[1], m[2] - ph[2]};
    return norm(d);
}

void mars_sky_many(std::span<sky_place> out, std::span<const double> jd_tt, sky_fit& fit) noexcept {
    const std::size_t n = std::min(out.size(), jd_tt.size());
    for (std::size_t i = 0; i < n; ++i) {
        prepare_sky_fit(fit, jd_tt.subspan(i, n - i));
        mars_sky_fitted(out[i], jd_tt[i], fit);
    }
}

void mars_sky_from_site_many(std::span<sky_place> out, std::span<topocentric_place> site_out,
                             std::span<const double> jd_tt, std::span<const double> jd_ut1,
                             const sky_site& site, sky_fit& fit) noexcept {
    const std::size_t n =
        std::min(std::min(out.size(), site_out.size()), std::min(jd_tt.size(), jd_ut1.size()));
    for (std::size_t i = 0; i < n; ++i) {
        prepare_sky_fit(fit, jd_tt.subspan(i, n - i));
        mars_sky_from_site_fitted(out[i], site_out[i], jd_tt[i], jd_ut1[i], site, fit);
    }
}

}  // namespace mars_orbit
