// The Mars theory: fundamental arguments, term tables, fixed terms, secular polynomials
// and the conversion to classical elements.
//
// Notation:
//   T            time from J2000 (Julian millennia of 365250 days)
//   L_Me..L_Sa   mean longitudes of Mercury, Venus, the Earth, Mars, Jupiter, Saturn (radians)
//   a, lambda    semimajor axis (AU) and mean longitude (radians)
//   k, h         e cos(varpi), e sin(varpi); varpi the longitude of perihelion
//   q, p         sin(i/2) cos(Omega), sin(i/2) sin(Omega)
//   sigma        one table unit, 0.001 arcsecond in radians
#include "mars_orbit/mars_elements.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "elements_detail.hpp"
#include "series.hpp"
#include "series_unrolled.hpp"
#include "term_tables.hpp"

namespace mars_orbit {

namespace {

constexpr double DAYS_PER_MILLENNIUM = 365250.0;
constexpr double DAYS_PER_YEAR = 365.25;
constexpr double RTD = 57.29577951308232;       // degrees per radian
constexpr double STR = 4.84813681109536e-06;    // radians per arcsecond
constexpr double MILLIARCSEC = STR * 0.001;     // sigma
constexpr double POISSON_OFFSET = 0.05;         // tau = T + 0.05 scales poisson_terms
constexpr double GM_AU_YEAR = 39.476939161166;  // AU^3 / Julian year^2

// A fundamental argument rate*T + value at J2000 (radians), never reduced to one turn.
struct mean_longitude_law {
    double rate;      // radians per Julian millennium
    double at_j2000;  // radians
};

// Rows of the multiple tables, in the column order of the term tables.
enum multiple_row : int { VENUS_ROW, EARTH_ROW, MARS_ROW, JUPITER_ROW, SATURN_ROW };

// Secular polynomial of one element variable: ((c3 T + c2) T + c1) T + c0.
struct secular_polynomial {
    double c3, c2, c1, c0;
};

// clang-format off
//                                         rate (rad/millennium)  at J2000 (rad)
constexpr mean_longitude_law MERCURY    = {26087.9031415742,      4.4026088424 };
constexpr mean_longitude_law VENUS      = {10213.285546211,       3.17614669689};
constexpr mean_longitude_law EARTH      = { 6283.07584918,        1.75347031435};
constexpr mean_longitude_law MARS       = { 3340.6124314923,      6.20348091341};
constexpr mean_longitude_law JUPITER    = {  529.6909650946,      0.59954649739};
constexpr mean_longitude_law SATURN     = {  213.299095438,       0.8740167565 };

//                                         c3 (T^3)      c2 (T^2)        c1 (T)            c0
constexpr secular_polynomial SECULAR_A      = { 0.0,          0.0,            3.1e-10,          1.5236793816472};  // AU
constexpr secular_polynomial SECULAR_LAMBDA = {-5.057e-08,    4.54761e-06,    3340.6124314923,  6.20348091341  };  // rad
constexpr secular_polynomial SECULAR_K      = {-3.95241e-06, -0.00024657416,  0.00376330152,    0.08536560252  };
constexpr secular_polynomial SECULAR_H      = {-6.7194e-06,   0.00015527232,  0.00624657465,   -0.03789973236  };
constexpr secular_polynomial SECULAR_Q      = {-1.386e-06,   -4.077591e-05,   0.00017138526,    0.01047042574  };
constexpr secular_polynomial SECULAR_P      = { 8.8373e-07,  -1.922195e-05,  -0.00108020083,    0.01228449307  };
// clang-format on

static_assert(SECULAR_LAMBDA.c1 == MARS.rate && SECULAR_LAMBDA.c0 == MARS.at_j2000,
              "the mean longitude's secular part is Mars's fundamental argument");

// Returns law.rate * T + law.at_j2000 (radians) for T in Julian millennia.
double mean_longitude_at(const mean_longitude_law& law, double T) {
    return law.rate * T + law.at_j2000;
}

// Returns T, the time from J2000 in Julian millennia, for the Julian date jd.
double millennia_from_j2000(double jd) {
    return (jd - J2000) / DAYS_PER_MILLENNIUM;
}

// The six fundamental arguments at one date (radians, not reduced).
struct fundamental_arguments {
    double mercury, venus, earth, mars, jupiter, saturn;
};

// Returns the fundamental arguments at T (Julian millennia from J2000).
fundamental_arguments fundamental_arguments_at(double T) {
    return {mean_longitude_at(MERCURY, T), mean_longitude_at(VENUS, T),
            mean_longitude_at(EARTH, T),   mean_longitude_at(MARS, T),
            mean_longitude_at(JUPITER, T), mean_longitude_at(SATURN, T)};
}

// Returns the element variable ((c3 T + c2) T + c1) T + periodic + c0, where periodic is
// the table sum already scaled to the variable's unit.
double secular(const secular_polynomial& poly, double T, double periodic) {
    return ((poly.c3 * T + poly.c2) * T + poly.c1) * T + periodic + poly.c0;
}

}  // namespace

double reduce_degrees(double x) noexcept {
    // Beyond 2^53 degrees every double is a whole number and x - floor(x/360)*360 can miss
    // by many turns; the exact remainder is taken instead (+ 0.0 turns its -0 into +0).
    // Infinities and NaN give NaN.
    constexpr double EXACT_LIMIT = 9007199254740992.0;
    double r;
    if (std::fabs(x) < EXACT_LIMIT) {
        r = x - std::floor(x / 360.0) * 360.0;
    } else {
        r = std::fmod(x, 360.0) + 0.0;
    }
    while (r < 0.0) r = 360.0 + r;
    while (r >= 360.0) r = r - 360.0;
    return r;
}

namespace {

// How the term tables are summed: by the evaluator expanded at compile time into local
// accumulators, or by the general sum_series loop into the per-thread sums.
enum class summation { unrolled, general };

// Steps up to the secular polynomials. Given jd (Julian date); returns in v the six
// element variables a (AU), lambda (radians), k, h, q, p. Fills the per-thread multiple
// tables and leaves the date's table sums (table units) in the per-thread sums.
template <summation How>
void element_variables_at(detail::element_variables& v, double jd) {
    const double T = millennia_from_j2000(jd);

    const fundamental_arguments L = fundamental_arguments_at(T);
    fill_multiples(VENUS_ROW, L.venus, multiples_filled[VENUS_ROW]);
    fill_multiples(EARTH_ROW, L.earth, multiples_filled[EARTH_ROW]);
    fill_multiples(MARS_ROW, L.mars, multiples_filled[MARS_ROW]);
    fill_multiples(JUPITER_ROW, L.jupiter, multiples_filled[JUPITER_ROW]);
    fill_multiples(SATURN_ROW, L.saturn, multiples_filled[SATURN_ROW]);

    // The fast path works on a local copy, which the compiler keeps in registers.
    element_sums local;
    element_sums& s = How == summation::unrolled ? local : sums;
    s.a = 0.0;
    s.lambda = 0.0;
    s.k = 0.0;
    s.h = 0.0;

    if constexpr (How == summation::unrolled) {
        sum_series_unrolled<poisson_terms>(sine_multiples, cosine_multiples, s);
    } else {
        sum_series(poisson_terms, poisson_term_count);
    }
    const double tau = T + POISSON_OFFSET;
    s.a *= tau;
    s.lambda *= tau;
    s.k *= tau;
    s.h *= tau;

    if constexpr (How == summation::unrolled) {
        sum_series_unrolled<periodic_terms>(sine_multiples, cosine_multiples, s);
    } else {
        sum_series(periodic_terms, periodic_term_count);
    }

    // Jupiter's direct terms in the inclination and node.
    const double sin_2ju = sine_multiples[JUPITER_ROW][1];
    const double cos_2ju = cosine_multiples[JUPITER_ROW][1];
    s.q = 9.0 * sin_2ju + 177.0 * cos_2ju;
    s.p = 174.0 * sin_2ju - 14.0 * cos_2ju;

    // Mercury's terms: its argument is not in the multiple tables.
    const double sin_me = std::sin(L.mercury);
    const double cos_me = std::cos(L.mercury);
    const double sin_ma = sine_multiples[MARS_ROW][0];
    const double cos_ma = cosine_multiples[MARS_ROW][0];
    const double sin_me_ma = sin_me * cos_ma - cos_me * sin_ma;
    const double cos_me_ma = cos_me * cos_ma + sin_me * sin_ma;
    s.a += 228.0 * cos_me_ma;
    s.lambda += 125.0 * sin_me_ma;
    s.k += 100.0 * cos_me;

    if constexpr (How == summation::unrolled) sums = s;

    const double sigma = MILLIARCSEC;
    v.a = secular(SECULAR_A, T, sigma * s.a);
    v.lambda = secular(SECULAR_LAMBDA, T, sigma * s.lambda);
    v.k = secular(SECULAR_K, T, sigma * s.k);
    v.h = secular(SECULAR_H, T, sigma * s.h);
    v.q = secular(SECULAR_Q, T, sigma * s.q);
    v.p = secular(SECULAR_P, T, sigma * s.p);
}

// The conversion to classical elements. Given jd (Julian date) and the element variables
// v of that date; returns every field of out.
void elements_from_variables(orbital_elements& out, double jd, const detail::element_variables& v) {
    const double a = v.a;
    const double lambda = v.lambda;
    const double k = v.k;
    const double h = v.h;
    const double q = v.q;
    const double p = v.p;
    out.semimajor_axis = a;
    out.inclination = std::asin(std::sqrt(q * q + p * p)) * RTD * 2.0;
    out.eccentricity = std::sqrt(k * k + h * h);
    const double node = std::atan2(p, q);
    out.node = reduce_degrees(node * RTD);
    out.mean_longitude = reduce_degrees(lambda * RTD);
    const double perihelion = std::atan2(h, k);
    out.mean_anomaly = reduce_degrees((lambda - perihelion) * RTD);
    out.arg_perihelion = reduce_degrees((perihelion - node) * RTD);
    out.equinox = J2000;
    out.epoch = jd;
    out.daily_motion = std::sqrt(GM_AU_YEAR / (a * a * a)) * RTD / DAYS_PER_YEAR;
}

}  // namespace

void mars_elements(orbital_elements& out, double jd) noexcept {
    detail::element_variables v;
    element_variables_at<summation::unrolled>(v, jd);
    elements_from_variables(out, jd, v);
}

void mars_elements_many(std::span<orbital_elements> out, std::span<const double> jd) noexcept {
    const std::size_t n = std::min(out.size(), jd.size());
    for (std::size_t i = 0; i < n; ++i) mars_elements(out[i], jd[i]);
}

namespace detail {

void mars_elements_plain(orbital_elements& out, double jd) {
    element_variables v;
    element_variables_at<summation::general>(v, jd);
    elements_from_variables(out, jd, v);
}

void math_call_arguments(math_arguments& args, double jd) {
    const fundamental_arguments L = fundamental_arguments_at(millennia_from_j2000(jd));
    const double longitudes[] = {L.mercury, L.venus, L.earth, L.mars, L.jupiter, L.saturn};
    static_assert(std::size(longitudes) == std::size(math_arguments{}.longitudes));
    std::copy(std::begin(longitudes), std::end(longitudes), args.longitudes);
    element_variables v;
    element_variables_at<summation::unrolled>(v, jd);
    args.sqrt_of[0] = v.q * v.q + v.p * v.p;
    args.sqrt_of[1] = v.k * v.k + v.h * v.h;
    args.sqrt_of[2] = GM_AU_YEAR / (v.a * v.a * v.a);
    args.asin_of = std::sqrt(args.sqrt_of[0]);
    args.atan2_of[0][0] = v.p;
    args.atan2_of[0][1] = v.q;
    args.atan2_of[1][0] = v.h;
    args.atan2_of[1][1] = v.k;
}

}  // namespace detail

}  // namespace mars_orbit
