// Time and seasons on Mars from the theory's orbit and the IAU pole of Mars.
//
// Notation (unit vectors in the theory's frame, ecliptic and equinox J2000.0):
//   P         Mars's north pole
//   h         the pole of Mars's orbit, the direction of its orbital angular momentum
//   N, Q      in the orbit's plane: N towards its ascending node on the ecliptic, Q = h x N
//   u         argument of latitude of Mars, omega + nu: the angle from N to Mars, towards Q
//   u_eq      the angle from N to Mars's vernal equinox P x h, towards Q
//   Ls        the Sun seen from Mars, from the equinox: u + 180 - u_eq
//   nu, M     true and mean anomaly
#include "mars_orbit/mars_time.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "constants.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_rotation.hpp"
#include "root_finding.hpp"

namespace mars_orbit {

namespace {

constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;
constexpr double HOURS_PER_SOL = 24.0;
constexpr double DEGREES_PER_HOUR = 15.0;

// Mars's north pole, IAU WGCCRE 2009 (Archinal et al. 2011; mars_rotation.hpp): right
// ascension and declination on the ICRF equator (degrees) at J2000 and their rates
// (degrees per Julian century of TDB).
constexpr double POLE_RIGHT_ASCENSION = MARS_POLE_RIGHT_ASCENSION;
constexpr double POLE_RIGHT_ASCENSION_RATE = MARS_POLE_RIGHT_ASCENSION_RATE;
constexpr double POLE_DECLINATION = MARS_POLE_DECLINATION;
constexpr double POLE_DECLINATION_RATE = MARS_POLE_DECLINATION_RATE;

// From the equator to the theory's ecliptic: the transpose of VSOP87_TO_FK5 (constants.hpp)
// as Bretagnon and Francou (1988) published it, to twelve decimals, which takes the pole
// from FK5 to the ecliptic.
// clang-format off
constexpr double EQUATOR_TO_ECLIPTIC[3][3] = {
    {published_vsop87_to_fk5(0, 0), published_vsop87_to_fk5(1, 0), published_vsop87_to_fk5(2, 0)},
    {published_vsop87_to_fk5(0, 1), published_vsop87_to_fk5(1, 1), published_vsop87_to_fk5(2, 1)},
    {published_vsop87_to_fk5(0, 2), published_vsop87_to_fk5(1, 2), published_vsop87_to_fk5(2, 2)},
};
// clang-format on

// Mars Sol Date (Allison and McEwen 2000): the Julian date (TT) of MSD 0 and the mean
// solar day of Mars (days).
constexpr double SOL_DATE_EPOCH = 2405522.0028779;
constexpr double DAYS_PER_SOL = mars_sol_days;

// The equation of time beyond the equation of the centre (Allison and McEwen 2000): the
// coefficients of sin 2Ls, sin 4Ls and sin 6Ls (degrees).
constexpr double EOT_SIN_2LS = 2.861;
constexpr double EOT_SIN_4LS = -0.071;
constexpr double EOT_SIN_6LS = 0.002;

// The first estimate of a Mars Year's start: Julian date (TT) near the start of MY 1,
// 1955-04-11 (Clancy et al. 2000), and the mean tropical year of Mars (days), from the
// rate 0.524038496 degrees a day of the fictitious mean Sun of Allison and McEwen (2000).
// The estimate is within 15 days of the start over the years counted, far inside the half
// year beyond which it could pick the wrong crossing of Ls = 0.
constexpr double MARS_YEAR_1_ESTIMATE = 2435208.5;
constexpr double TROPICAL_YEAR = 360.0 / 0.524038496;

// Bounds of the rate of Ls (degrees per day), with a margin: Mars's least and most rate,
// n (1 -+ e)^2 / (1 - e^2)^(3/2), are 0.436 and 0.635 at e = 0.0934 (J2000), and 0.419 and
// 0.654 at e = 0.1001, the largest e over the years counted; the motion of the equinox
// changes them by under 1e-5. They bound the time from a date to the crossing of Ls = 0
// from that date's Ls alone.
constexpr double LEAST_LS_RATE = 0.40;
constexpr double MOST_LS_RATE = 0.70;

// The grid (days) of the instants at which Ls is found to reach a target: 2^-27 day,
// 0.64 ms, whose multiples are exact doubles up to 2^26 days from JD 0 (far past the
// dates where the theory has a position). Ls moves by under 5e-9 degree from one to the
// next, against a rounding of Ls near 1e-13 degree, so that it rises from each to the
// next and the first at which it has reached a target is one instant, whatever bracket
// the search began from.
constexpr double PASSAGE_GRID = 0x1p-27;
constexpr double PASSAGE_GRID_REACH = 0x1p26;
// The search of a passage: Brent's method to the grid's step (or four units in the last
// place of the date, where coarser), from which the grid's instant is taken. A start of a
// Mars Year, from its bracket of about 25 days, takes 8.7 evaluations of Ls on average and
// 11 at most over the years counted, the estimate's and those on the grid included
// (bisection alone would take 45; the regula falsi this replaced, 12.6 and 20); a season
// of the events, from the 60 days between two samples, 8.6 and 11 over 1000-3000 (14.7
// and 32). The instant is the grid's, whichever the method.
constexpr zero_rule PASSAGE_SEARCH = {zero_method::brent, PASSAGE_GRID, 4.0, 0.0, 80};
// Days added on both sides of the bracket from the rates, so that it holds the crossing
// strictly, also when the first estimate falls on it.
constexpr double BRACKET_MARGIN = 1.0;

// The directions of a date, as unit vectors in the theory's frame, and Mars's place in its
// orbit.
struct orbit_frame {
    double n_axis[3];  // N
    double q_axis[3];  // Q
    double h[3];       // h
    double p[3];       // P
    double nu;         // true anomaly (radians)
    double u;          // argument of latitude (radians)
};

// The Sun's place seen from Mars, from the elements of a date.
struct solar_geometry {
    double solar_longitude;  // Ls (degrees, [0, 360))
    double declination;      // on Mars's equator (degrees)
    double centre;           // equation of the centre, nu - M (degrees, [-180, 180])
    double obliquity;        // of Mars's equator to its orbit (degrees)
};

// Returns the dot product of a and b.
double dot(const double (&a)[3], const double (&b)[3]) noexcept {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Sets p to Mars's north pole (unit vector, ecliptic and equinox J2000.0) at the Julian
// date jd (TT).
void mars_pole(double (&p)[3], double jd) noexcept {
    const double t = (jd - J2000) / DAYS_PER_JULIAN_CENTURY;
    const double alpha =
        (POLE_RIGHT_ASCENSION + POLE_RIGHT_ASCENSION_RATE * t) * RADIANS_PER_DEGREE;
    const double delta = (POLE_DECLINATION + POLE_DECLINATION_RATE * t) * RADIANS_PER_DEGREE;
    const double equatorial[3] = {std::cos(delta) * std::cos(alpha),
                                  std::cos(delta) * std::sin(alpha), std::sin(delta)};
    for (int row = 0; row < 3; ++row) p[row] = dot(EQUATOR_TO_ECLIPTIC[row], equatorial);
}

// Fills out from the elements (degrees, AU) of a date, elements.epoch (TT).
void orbit_frame_of(orbit_frame& out, const orbital_elements& elements) noexcept {
    const double e = elements.eccentricity;
    out.nu = true_anomaly(eccentric_anomaly(elements.mean_anomaly, e), e);
    out.u = elements.arg_perihelion * RADIANS_PER_DEGREE + out.nu;
    const double node = elements.node * RADIANS_PER_DEGREE;
    const double inclination = elements.inclination * RADIANS_PER_DEGREE;
    const double sin_node = std::sin(node);
    const double cos_node = std::cos(node);
    const double sin_i = std::sin(inclination);
    const double cos_i = std::cos(inclination);
    out.n_axis[0] = cos_node;
    out.n_axis[1] = sin_node;
    out.n_axis[2] = 0.0;
    out.q_axis[0] = -sin_node * cos_i;
    out.q_axis[1] = cos_node * cos_i;
    out.q_axis[2] = sin_i;
    out.h[0] = sin_node * sin_i;
    out.h[1] = -cos_node * sin_i;
    out.h[2] = cos_i;
    mars_pole(out.p, elements.epoch);
}

// Returns Ls (degrees, [0, 360)) in the frame of a date.
double solar_longitude_in(const orbit_frame& frame) noexcept {
    // The equinox P x h lies in the orbit's plane; its angle from N towards Q.
    const double(&p)[3] = frame.p;
    const double(&h)[3] = frame.h;
    const double equinox[3] = {p[1] * h[2] - p[2] * h[1], p[2] * h[0] - p[0] * h[2],
                               p[0] * h[1] - p[1] * h[0]};
    const double u_equinox = std::atan2(dot(equinox, frame.q_axis), dot(equinox, frame.n_axis));
    return reduce_degrees((frame.u - u_equinox) * DEGREES_PER_RADIAN + 180.0);
}

// Fills out from the elements (degrees, AU) of a date, elements.epoch (TT).
void solar_geometry_of(solar_geometry& out, const orbital_elements& elements) noexcept {
    orbit_frame frame;
    orbit_frame_of(frame, elements);
    out.solar_longitude = solar_longitude_in(frame);
    // The Sun's direction, -(N cos u + Q sin u), on the pole.
    const double sin_declination = -(dot(frame.p, frame.n_axis) * std::cos(frame.u) +
                                     dot(frame.p, frame.q_axis) * std::sin(frame.u));
    out.declination = std::asin(std::clamp(sin_declination, -1.0, 1.0)) * DEGREES_PER_RADIAN;
    out.centre = std::remainder(frame.nu * DEGREES_PER_RADIAN - elements.mean_anomaly, 360.0);
    out.obliquity = std::acos(std::clamp(dot(frame.p, frame.h), -1.0, 1.0)) * DEGREES_PER_RADIAN;
}

// Returns Ls (degrees, [0, 360)) from the elements of a date: the part of
// solar_geometry_of that Ls needs.
double solar_longitude_of(const orbital_elements& elements) noexcept {
    orbit_frame frame;
    orbit_frame_of(frame, elements);
    return solar_longitude_in(frame);
}

// Returns the time in hours reduced to [0, 24); NaN if it is not finite.
double reduce_hours(double hours) noexcept {
    double r = std::fmod(hours, HOURS_PER_SOL) + 0.0;
    if (r < 0.0) r += HOURS_PER_SOL;
    // A tiny negative remainder rounds up to a whole sol.
    if (r >= HOURS_PER_SOL) r = 0.0;
    return r;
}

// Returns the Mars Year of the Julian date jd (TT), whose Ls is ls (degrees): the count
// of the mean tropical years since the estimated start of MY 1, less the fraction of the
// year that Ls gives. Those differ from a whole number by the equation of the centre and
// the drift of the estimate, both far below half a year.
double mars_year_of(double jd, double ls) noexcept {
    const double years = (jd - MARS_YEAR_1_ESTIMATE) / TROPICAL_YEAR + 1.0;
    const double n = std::round(years - ls / 360.0);
    if (!(n >= mars_year_first && n <= mars_year_last)) return NOT_A_NUMBER;
    return n;
}

// Returns the equation of time (degrees) for the geometry of a date.
double equation_of_time_of(const solar_geometry& geometry) noexcept {
    const double ls = geometry.solar_longitude * RADIANS_PER_DEGREE;
    return EOT_SIN_2LS * std::sin(2.0 * ls) + EOT_SIN_4LS * std::sin(4.0 * ls) +
           EOT_SIN_6LS * std::sin(6.0 * ls) - geometry.centre;
}

// Returns the local mean solar time (hours) for the Coordinated Mars Time mtc (hours) and
// the east longitude (degrees); NaN if the longitude is not finite.
double local_mean_time_of(double mtc, double east_longitude) noexcept {
    if (!std::isfinite(east_longitude)) return NOT_A_NUMBER;
    // The exact remainder first, so that a longitude of any size keeps its digits.
    return reduce_hours(mtc + std::fmod(east_longitude, 360.0) / DEGREES_PER_HOUR);
}

// Returns Ls at the Julian date jd (TT) less target (degrees), as a signed angle
// ([-180, 180]).
double solar_longitude_from(double target, double jd) noexcept {
    return std::remainder(solar_longitude(jd) - target, 360.0);
}

}  // namespace

double solar_longitude(double jd_tt) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd_tt);
    return solar_longitude_of(elements);
}

void solar_longitude_many(std::span<double> out, std::span<const double> jd_tt) noexcept {
    constexpr std::size_t block = 64;
    orbital_elements elements[block];
    const std::size_t count = std::min(out.size(), jd_tt.size());
    for (std::size_t start = 0; start < count; start += block) {
        const std::size_t n = std::min(block, count - start);
        mars_elements_many(std::span(elements, n), jd_tt.subspan(start, n));
        for (std::size_t i = 0; i < n; ++i) out[start + i] = solar_longitude_of(elements[i]);
    }
}

double mars_obliquity(double jd_tt) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd_tt);
    solar_geometry geometry;
    solar_geometry_of(geometry, elements);
    return geometry.obliquity;
}

double mars_year(double jd_tt) noexcept {
    return mars_year_of(jd_tt, solar_longitude(jd_tt));
}

void mars_year_many(std::span<double> out, std::span<const double> jd_tt) noexcept {
    const std::size_t count = std::min(out.size(), jd_tt.size());
    solar_longitude_many(out.first(count), jd_tt);
    for (std::size_t i = 0; i < count; ++i) out[i] = mars_year_of(jd_tt[i], out[i]);
}

double solar_longitude_passage(double target, double before, double after) noexcept {
    const double a = before;
    const double b = after;
    const double fa = solar_longitude_from(target, a);
    const double fb = solar_longitude_from(target, b);
    if (!(a < b && fa < 0.0 && fb >= 0.0) || !(std::fabs(a) < PASSAGE_GRID_REACH) ||
        !(std::fabs(b) < PASSAGE_GRID_REACH)) {
        return NOT_A_NUMBER;
    }
    // Brent's method to within the grid's step: the passage is then within a few steps of
    // the grid of the estimate.
    const double near = find_zero([target](double t) { return solar_longitude_from(target, t); }, a,
                                  b, fa, fb, PASSAGE_SEARCH);
    if (std::isnan(near)) return NOT_A_NUMBER;
    // From the first point of the grid past near, the steps of the grid up while Ls has
    // not reached the target there, or down while it had one step before: the first point
    // of the grid at which it has, whichever side of it near lay.
    double t = std::floor(near / PASSAGE_GRID) * PASSAGE_GRID + PASSAGE_GRID;
    for (int step = 0; step < 64; ++step) {
        if (solar_longitude_from(target, t) < 0.0) {
            t += PASSAGE_GRID;
        } else if (solar_longitude_from(target, t - PASSAGE_GRID) >= 0.0) {
            t -= PASSAGE_GRID;
        } else {
            return t;
        }
    }
    return NOT_A_NUMBER;
}

double solar_longitude_date(double n, double ls) noexcept {
    if (!(n >= mars_year_first && n <= mars_year_last) || n != std::floor(n) ||
        !(ls >= 0.0 && ls < 360.0)) {
        return NOT_A_NUMBER;
    }
    // The estimate from the mean year is within the equation of the centre (under 11
    // degrees of Ls) and the year's drift of the passage. The passage nearest it lies,
    // seen from a date whose Ls less ls is f, between f / MOST_LS_RATE and f /
    // LEAST_LS_RATE days back (ahead, for f < 0). At ls 0 the estimate is the start's.
    const double estimate = MARS_YEAR_1_ESTIMATE + (n - 1.0 + ls / 360.0) * TROPICAL_YEAR;
    const double f = solar_longitude_from(ls, estimate);
    if (std::isnan(f)) return NOT_A_NUMBER;
    const double a = estimate - f / (f < 0.0 ? MOST_LS_RATE : LEAST_LS_RATE) - BRACKET_MARGIN;
    const double b = estimate - f / (f < 0.0 ? LEAST_LS_RATE : MOST_LS_RATE) + BRACKET_MARGIN;
    return solar_longitude_passage(ls, a, b);
}

void solar_longitude_date_many(std::span<double> out, std::span<const double> n,
                               std::span<const double> ls) noexcept {
    const std::size_t count = std::min({out.size(), n.size(), ls.size()});
    for (std::size_t i = 0; i < count; ++i) out[i] = solar_longitude_date(n[i], ls[i]);
}

double mars_year_start(double n) noexcept {
    return solar_longitude_date(n, 0.0);
}

double mars_sol_date(double jd_tt) noexcept {
    return (jd_tt - SOL_DATE_EPOCH) / DAYS_PER_SOL;
}

double coordinated_mars_time(double jd_tt) noexcept {
    const double msd = mars_sol_date(jd_tt);
    if (!std::isfinite(msd)) return NOT_A_NUMBER;
    return reduce_hours((msd - std::floor(msd)) * HOURS_PER_SOL);
}

double local_mean_solar_time(double jd_tt, double east_longitude) noexcept {
    return local_mean_time_of(coordinated_mars_time(jd_tt), east_longitude);
}

double local_true_solar_time(double jd_tt, double east_longitude) noexcept {
    mars_time_record record;
    mars_time(record, jd_tt, east_longitude);
    return record.local_true_solar_time;
}

double equation_of_time_mars(double jd_tt) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd_tt);
    solar_geometry geometry;
    solar_geometry_of(geometry, elements);
    return equation_of_time_of(geometry);
}

void mars_time(mars_time_record& out, double jd_tt, double east_longitude) noexcept {
    orbital_elements elements;
    mars_elements(elements, jd_tt);
    mars_time_from_elements(out, elements, east_longitude);
}

void mars_time_from_elements(mars_time_record& out, const orbital_elements& elements,
                             double east_longitude) noexcept {
    const double jd = elements.epoch;
    solar_geometry geometry;
    solar_geometry_of(geometry, elements);
    const double eot = equation_of_time_of(geometry);
    const double mtc = coordinated_mars_time(jd);
    out.solar_longitude = geometry.solar_longitude;
    out.mars_year = mars_year_of(jd, geometry.solar_longitude);
    out.mars_sol_date = mars_sol_date(jd);
    out.coordinated_mars_time = mtc;
    out.equation_of_time_mars = eot;
    out.subsolar_latitude = geometry.declination;
    out.subsolar_longitude = reduce_degrees(180.0 - DEGREES_PER_HOUR * mtc - eot);
    out.local_mean_solar_time = local_mean_time_of(mtc, east_longitude);
    out.local_true_solar_time = reduce_hours(out.local_mean_solar_time + eot / DEGREES_PER_HOUR);
}

}  // namespace mars_orbit
