// Mars in the sky at many dates: the Earth and the orientation of a segment of dates from
// Chebyshev series fitted to the chain (chain.hpp) at the segment's nodes.
#include "mars_orbit/sky.hpp"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain.hpp"
#include "constants.hpp"

namespace mars_orbit {

namespace {

using namespace detail;

constexpr double PI = std::numbers::pi;

// Chebyshev fits over a segment: values at the nodes x_k = cos(pi (k + 1/2) / n), k = 0 ..
// n-1, of a series of n terms, c_j = (2 - [j = 0]) / n sum_k f(x_k) cos(pi j (k + 1/2) / n),
// and the series sum_j c_j T_j(x).

constexpr int EARTH_TERMS = sky_fit_earth_degree + 1;
constexpr int ORIENTATION_TERMS = sky_fit_orientation_degree + 1;
constexpr int MOST_TERMS = std::max(EARTH_TERMS, ORIENTATION_TERMS);
constexpr int MARS_TERMS = sky_fit_mars_degree + 1;
constexpr int EARTH_QUANTITIES = 12;
constexpr int ORIENTATION_QUANTITIES = 11;

// Mars's series start this much before their segment (days), so that they hold Mars at
// t - tau for a date t of the segment: the light time is under 0.016 day.
constexpr double MARS_MARGIN_DAYS = 1.0 / 32.0;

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
    double mars_values[MARS_TERMS][3];
    const double mars_start = segment * sky_fit_days - MARS_MARGIN_DAYS;
    for (int k = 0; k < MARS_TERMS; ++k) {
        const double x = chebyshev_node(k, MARS_TERMS);
        mars_icrs(mars_values[k],
                  ERFA_DJ00 + mars_start + 0.5 * (x + 1.0) * (sky_fit_days + MARS_MARGIN_DAYS));
    }
    chebyshev_coefficients(fit.mars, mars_values);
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

// Fills f and track for the date d (days from J2000.0), from fit when it covers the date;
// else f directly and track without a fit (geocentric evaluates the theory).
void frame_of(earth_frame& f, mars_track& track, double d, const sky_fit& fit) {
    track = mars_track{};
    if (fit.ready && fit.segment == segment_of(d)) {
        frame_fitted(f, fit, d);
        track.fit = fit.mars;
        track.fit_start = fit.segment * sky_fit_days - MARS_MARGIN_DAYS;
        track.fit_days = sky_fit_days + MARS_MARGIN_DAYS;
    } else {
        frame_direct(f, d);
    }
}

}  // namespace

void prepare_sky_fit(sky_fit& fit, std::span<const double> jd_tt) noexcept {
    if (jd_tt.size() < DATES_WORTH_A_FIT) return;
    const double segment = segment_of(jd_tt[0] - ERFA_DJ00);
    if (std::isnan(segment) || (fit.ready && fit.segment == segment)) return;
    // The last of the dates first: where they come in order and too sparse for a fit (daily
    // ones), it alone tells.
    if (!(segment_of(jd_tt[DATES_WORTH_A_FIT - 1] - ERFA_DJ00) == segment)) return;
    for (std::size_t i = 1; i + 1 < DATES_WORTH_A_FIT; ++i) {
        if (!(segment_of(jd_tt[i] - ERFA_DJ00) == segment)) return;
    }
    make_fit(fit, segment);
}

void mars_sky_fitted(sky_place& out, double jd_tt, const sky_fit& fit) noexcept {
    if (!within_sky_dates(out, jd_tt)) return;
    earth_frame f;
    mars_track track;
    frame_of(f, track, jd_tt - ERFA_DJ00, fit);
    geocentric(out, f, jd_tt, track);
}

void sun_sky_from_site_fitted(sun_place& out, topocentric_place& site_out, double jd_tt,
                              double jd_ut1, const sky_site& site, const sky_fit& fit) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    fill_not_a_number(site_out);
    if (!(std::fabs(jd_tt - ERFA_DJ00) <= sky_date_limit)) return;
    earth_frame f;
    mars_track track;  // the fits' Mars, not used for the Sun
    frame_of(f, track, jd_tt - ERFA_DJ00, fit);
    sun_geocentric_and_from_site(out, site_out, f, jd_ut1, site);
}

void mars_sky_from_site_fitted(sky_place& out, topocentric_place& site_out, double jd_tt,
                               double jd_ut1, const sky_site& site, const sky_fit& fit) noexcept {
    if (!within_sky_dates(out, jd_tt)) {
        fill_not_a_number(site_out);
        return;
    }
    earth_frame f;
    mars_track track;
    frame_of(f, track, jd_tt - ERFA_DJ00, fit);
    geocentric_and_from_site(out, site_out, f, jd_tt, jd_ut1, site, track);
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
