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

}  // namespace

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
    earth_direct(f.pb, f.vb, f.ph, f.vh, d);
    orientation_direct(f.npb, f.true_obliquity, f.equation_of_origins, d);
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

// From hint: the theory evaluated once, at t - hint, its elements moved along their orbit by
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
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER,
           NOT_A_NUMBER, NOT_A_NUMBER, false,        {}};
    out.heliocentric[0] = out.heliocentric[1] = out.heliocentric[2] = NOT_A_NUMBER;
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
