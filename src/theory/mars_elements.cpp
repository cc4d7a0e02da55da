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
#include "lanes.hpp"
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

// Sets L = law.rate * T + law.at_j2000 (radians) for T in Julian millennia, in every lane.
template <typename V>
MARS_ORBIT_INLINE void mean_longitude_at(V& L, const mean_longitude_law& law, const V& T) noexcept {
    L = law.rate * T + law.at_j2000;
}

// Sets T to the time from J2000 in Julian millennia for the Julian date jd, in every lane.
template <typename V>
MARS_ORBIT_INLINE void millennia_from_j2000(V& T, const V& jd) noexcept {
    T = (jd - J2000) / DAYS_PER_MILLENNIUM;
}

// The six fundamental arguments at one date, or at several in lanes (radians, not reduced).
template <typename V>
struct fundamental_arguments {
    V mercury, venus, earth, mars, jupiter, saturn;
};

// Sets L to the fundamental arguments at T (Julian millennia from J2000).
template <typename V>
MARS_ORBIT_INLINE void fundamental_arguments_at(fundamental_arguments<V>& L, const V& T) noexcept {
    mean_longitude_at(L.mercury, MERCURY, T);
    mean_longitude_at(L.venus, VENUS, T);
    mean_longitude_at(L.earth, EARTH, T);
    mean_longitude_at(L.mars, MARS, T);
    mean_longitude_at(L.jupiter, JUPITER, T);
    mean_longitude_at(L.saturn, SATURN, T);
}

// Sets x to the element variable ((c3 T + c2) T + c1) T + periodic + c0, where periodic is
// the table sum already scaled to the variable's unit.
template <typename V>
MARS_ORBIT_INLINE void secular(V& x, const secular_polynomial& poly, const V& T,
                               const V& periodic) noexcept {
    x = ((poly.c3 * T + poly.c2) * T + poly.c1) * T + periodic + poly.c0;
}

}  // namespace

namespace {

// Beyond 2^53 degrees every double is a whole number and x - floor(x/360)*360 can miss by
// many turns: the reduction to one turn takes the exact remainder there.
constexpr double EXACT_LIMIT = 9007199254740992.0;

// reduce_degrees, for the theory's own calls: a function of this file alone, which the
// compiler may inline even where the public one could be replaced by another at load time.
MARS_ORBIT_INLINE double reduce_to_turn(double x) noexcept {
    // From EXACT_LIMIT on, the exact remainder (+ 0.0 turns its -0 into +0). Infinities
    // and NaN give NaN.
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

}  // namespace

double reduce_degrees(double x) noexcept {
    return reduce_to_turn(x);
}

namespace {

// How the term tables are summed: by the evaluator expanded at compile time, or by the
// general sum_series loop on the per-thread tables and sums.
enum class summation { unrolled, general };

template <typename V>
using multiple_table = V[multiple_rows][max_multiple];

template <typename V>
using element_variables_of = detail::element_variables_of<V>;

// sum_series_unrolled<Rows> for one date, as a function of its own: g++ allocates the
// registers of a date's 94 expanded rows better in two such functions than in one (about
// 10% faster). The lanes of several dates stay inlined, so as to be compiled for the
// instruction set of their caller.
template <const auto& Rows>
[[gnu::noinline]] void sum_series_one_date(const multiple_table<double>& sines,
                                           const multiple_table<double>& cosines,
                                           double (&acc)[4]) noexcept {
    sum_series_unrolled<Rows>(sines, cosines, acc);
}

// Adds the term table Rows into s.a, s.lambda, s.k and s.h. The general loop reads the
// per-thread tables and adds into the per-thread sums, which sines, cosines and s then are.
template <summation How, const auto& Rows, typename V>
MARS_ORBIT_INLINE void add_terms(const multiple_table<V>& sines, const multiple_table<V>& cosines,
                                 sums_of<V>& s) noexcept {
    if constexpr (How == summation::unrolled && lane_count<V> == 1) {
        double acc[4] = {s.a, s.lambda, s.k, s.h};
        sum_series_one_date<Rows>(sines, cosines, acc);
        s.a = acc[0];
        s.lambda = acc[1];
        s.k = acc[2];
        s.h = acc[3];
    } else if constexpr (How == summation::unrolled) {
        sum_series_unrolled<Rows>(sines, cosines, s);
    } else {
        sum_series(Rows, std::size(Rows));
    }
}

// Steps from the filled multiple tables to the secular polynomials, in every lane of V.
// Given T (Julian millennia from J2000), sin_me and cos_me (the sine and cosine of
// Mercury's argument) and the multiple tables of the date; returns in v the six element
// variables a (AU), lambda (radians), k, h, q, p, and leaves the date's table sums (table
// units) in s.
template <summation How, typename V>
MARS_ORBIT_INLINE void variables_from_tables(element_variables_of<V>& v, const V& T,
                                             const V& sin_me, const V& cos_me,
                                             const multiple_table<V>& sines,
                                             const multiple_table<V>& cosines,
                                             sums_of<V>& s) noexcept {
    s.a = V{};
    s.lambda = V{};
    s.k = V{};
    s.h = V{};

    add_terms<How, poisson_terms>(sines, cosines, s);
    const V tau = T + POISSON_OFFSET;
    s.a *= tau;
    s.lambda *= tau;
    s.k *= tau;
    s.h *= tau;

    add_terms<How, periodic_terms>(sines, cosines, s);

    // Jupiter's direct terms in the inclination and node.
    const V sin_2ju = sines[JUPITER_ROW][1];
    const V cos_2ju = cosines[JUPITER_ROW][1];
    s.q = 9.0 * sin_2ju + 177.0 * cos_2ju;
    s.p = 174.0 * sin_2ju - 14.0 * cos_2ju;

    // Mercury's terms: its argument is not in the multiple tables.
    const V sin_ma = sines[MARS_ROW][0];
    const V cos_ma = cosines[MARS_ROW][0];
    const V sin_me_ma = sin_me * cos_ma - cos_me * sin_ma;
    const V cos_me_ma = cos_me * cos_ma + sin_me * sin_ma;
    s.a += 228.0 * cos_me_ma;
    s.lambda += 125.0 * sin_me_ma;
    s.k += 100.0 * cos_me;

    const double sigma = MILLIARCSEC;
    secular(v.a, SECULAR_A, T, sigma * s.a);
    secular(v.lambda, SECULAR_LAMBDA, T, sigma * s.lambda);
    secular(v.k, SECULAR_K, T, sigma * s.k);
    secular(v.h, SECULAR_H, T, sigma * s.h);
    secular(v.q, SECULAR_Q, T, sigma * s.q);
    secular(v.p, SECULAR_P, T, sigma * s.p);
}

// The element variables of the Julian dates jd, one per lane of V, with working tables and
// sums local to the call: the fast path of one date (V = double) and of several.
template <typename V>
MARS_ORBIT_INLINE void variables_fast(element_variables_of<V>& v, const V& jd) noexcept {
    V T;
    millennia_from_j2000(T, jd);
    fundamental_arguments<V> L;
    fundamental_arguments_at(L, T);

    // Mercury's argument, then rows 0-4 of the multiple tables: one sine and one cosine each.
    const V angles[1 + multiple_rows] = {L.mercury, L.venus, L.earth, L.mars, L.jupiter, L.saturn};
    V s[1 + multiple_rows];
    V c[1 + multiple_rows];
    sin_cos_lanes(angles, s, c);

    // Only the multiples each row is filled to are written, and only those are read.
    multiple_table<V> sines;
    multiple_table<V> cosines;
    fill_multiple_row(sines[VENUS_ROW], cosines[VENUS_ROW], s[1], c[1],
                      multiples_filled[VENUS_ROW]);
    fill_multiple_row(sines[EARTH_ROW], cosines[EARTH_ROW], s[2], c[2],
                      multiples_filled[EARTH_ROW]);
    fill_multiple_row(sines[MARS_ROW], cosines[MARS_ROW], s[3], c[3], multiples_filled[MARS_ROW]);
    fill_multiple_row(sines[JUPITER_ROW], cosines[JUPITER_ROW], s[4], c[4],
                      multiples_filled[JUPITER_ROW]);
    fill_multiple_row(sines[SATURN_ROW], cosines[SATURN_ROW], s[5], c[5],
                      multiples_filled[SATURN_ROW]);
    sums_of<V> sums_here;
    variables_from_tables<summation::unrolled>(v, T, s[0], c[0], sines, cosines, sums_here);
}

// Fills the per-thread multiple tables with the multiples of the arguments L that the
// theory's rows use.
void fill_multiple_tables(const fundamental_arguments<double>& L) noexcept {
    fill_multiples(VENUS_ROW, L.venus, multiples_filled[VENUS_ROW]);
    fill_multiples(EARTH_ROW, L.earth, multiples_filled[EARTH_ROW]);
    fill_multiples(MARS_ROW, L.mars, multiples_filled[MARS_ROW]);
    fill_multiples(JUPITER_ROW, L.jupiter, multiples_filled[JUPITER_ROW]);
    fill_multiples(SATURN_ROW, L.saturn, multiples_filled[SATURN_ROW]);
}

// The element variables of the Julian date jd by fill_multiples and sum_series on the
// per-thread tables and sums, which are left holding the date's.
void variables_plain(detail::element_variables& v, double jd) noexcept {
    double T;
    millennia_from_j2000(T, jd);
    fundamental_arguments<double> L;
    fundamental_arguments_at(L, T);
    fill_multiple_tables(L);
    variables_from_tables<summation::general>(v, T, std::sin(L.mercury), std::cos(L.mercury),
                                              sine_multiples, cosine_multiples, sums);
}

// The conversion to classical elements. Given jd (Julian date) and the element variables
// v of that date; returns every field of out.
MARS_ORBIT_INLINE void elements_from_variables(orbital_elements& out, double jd,
                                               const detail::element_variables& v) noexcept {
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
    out.node = reduce_to_turn(node * RTD);
    out.mean_longitude = reduce_to_turn(lambda * RTD);
    const double perihelion = std::atan2(h, k);
    out.mean_anomaly = reduce_to_turn((lambda - perihelion) * RTD);
    out.arg_perihelion = reduce_to_turn((perihelion - node) * RTD);
    out.equinox = J2000;
    out.epoch = jd;
    out.daily_motion = std::sqrt(GM_AU_YEAR / (a * a * a)) * RTD / DAYS_PER_YEAR;
}

// reduce_to_turn on every lane of x (degrees, W >= 2 lanes) in place: with the vector
// operations of each lane the scalar ones in the same order, so each lane is bit for bit
// the one-date result. Lanes from EXACT_LIMIT on or not finite, which the exact remainder
// serves, send the whole group the scalar way.
template <typename V>
MARS_ORBIT_INLINE void reduce_lanes_to_turn(V& x) noexcept {
    constexpr int W = lane_count<V>;
    if (any_lane<W>(!(x < EXACT_LIMIT && x > -EXACT_LIMIT))) {
        for (int i = 0; i < W; ++i) x[i] = reduce_to_turn(x[i]);
        return;
    }
    V turns;
    floor_lanes(x / 360.0, turns);
    V r = x - turns * 360.0;
    // Each pass changes only the lanes that still need it, as the scalar loops would.
    while (any_lane<W>(r < 0.0)) r = r < 0.0 ? 360.0 + r : r;
    while (any_lane<W>(r >= 360.0)) r = r >= 360.0 ? r - 360.0 : r;
    x = r;
}

// The elements of the W dates jd[0 .. W-1] into out[0 .. W-1] (W >= 2), the dates side by
// side in the lanes of V: the conversion of elements_from_variables with the same
// operations in the same order in every lane, the math library's asin and atan2 called
// lane by lane.
template <typename V>
MARS_ORBIT_INLINE void elements_in_lanes(orbital_elements* out, const double* jd) noexcept {
    constexpr int W = lane_count<V>;
    V dates;
    load_lanes(dates, jd);
    element_variables_of<V> v;
    variables_fast(v, dates);

    V sin_half_i;
    sqrt_lanes(v.q * v.q + v.p * v.p, sin_half_i);
    V eccentricity;
    sqrt_lanes(v.k * v.k + v.h * v.h, eccentricity);
    V daily_motion;
    sqrt_lanes(GM_AU_YEAR / (v.a * v.a * v.a), daily_motion);
    daily_motion = daily_motion * RTD / DAYS_PER_YEAR;

    alignas(V) double s[W], p[W], q[W], h[W], k[W];
    store_lanes(s, sin_half_i);
    store_lanes(p, v.p);
    store_lanes(q, v.q);
    store_lanes(h, v.h);
    store_lanes(k, v.k);
    alignas(V) double inclination[W], node[W], perihelion[W];
    for (int i = 0; i < W; ++i) {
        inclination[i] = std::asin(s[i]) * RTD * 2.0;
        node[i] = std::atan2(p[i], q[i]);
        perihelion[i] = std::atan2(h[i], k[i]);
    }
    V node_lanes;
    V perihelion_lanes;
    load_lanes(node_lanes, node);
    load_lanes(perihelion_lanes, perihelion);
    V node_degrees = node_lanes * RTD;
    V mean_longitude = v.lambda * RTD;
    V mean_anomaly = (v.lambda - perihelion_lanes) * RTD;
    V arg_perihelion = (perihelion_lanes - node_lanes) * RTD;
    reduce_lanes_to_turn(node_degrees);
    reduce_lanes_to_turn(mean_longitude);
    reduce_lanes_to_turn(mean_anomaly);
    reduce_lanes_to_turn(arg_perihelion);

    alignas(V) double a[W], n[W], e[W], nodes[W], L[W], M[W], w[W];
    store_lanes(a, v.a);
    store_lanes(n, daily_motion);
    store_lanes(e, eccentricity);
    store_lanes(nodes, node_degrees);
    store_lanes(L, mean_longitude);
    store_lanes(M, mean_anomaly);
    store_lanes(w, arg_perihelion);
    for (int i = 0; i < W; ++i) {
        orbital_elements& el = out[i];
        el.epoch = jd[i];
        el.inclination = inclination[i];
        el.node = nodes[i];
        el.arg_perihelion = w[i];
        el.semimajor_axis = a[i];
        el.daily_motion = n[i];
        el.eccentricity = e[i];
        el.mean_anomaly = M[i];
        el.mean_longitude = L[i];
        el.equinox = J2000;
    }
}

// The elements of the n dates jd[0 .. n-1] into out[0 .. n-1], W at a time; returns how
// many were done (n rounded down to a multiple of W).
template <typename V>
MARS_ORBIT_INLINE std::size_t elements_in_groups(orbital_elements* out, const double* jd,
                                                 std::size_t n) noexcept {
    constexpr std::size_t W = lane_count<V>;
    std::size_t i = 0;
    for (; i + W <= n; i += W) elements_in_lanes<V>(out + i, jd + i);
    return i;
}

#if MARS_ORBIT_VECTOR_LANES && defined(__x86_64__)
// Whether the processor runs AVX2 (the processor and the system both support it), asked
// once when the library is loaded. A call before that sees false and takes the two-date
// path, which gives the same results.
bool processor_has_avx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

const bool has_avx2 = processor_has_avx2();
#else
constexpr bool has_avx2 = false;
#endif

}  // namespace

void mars_elements(orbital_elements& out, double jd) noexcept {
    detail::element_variables v;
    variables_fast(v, jd);
    elements_from_variables(out, jd, v);
}

void mars_elements_many(std::span<orbital_elements> out, std::span<const double> jd) noexcept {
    if (has_avx2) {
        detail::mars_elements_lanes4(out, jd);
    } else {
        detail::mars_elements_lanes2(out, jd);
    }
}

namespace detail {

void mars_elements_plain(orbital_elements& out, double jd) noexcept {
    element_variables v;
    variables_plain(v, jd);
    elements_from_variables(out, jd, v);
}

void element_variables_fast(element_variables& v, double jd) noexcept {
    variables_fast(v, jd);
}

void element_variables_plain(element_variables& v, double jd) noexcept {
    variables_plain(v, jd);
}

namespace {

// Returns the derivative of the secular polynomial at T: (3 c3 T + 2 c2) T + c1.
double secular_rate(const secular_polynomial& poly, double T) noexcept {
    return (3.0 * poly.c3 * T + 2.0 * poly.c2) * T + poly.c1;
}

}  // namespace

void element_variables_with_rates(element_variables& v, element_variables& rate,
                                  double jd) noexcept {
    variables_fast(v, jd);
    double T;
    millennia_from_j2000(T, jd);
    fundamental_arguments<double> L;
    fundamental_arguments_at(L, T);
    fill_multiple_tables(L);
    const double rates[multiple_rows] = {VENUS.rate, EARTH.rate, MARS.rate, JUPITER.rate,
                                         SATURN.rate};
    // The Poisson terms are tau S(T): their derivative is S + tau S'.
    sums = {};
    sum_series(poisson_terms, std::size(poisson_terms));
    const element_sums poisson = sums;
    element_sums poisson_rate{};
    sum_series_rates(poisson_terms, std::size(poisson_terms), rates, poisson_rate);
    element_sums s{};
    sum_series_rates(periodic_terms, std::size(periodic_terms), rates, s);
    const double tau = T + POISSON_OFFSET;
    s.a += poisson.a + tau * poisson_rate.a;
    s.lambda += poisson.lambda + tau * poisson_rate.lambda;
    s.k += poisson.k + tau * poisson_rate.k;
    s.h += poisson.h + tau * poisson_rate.h;

    // Jupiter's direct terms in the inclination and node, of argument 2 L_Ju.
    const double sin_2ju = sine_multiples[JUPITER_ROW][1];
    const double cos_2ju = cosine_multiples[JUPITER_ROW][1];
    const double rate_2ju = 2.0 * JUPITER.rate;
    s.q = rate_2ju * (9.0 * cos_2ju - 177.0 * sin_2ju);
    s.p = rate_2ju * (174.0 * cos_2ju + 14.0 * sin_2ju);

    // Mercury's terms, of arguments L_Me - L_Ma and L_Me.
    const double me_ma = L.mercury - L.mars;
    const double rate_me_ma = MERCURY.rate - MARS.rate;
    s.a += -228.0 * std::sin(me_ma) * rate_me_ma;
    s.lambda += 125.0 * std::cos(me_ma) * rate_me_ma;
    s.k += -100.0 * std::sin(L.mercury) * MERCURY.rate;

    const double sigma = MILLIARCSEC;
    const double per_day = 1.0 / DAYS_PER_MILLENNIUM;
    rate.a = (secular_rate(SECULAR_A, T) + sigma * s.a) * per_day;
    rate.lambda = (secular_rate(SECULAR_LAMBDA, T) + sigma * s.lambda) * per_day;
    rate.k = (secular_rate(SECULAR_K, T) + sigma * s.k) * per_day;
    rate.h = (secular_rate(SECULAR_H, T) + sigma * s.h) * per_day;
    rate.q = (secular_rate(SECULAR_Q, T) + sigma * s.q) * per_day;
    rate.p = (secular_rate(SECULAR_P, T) + sigma * s.p) * per_day;
}

void mars_elements_lanes2(std::span<orbital_elements> out, std::span<const double> jd) noexcept {
    const std::size_t n = std::min(out.size(), jd.size());
    std::size_t i = 0;
#if MARS_ORBIT_VECTOR_LANES
    i = elements_in_groups<lanes<2>>(out.data(), jd.data(), n);
#endif
    for (; i < n; ++i) mars_elements(out[i], jd[i]);
}

// The four-date path is compiled for AVX2 (and not FMA, which would fuse the roundings of
// the multiplications and additions) in this one function, everything it uses inlined.
#if MARS_ORBIT_VECTOR_LANES && defined(__x86_64__)
[[gnu::target("avx2")]] void mars_elements_lanes4(std::span<orbital_elements> out,
                                                  std::span<const double> jd) noexcept {
    const std::size_t n = std::min(out.size(), jd.size());
    const std::size_t done = elements_in_groups<lanes<4>>(out.data(), jd.data(), n);
    mars_elements_lanes2(out.subspan(done, n - done), jd.subspan(done, n - done));
}
#else
void mars_elements_lanes4(std::span<orbital_elements> out, std::span<const double> jd) noexcept {
    mars_elements_lanes2(out, jd);
}
#endif

void reduce_degrees_lanes2(double (&x)[2]) noexcept {
#if MARS_ORBIT_VECTOR_LANES
    lanes<2> v;
    load_lanes(v, x);
    reduce_lanes_to_turn(v);
    store_lanes(x, v);
#else
    for (double& angle : x) angle = reduce_to_turn(angle);
#endif
}

#if MARS_ORBIT_VECTOR_LANES && defined(__x86_64__)
[[gnu::target("avx2")]] void reduce_degrees_lanes4(double (&x)[4]) noexcept {
    lanes<4> v;
    load_lanes(v, x);
    reduce_lanes_to_turn(v);
    store_lanes(x, v);
}
#else
void reduce_degrees_lanes4(double (&x)[4]) noexcept {
    for (double& angle : x) angle = reduce_to_turn(angle);
}
#endif

bool lanes4_available() noexcept {
    return has_avx2;
}

void math_call_arguments(math_arguments& args, double jd) noexcept {
    double T;
    millennia_from_j2000(T, jd);
    fundamental_arguments<double> L;
    fundamental_arguments_at(L, T);
    const double longitudes[] = {L.mercury, L.venus, L.earth, L.mars, L.jupiter, L.saturn};
    static_assert(std::size(longitudes) == std::size(math_arguments{}.longitudes));
    std::copy(std::begin(longitudes), std::end(longitudes), args.longitudes);
    element_variables v;
    variables_fast(v, jd);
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
