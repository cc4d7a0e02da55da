// Delta T = TT - UT from observation (IERS EOP 14 C04) over 1962-2022, UT1 taken as UTC
// to 2027, and outside by the polynomial model of Espenak and Meeus (2006), the one of
// NASA's Five Millennium Canon of Solar Eclipses, without the Canon's lunar correction,
// joined to the observations without a jump; and the conversions between UT and TT that
// it defines.
//
// Notation:
//   y      decimal year, continuous: 2000 + (jd_ut - 2451544.5) / 365.2425
//   t      the variable of a segment's polynomial, (y - reference year) / unit, the unit
//          one year or one century
//   g(u)   tt_from_ut(u) - jd_tt, the residual of the UT u for the TT sought (days)
#include "mars_orbit/time_scales.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

#include "constants.hpp"
#include "delta_t_observed.hpp"
#include "root_finding.hpp"

namespace mars_orbit {

namespace {

constexpr double INFINITY_ = std::numeric_limits<double>::infinity();
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double JD_2000_JAN_0 = 2451544.5;  // where y = 2000
constexpr double DAYS_PER_YEAR = 365.2425;   // the mean Gregorian year

// One segment of the model: Delta T = c[0] + c[1] t + ... + c[7] t^7 (seconds) with
// t = (y - reference) / unit, for start <= y < the next segment's start.
struct delta_t_segment {
    double start;      // first decimal year of the segment
    double reference;  // year where t = 0
    double unit;       // years per unit of t: 1 or 100
    double c[8];       // coefficients of t^0 .. t^7 (seconds)
};

// The published polynomials, one segment per row, each covering [start, next start).
// A published term t^n / d is written here as the coefficient 1.0 / d, rounded once to a
// double: the value differs from a division of t^n by d in the last bits only. The segment
// 2050..2150, published as -20 + 32 u^2 - 0.5628 (2150 - y) with u = (y - 1820) / 100, is
// that expression with 2150 - y = 330 - 100 u expanded: -205.724 + 56.28 u + 32 u^2.
// clang-format off
constexpr delta_t_segment DELTA_T_MODEL[] = {
//       start   ref  unit        t^0        t^1           t^2           t^3               t^4             t^5            t^6             t^7
    {-INFINITY_, 1820, 100, {   -20.0,       0.0,         32.0,          0.0,              0.0,            0.0,           0.0,            0.0}},
    {      -500,    0, 100, { 10583.6,  -1014.41,     33.78311,    -5.952053,       -0.1798452,    0.022174192,  0.0090316521,            0.0}},
    {       500, 1000, 100, {  1574.2,   -556.01,     71.23472,     0.319781,       -0.8503463,   -0.005050998,  0.0083572073,            0.0}},
    {      1600, 1600,   1, {   120.0,   -0.9808,     -0.01532, 1.0 / 7129.0,              0.0,            0.0,           0.0,            0.0}},
    {      1700, 1700,   1, {    8.83,    0.1603,   -0.0059285,   0.00013336, -1.0 / 1174000.0,            0.0,           0.0,            0.0}},
    {      1800, 1800,   1, {   13.72, -0.332447,    0.0068612,    0.0041116,      -0.00037436,   0.0000121272, -0.0000001699, 0.000000000875}},
    {      1860, 1860,   1, {    7.62,    0.5737,    -0.251754,   0.01680668,    -0.0004473624, 1.0 / 233174.0,           0.0,            0.0}},
    {      1900, 1900,   1, {   -2.79,  1.494119,   -0.0598939,    0.0061966,        -0.000197,            0.0,           0.0,            0.0}},
    {      1920, 1920,   1, {   21.20,   0.84493,    -0.076100,    0.0020936,              0.0,            0.0,           0.0,            0.0}},
    {      1941, 1950,   1, {   29.07,     0.407, -1.0 / 233.0, 1.0 / 2547.0,              0.0,            0.0,           0.0,            0.0}},
    {      1961, 1975,   1, {   45.45,     1.067, -1.0 / 260.0, -1.0 / 718.0,              0.0,            0.0,           0.0,            0.0}},
    {      1986, 2000,   1, {   63.86,    0.3345,    -0.060374,    0.0017275,      0.000651814,  0.00002373599,           0.0,            0.0}},
    {      2005, 2000,   1, {   62.92,   0.32217,     0.005589,          0.0,              0.0,            0.0,           0.0,            0.0}},
    {      2050, 1820, 100, {-205.724,     56.28,         32.0,          0.0,              0.0,            0.0,           0.0,            0.0}},
    {      2150, 1820, 100, {   -20.0,       0.0,         32.0,          0.0,              0.0,            0.0,           0.0,            0.0}},
};
// clang-format on
static_assert(std::size(DELTA_T_MODEL) == 15, "the model has fifteen segments");

// Returns the polynomial c[0] + c[1] t + ... + c[7] t^7 by Horner's rule (t finite).
double horner(const double (&c)[8], double t) {
    double sum = 0.0;
    for (std::size_t i = std::size(c); i-- > 0;) sum = sum * t + c[i];
    return sum;
}

// Returns the decimal year y of the Julian date jd (UT).
double decimal_year(double jd) {
    return 2000.0 + (jd - JD_2000_JAN_0) / DAYS_PER_YEAR;
}

// The outer segments, Delta T = -20 + 32 ((y - 1820) / 100)^2 seconds, give, with x the UT
// in days from y = 1820, TT = UT + k x^2 - 20 s for k below (per day). TT falls with UT
// before x = -1 / (2 k), about year -4.93e9, and is least there: no UT has a TT below that
// least value, and tt_from_ut is increasing from that UT on.
constexpr double JD_1820 = JD_2000_JAN_0 + (1820.0 - 2000.0) * DAYS_PER_YEAR;
constexpr double DAYS_PER_CENTURY = 100.0 * DAYS_PER_YEAR;
constexpr double OUTER_K = 32.0 / (DAYS_PER_CENTURY * DAYS_PER_CENTURY * SECONDS_PER_DAY);
constexpr double OUTER_C0 = -20.0 / SECONDS_PER_DAY;  // days
constexpr double UT_OF_LEAST_TT = JD_1820 - 1.0 / (2.0 * OUTER_K);
constexpr double LEAST_TT = JD_1820 - 1.0 / (4.0 * OUTER_K) + OUTER_C0;

// Returns the UT (days) whose TT under the outer segments' law is jd_tt, on the increasing
// side of its least value; NaN below that value. Exact for a UT in the outer segments, a
// starting value elsewhere.
double outer_ut_from_tt(double jd_tt) {
    // k x^2 + x - b = 0 with b = jd_tt - JD_1820 - OUTER_C0; x = 2 b / (1 + sqrt(1 + 4 k b)),
    // written without cancellation and without overflow of 2 b.
    const double b = jd_tt - JD_1820 - OUTER_C0;
    const double discriminant = 1.0 + 4.0 * OUTER_K * b;
    if (!(discriminant >= 0.0)) return NOT_A_NUMBER;
    return JD_1820 + b / (0.5 + 0.5 * std::sqrt(discriminant));
}

constexpr double EPSILON = std::numeric_limits<double>::epsilon();
// Doublings of a bracket's step, from one second, enough to reach every double.
constexpr int MAX_WIDENINGS = 1100;
// The narrowing of a UT's bracket: it ends when the bracket is two units in the last place
// wide (of the UT, or of one day for a UT within a day of JD 0). It halves the bracket at
// least every other step; the bracket starts within a few doublings of the distance from a
// close starting value, so some 120 steps reach the end in the worst case (a handful in
// practice). The bound of 300 only guards against the unforeseen.
constexpr zero_rule UT_SEARCH = {zero_method::illinois, 0.0, 2.0, 1.0, 300};

// The observed span and its joins to the model (decimal years and MJD, UT).
constexpr double JD_OF_MJD_ZERO = 2400000.5;
constexpr std::size_t OBSERVED_COUNT = std::size(detail::DELTA_T_OBSERVED);
constexpr double OBSERVED_FIRST_MJD = detail::DELTA_T_OBSERVED_FIRST_MJD;
constexpr double OBSERVED_LAST_MJD =
    OBSERVED_FIRST_MJD + static_cast<double>(OBSERVED_COUNT - 1) * detail::DELTA_T_OBSERVED_STEP;
// The end of the span where UT1 is taken as UTC: 2027-01-01, from which ERFA's eraDat, the
// leap seconds this build knows, calls years dubious.
constexpr double LEAP_SECONDS_KNOWN_TO_MJD = 61406.0;
// Where the offsets of the model from the observations reach zero.
constexpr double JOIN_BEFORE_YEAR = 1961.0;
constexpr double JOIN_AFTER_YEAR = 2150.0;

// Returns the decimal year of the MJD (UT).
constexpr double year_of_mjd(double mjd) {
    return 2000.0 + (mjd + JD_OF_MJD_ZERO - JD_2000_JAN_0) / DAYS_PER_YEAR;
}

// Returns the observed Delta T (s) at the MJD, within the table's span: the table
// interpolated linearly.
double observed_delta_t(double mjd) {
    const double x = (mjd - OBSERVED_FIRST_MJD) / detail::DELTA_T_OBSERVED_STEP;
    const auto k = std::min(static_cast<std::size_t>(x), OBSERVED_COUNT - 2);
    const double f = x - static_cast<double>(k);
    return detail::DELTA_T_OBSERVED[k] +
           (detail::DELTA_T_OBSERVED[k + 1] - detail::DELTA_T_OBSERVED[k]) * f;
}

}  // namespace

double delta_t(double jd_ut) noexcept {
    const double y = decimal_year(jd_ut);
    if (!(y > JOIN_BEFORE_YEAR && y < JOIN_AFTER_YEAR)) return delta_t_model(jd_ut);
    const double mjd = jd_ut - JD_OF_MJD_ZERO;
    const double last = detail::DELTA_T_OBSERVED[OBSERVED_COUNT - 1];
    if (mjd < OBSERVED_FIRST_MJD) {
        // The model, brought to the first observed value at its date.
        const double first_year = year_of_mjd(OBSERVED_FIRST_MJD);
        const double offset =
            detail::DELTA_T_OBSERVED[0] - delta_t_model(OBSERVED_FIRST_MJD + JD_OF_MJD_ZERO);
        return delta_t_model(jd_ut) +
               offset * (y - JOIN_BEFORE_YEAR) / (first_year - JOIN_BEFORE_YEAR);
    }
    if (mjd <= OBSERVED_LAST_MJD) return observed_delta_t(mjd);
    if (mjd <= LEAP_SECONDS_KNOWN_TO_MJD) return last;
    // The model, brought to the held value at the end of the leap seconds known.
    const double known_year = year_of_mjd(LEAP_SECONDS_KNOWN_TO_MJD);
    const double offset = last - delta_t_model(LEAP_SECONDS_KNOWN_TO_MJD + JD_OF_MJD_ZERO);
    return delta_t_model(jd_ut) + offset * (JOIN_AFTER_YEAR - y) / (JOIN_AFTER_YEAR - known_year);
}

double delta_t_model(double jd_ut) noexcept {
    if (std::isnan(jd_ut)) return NOT_A_NUMBER;
    if (std::isinf(jd_ut)) return INFINITY_;  // both outer segments grow without bound
    const double y = decimal_year(jd_ut);
    std::size_t row = std::size(DELTA_T_MODEL) - 1;
    while (y < DELTA_T_MODEL[row].start) --row;  // the first row starts at -infinity
    const delta_t_segment& segment = DELTA_T_MODEL[row];
    return horner(segment.c, (y - segment.reference) / segment.unit);
}

double tt_from_ut(double jd_ut) noexcept {
    return jd_ut + delta_t(jd_ut) / SECONDS_PER_DAY;
}

double ut_from_tt(double jd_tt) noexcept {
    if (std::isnan(jd_tt)) return NOT_A_NUMBER;
    if (jd_tt == INFINITY_) return INFINITY_;
    if (!(jd_tt >= LEAST_TT)) return NOT_A_NUMBER;  // no UT has this TT; -infinity included

    // Starting value: exact in the outer segments, within a minute or so elsewhere, where
    // Delta T changes by far less than a day in a day.
    double start = outer_ut_from_tt(jd_tt);
    const double start_year = decimal_year(start);
    if (!(start_year < DELTA_T_MODEL[1].start || start_year >= DELTA_T_MODEL[14].start)) {
        start = jd_tt - delta_t(jd_tt) / SECONDS_PER_DAY;
    }
    if (!std::isfinite(start)) start = jd_tt;
    // Beyond |UT| of about 8.7e157 days Delta T in seconds exceeds the largest double, so
    // tt_from_ut is infinite there; the outer law's inverse is the answer to rounding.
    if (!std::isfinite(tt_from_ut(start))) return start;

    // Widen a bracket [lo, hi] around it until g(lo) <= 0 <= g(hi), by doubling steps, on
    // the side where tt_from_ut increases.
    const auto residual = [jd_tt](double ut) { return tt_from_ut(ut) - jd_tt; };
    double lo = start;
    double hi = start;
    double g_lo = residual(lo);
    double g_hi = g_lo;
    double step = 1.0 / SECONDS_PER_DAY + std::fabs(start) * EPSILON;
    for (int i = 0; i < MAX_WIDENINGS && (g_lo > 0.0 || g_hi < 0.0); ++i) {
        if (g_lo > 0.0) {
            if (lo == UT_OF_LEAST_TT) break;
            hi = lo;
            g_hi = g_lo;
            lo = std::fmax(lo - step, UT_OF_LEAST_TT);
            g_lo = residual(lo);
        } else {
            lo = hi;
            g_lo = g_hi;
            hi = hi + step;
            g_hi = residual(hi);
        }
        step *= 2.0;
    }
    if (!(g_lo <= 0.0 && g_hi >= 0.0)) return NOT_A_NUMBER;  // not seen; kept as a guard

    // Narrow it by regula falsi with the Illinois halving, and by bisection whenever two
    // steps have not halved the bracket, until its ends are neighbouring doubles or nearly;
    // the end whose residual is the smaller is the UT.
    return find_zero(residual, lo, hi, g_lo, g_hi, UT_SEARCH);
}

}  // namespace mars_orbit
