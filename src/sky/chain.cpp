// The chain of the sky's places at one date (chain.hpp): the Earth and its orientation,
// Mars at t - tau, the light time, deflection and aberration.
#include "chain.hpp"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

#include "constants.hpp"
#include "earth.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "orientation.hpp"

namespace mars_orbit::detail {

namespace {

// Solar masses of the Sun, for eraLd; and its deflection limiter, far below the deflection
// of light that grazes the Sun's limb, so that it only keeps a source behind the Sun finite.
constexpr double SUN_MASSES = 1.0;
constexpr double DEFLECTION_LIMITER = 1e-6;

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

// Mars's mean orbit, for a first light time: Standish's Keplerian elements of Mars on the
// ecliptic and equinox J2000.0, the value at J2000.0 and the rate per Julian century
// (Standish, E. M., "Keplerian Elements for Approximate Positions of the Major Planets",
// JPL Solar System Dynamics, Table 1): a (AU), e, I, L, the longitude of perihelion and
// of the node (degrees).
struct mean_element {
    double at_j2000;
    double per_century;
};
constexpr mean_element MEAN_SEMIMAJOR_AXIS = {1.52371034, 0.00001847};
constexpr mean_element MEAN_ECCENTRICITY = {0.09339410, 0.00007882};
constexpr mean_element MEAN_INCLINATION = {1.84969142, -0.00813131};
constexpr mean_element MEAN_LONGITUDE = {-4.55343205, 19140.30268499};
constexpr mean_element MEAN_PERIHELION = {-23.94362959, 0.44441088};
constexpr mean_element MEAN_NODE = {49.55953891, -0.29257343};

double at(const mean_element& e, double centuries) {
    return e.at_j2000 + e.per_century * centuries;
}

// Gives m, Mars on its mean orbit at the Julian date t (TT), ICRS axes (AU): the equation of
// the centre to e^3, within a few 1e-3 AU of the theory's Mars (the mean orbit's own error,
// which grows away from 1800-2050, and the terms in e^4 left out), which is all a first
// light time needs: 1e-3 AU is 6e-6 day.
void mean_mars(double m[3], double t) {
    const double centuries = (t - ERFA_DJ00) / ERFA_DJC;
    const double a = at(MEAN_SEMIMAJOR_AXIS, centuries);
    const double e = at(MEAN_ECCENTRICITY, centuries);
    const double inclination = at(MEAN_INCLINATION, centuries) * RADIANS_PER_DEGREE;
    const double mean_longitude = at(MEAN_LONGITUDE, centuries) * RADIANS_PER_DEGREE;
    const double perihelion = at(MEAN_PERIHELION, centuries) * RADIANS_PER_DEGREE;
    const double node = at(MEAN_NODE, centuries) * RADIANS_PER_DEGREE;
    const double anomaly = mean_longitude - perihelion;
    const double s1 = std::sin(anomaly);
    const double c1 = std::cos(anomaly);
    const double s2 = 2.0 * s1 * c1;
    const double c2 = c1 * c1 - s1 * s1;
    const double s3 = s1 * (3.0 - 4.0 * s1 * s1);
    const double c3 = c1 * (4.0 * c1 * c1 - 3.0);
    const double e2 = e * e;
    const double e3 = e2 * e;
    // The true longitude and the radius (Smart, Textbook on Spherical Astronomy, 6th ed.,
    // 1977, ch. V).
    const double longitude =
        mean_longitude + (2.0 * e - 0.25 * e3) * s1 + 1.25 * e2 * s2 + 13.0 / 12.0 * e3 * s3;
    const double r = a * (1.0 + 0.5 * e2 - (e - 0.375 * e3) * c1 - 0.5 * e2 * c2 - 0.375 * e3 * c3);
    const double from_node = longitude - node;
    const double ecliptic[3] = {r * std::cos(longitude), r * std::sin(longitude),
                                r * std::sin(inclination) * std::sin(from_node)};
    for (int i = 0; i < 3; ++i) {
        m[i] = VSOP87_TO_FK5[i][0] * ecliptic[0] + VSOP87_TO_FK5[i][1] * ecliptic[1] +
               VSOP87_TO_FK5[i][2] * ecliptic[2];
    }
}

}  // namespace

double first_light_time(const earth_frame& f, const observer& ob, double t) {
    double m[3];
    mean_mars(m, t);
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = (f.pb[i] - f.ph[i]) + m[i] - ob.o[i];
    return norm(p) / ERFA_DC;
}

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

void earth_direct(double pb[3], double vb[3], double ph[3], double vh[3], double d) {
    if (!earth_tabulated(pb, vb, ph, vh, d)) earth_of_erfa(pb, vb, ph, vh, d);
}

void orientation_direct(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                        double d) {
    orientation_of_date(npb, true_obliquity, equation_of_origins, d);
}

void frame_direct(earth_frame& f, double d) {
    // The precession of the date once, for the lunar series and the orientation both.
    ecliptic_of_date e;
    precession_of_date(e, d);
    if (!earth_tabulated(f.pb, f.vb, f.ph, f.vh, d, e)) earth_of_erfa(f.pb, f.vb, f.ph, f.vh, d);
    orientation_of_date(f.npb, f.true_obliquity, f.equation_of_origins, d, e);
}

void mars_icrs(double m[3], double t) {
    orbital_elements elements;
    mars_elements(elements, t);
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    for (int i = 0; i < 3; ++i) {
        m[i] = VSOP87_TO_FK5[i][0] * r.x + VSOP87_TO_FK5[i][1] * r.y + VSOP87_TO_FK5[i][2] * r.z;
    }
}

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

void mars_on_track(double m[3], const mars_track& track, double t, double tau) {
    if (track.fit != nullptr) {
        // The interval from the span's start taken from the dates, not rounded to a date.
        const double x = 2.0 * (((t - ERFA_DJ00) - track.fit_start) - tau) / track.fit_days - 1.0;
        constexpr int TERMS = sky_fit_mars_degree + 1;
        double T[TERMS];
        T[0] = 1.0;
        T[1] = x;
        for (int j = 2; j < TERMS; ++j) T[j] = 2.0 * x * T[j - 1] - T[j - 2];
        for (int q = 0; q < 3; ++q) {
            double sum = 0.0;
            for (int j = TERMS - 1; j >= 0; --j) sum += track.fit[q][j] * T[j];
            m[q] = sum;
        }
        return;
    }
    orbital_elements moved = track.elements;
    moved.mean_anomaly += track.elements.daily_motion * ((t - track.at) - tau);
    rectangular_position r;
    heliocentric_rectangular(r, moved);
    for (int i = 0; i < 3; ++i) {
        m[i] = VSOP87_TO_FK5[i][0] * r.x + VSOP87_TO_FK5[i][1] * r.y + VSOP87_TO_FK5[i][2] * r.z;
    }
}

// Each trial shrinks the error of tau by the rate of the distance over c (under 1e-4): from
// a hint within 1e-6 day three trials leave it below 1e-14 day, and the two sides of a rate
// taken from one hint part by under 1e-20 day. Moved over the microseconds between trials,
// the theory's elements are within 1e-20 AU of its own, and the interval is taken from the
// dates without being rounded to a date. Moved over a longer interval, they part from the
// theory's own by the rates of the elements that the mean motion leaves out: under 50 km a
// day of the interval (the largest of 400 000 dates of 1000-3000).
double light_time_on_track(double m[3], double p[3], const earth_frame& f, const observer& ob,
                           double t, const mars_track& track, double hint, int trials) {
    double tau = hint;
    for (int n = 0; n < trials; ++n) {
        mars_on_track(m, track, t, tau);
        for (int i = 0; i < 3; ++i) {
            const double sun_then = (f.pb[i] - f.ph[i]) - tau * (f.vb[i] - f.vh[i]);
            p[i] = sun_then + m[i] - ob.o[i];
        }
        tau = norm(p) / ERFA_DC;
    }
    return tau;
}

double light_time_along_orbit(double m[3], double p[3], const earth_frame& f, const observer& ob,
                              double t, double hint, int trials) {
    mars_track track{};
    track.at = t - hint;
    mars_elements(track.elements, track.at);
    return light_time_on_track(m, p, f, ob, t, track, hint, trials);
}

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

void spherical_degrees(double v[3], double& ra, double& dec) {
    double theta = 0.0;
    double phi = 0.0;
    eraC2s(v, &theta, &phi);
    ra = eraAnp(theta) * DEGREES_PER_RADIAN;
    dec = phi * DEGREES_PER_RADIAN;
}

void fill_not_a_number(sky_place& out) {
    constexpr double n = NOT_A_NUMBER;
    out = {n, n, n, n, n, n, n, n, n, n, n, n, n, n, false, {n, n, n}, {n, n, n}};
}

void fill_not_a_number(topocentric_place& out) {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
}

void to_ecliptic(double out[3], const double v[3], double eps) {
    const double c = std::cos(eps);
    const double s = std::sin(eps);
    out[0] = v[0];
    out[1] = c * v[1] + s * v[2];
    out[2] = -s * v[1] + c * v[2];
}

observer at_centre(const earth_frame& f) {
    observer ob{};
    for (int i = 0; i < 3; ++i) {
        ob.o[i] = f.pb[i];
        ob.ov[i] = f.vb[i];
        ob.oh[i] = f.ph[i];
    }
    return ob;
}

}  // namespace mars_orbit::detail
