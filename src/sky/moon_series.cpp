// The Moon's geocentric position and velocity from a truncated ELP-2000/82 (earth.hpp).
//
// Notation:
//   T             Julian centuries of TDB from J2000.0
//   L', D, M, M', F  the Moon's mean longitude, its mean elongation, the Sun's and the
//                 Moon's mean anomalies and the Moon's argument of latitude (degrees)
//   E             the factor of the terms in M for the shrinking eccentricity of the
//                 Earth's orbit
//   l, b, r       the Moon's longitude, latitude (on the ecliptic and mean equinox of date)
//                 and distance
#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "earth.hpp"

namespace mars_orbit::detail {

namespace {

// One periodic term of the longitude and distance: multipliers of D, M, M', F; the
// longitude's sine coefficient (1e-6 degree) and the distance's cosine coefficient (m).
struct longitude_term {
    std::int8_t m[4];
    double l;
    double r;
};

// One periodic term of the latitude: multipliers of D, M, M', F and the sine coefficient
// (1e-6 degree).
struct latitude_term {
    std::int8_t m[4];
    double b;
};

// Meeus, Astronomical Algorithms (2nd ed.), Table 47.A.
// clang-format off
constexpr longitude_term LONGITUDE[] = {
    {{0,  0,  1,  0}, 6288774, -20905355},
    {{2,  0, -1,  0}, 1274027,  -3699111},
    {{2,  0,  0,  0},  658314,  -2955968},
    {{0,  0,  2,  0},  213618,   -569925},
    {{0,  1,  0,  0}, -185116,     48888},
    {{0,  0,  0,  2}, -114332,     -3149},
    {{2,  0, -2,  0},   58793,    246158},
    {{2, -1, -1,  0},   57066,   -152138},
    {{2,  0,  1,  0},   53322,   -170733},
    {{2, -1,  0,  0},   45758,   -204586},
    {{0,  1, -1,  0},  -40923,   -129620},
    {{1,  0,  0,  0},  -34720,    108743},
    {{0,  1,  1,  0},  -30383,    104755},
    {{2,  0,  0, -2},   15327,     10321},
    {{0,  0,  1,  2},  -12528,         0},
    {{0,  0,  1, -2},   10980,     79661},
    {{4,  0, -1,  0},   10675,    -34782},
    {{0,  0,  3,  0},   10034,    -23210},
    {{4,  0, -2,  0},    8548,    -21636},
    {{2,  1, -1,  0},   -7888,     24208},
    {{2,  1,  0,  0},   -6766,     30824},
    {{1,  0, -1,  0},   -5163,     -8379},
    {{1,  1,  0,  0},    4987,    -16675},
    {{2, -1,  1,  0},    4036,    -12831},
    {{2,  0,  2,  0},    3994,    -10445},
    {{4,  0,  0,  0},    3861,    -11650},
    {{2,  0, -3,  0},    3665,     14403},
    {{0,  1, -2,  0},   -2689,     -7003},
    {{2,  0, -1,  2},   -2602,         0},
    {{2, -1, -2,  0},    2390,     10056},
    {{1,  0,  1,  0},   -2348,      6322},
    {{2, -2,  0,  0},    2236,     -9884},
    {{0,  1,  2,  0},   -2120,      5751},
    {{0,  2,  0,  0},   -2069,         0},
    {{2, -2, -1,  0},    2048,     -4950},
    {{2,  0,  1, -2},   -1773,      4130},
    {{2,  0,  0,  2},   -1595,         0},
    {{4, -1, -1,  0},    1215,     -3958},
    {{0,  0,  2,  2},   -1110,         0},
    {{3,  0, -1,  0},    -892,      3258},
    {{2,  1,  1,  0},    -810,      2616},
    {{4, -1, -2,  0},     759,     -1897},
    {{0,  2, -1,  0},    -713,     -2117},
    {{2,  2, -1,  0},    -700,      2354},
    {{2,  1, -2,  0},     691,         0},
    {{2, -1,  0, -2},     596,         0},
    {{4,  0,  1,  0},     549,     -1423},
    {{0,  0,  4,  0},     537,     -1117},
    {{4, -1,  0,  0},     520,     -1571},
    {{1,  0, -2,  0},    -487,     -1739},
    {{2,  1,  0, -2},    -399,         0},
    {{0,  0,  2, -2},    -381,     -4421},
    {{1,  1,  1,  0},     351,         0},
    {{3,  0, -2,  0},    -340,         0},
    {{4,  0, -3,  0},     330,         0},
    {{2, -1,  2,  0},     327,         0},
    {{0,  2,  1,  0},    -323,      1165},
    {{1,  1, -1,  0},     299,         0},
    {{2,  0,  3,  0},     294,         0},
    {{2,  0, -1, -2},       0,      8752},
};

// Meeus, Table 47.B.
constexpr latitude_term LATITUDE[] = {
    {{0,  0,  0,  1}, 5128122},
    {{0,  0,  1,  1},  280602},
    {{0,  0,  1, -1},  277693},
    {{2,  0,  0, -1},  173237},
    {{2,  0, -1,  1},   55413},
    {{2,  0, -1, -1},   46271},
    {{2,  0,  0,  1},   32573},
    {{0,  0,  2,  1},   17198},
    {{2,  0,  1, -1},    9266},
    {{0,  0,  2, -1},    8822},
    {{2, -1,  0, -1},    8216},
    {{2,  0, -2, -1},    4324},
    {{2,  0,  1,  1},    4200},
    {{2,  1,  0, -1},   -3359},
    {{2, -1, -1,  1},    2463},
    {{2, -1,  0,  1},    2211},
    {{2, -1, -1, -1},    2065},
    {{0,  1, -1, -1},   -1870},
    {{4,  0, -1, -1},    1828},
    {{0,  1,  0,  1},   -1794},
    {{0,  0,  0,  3},   -1749},
    {{0,  1, -1,  1},   -1565},
    {{1,  0,  0,  1},   -1491},
    {{0,  1,  1,  1},   -1475},
    {{0,  1,  1, -1},   -1410},
    {{0,  1,  0, -1},   -1344},
    {{1,  0,  0, -1},   -1335},
    {{0,  0,  3,  1},    1107},
    {{4,  0,  0, -1},    1021},
    {{4,  0, -1,  1},     833},
    {{0,  0,  1, -3},     777},
    {{4,  0, -2,  1},     671},
    {{2,  0,  0, -3},     607},
    {{2,  0,  2, -1},     596},
    {{2, -1,  1, -1},     491},
    {{2,  0, -2,  1},    -451},
    {{0,  0,  3, -1},     439},
    {{2,  0,  2,  1},     422},
    {{2,  0, -3, -1},     421},
    {{2,  1, -1,  1},    -366},
    {{2,  1,  0,  1},    -351},
    {{4,  0,  0,  1},     331},
    {{2, -1,  1,  1},     315},
    {{2, -2,  0, -1},     302},
    {{0,  0,  1,  3},    -283},
    {{2,  1,  1, -1},    -229},
    {{1,  1,  0, -1},     223},
    {{1,  1,  0,  1},     223},
    {{0,  1, -2, -1},    -220},
    {{2,  1, -1, -1},    -220},
    {{1,  0,  1,  1},    -185},
    {{2, -1, -2, -1},     181},
    {{0,  1,  2,  1},    -177},
    {{4,  0, -2, -1},     176},
    {{4, -1, -1, -1},     166},
    {{1,  0,  1, -1},    -164},
    {{4,  0,  1, -1},     132},
    {{1,  0, -1, -1},    -119},
    {{4, -1,  0, -1},     115},
    {{2, -2,  0,  1},     107},
};
// clang-format on

// The terms summed: a row of Table 47.A is kept where its longitude's coefficient reaches
// LONGITUDE_KEPT or its distance's DISTANCE_KEPT, a row of Table 47.B where its latitude's
// reaches LATITUDE_KEPT: 45 rows of 60 and 31 of 60. The Earth's wobble is the Moon's
// position over 82.3, so a row of 700 (1e-6 degree, 4.7 km of the Moon) moves the Earth by
// 57 m, one of 7000 m by 85 m. What matters is what the table of the barycentre cannot take
// in (it holds the parts of long period), against the Moon that eraEpv00's Earth carries:
// with every row the Earth was within 0.464 km of eraEpv00 over 1900-2100, with these
// 0.535 km, and with the additive terms trimmed alike 0.516 km (1000-3000: 5.43 and 5.49
// km with the tables of 128-day segments, where eraEpv00's own Moon parts from Meeus's),
// and a date costs some 0.1 microsecond less (tests/earth_test.cpp; bench/README.md).
// Thresholds of 1000 and 10000 (68 rows) would leave 0.77 km; of 500 and 5000 (84 rows)
// 0.47 km.
constexpr double LONGITUDE_KEPT = 700.0;
constexpr double DISTANCE_KEPT = 7000.0;
constexpr double LATITUDE_KEPT = 700.0;

constexpr bool kept(const longitude_term& k) {
    return (k.l < 0 ? -k.l : k.l) >= LONGITUDE_KEPT || (k.r < 0 ? -k.r : k.r) >= DISTANCE_KEPT;
}
constexpr bool kept(const latitude_term& k) {
    return (k.b < 0 ? -k.b : k.b) >= LATITUDE_KEPT;
}

// Returns the rows of terms that kept keeps, in their order, and their count.
template <std::size_t KEPT, typename TERM, std::size_t N>
constexpr std::array<TERM, KEPT> kept_rows(const TERM (&terms)[N]) {
    std::array<TERM, KEPT> rows{};
    std::size_t n = 0;
    for (const TERM& k : terms) {
        if (kept(k)) rows[n++] = k;
    }
    return rows;
}
template <typename TERM, std::size_t N>
constexpr std::size_t kept_count(const TERM (&terms)[N]) {
    std::size_t n = 0;
    for (const TERM& k : terms) n += kept(k) ? 1 : 0;
    return n;
}

constexpr auto LONGITUDE_ROWS = kept_rows<kept_count(LONGITUDE)>(LONGITUDE);
constexpr auto LATITUDE_ROWS = kept_rows<kept_count(LATITUDE)>(LATITUDE);
static_assert(LONGITUDE_ROWS.size() == 45 && LATITUDE_ROWS.size() == 31);

// The fundamental arguments (degrees, powers 0 to 4 of T; Meeus eqs. 47.1 to 47.5):
// L', D, M, M', F.
struct argument_polynomial {
    double c[5];
};
// clang-format off
constexpr argument_polynomial MEAN_LONGITUDE =
    {{218.3164477, 481267.88123421, -0.0015786,  1.0 / 538841.0,   -1.0 / 65194000.0}};
constexpr argument_polynomial ARGUMENTS[4] = {
    {{297.8501921, 445267.1114034,  -0.0018819,  1.0 / 545868.0,   -1.0 / 113065000.0}},
    {{357.5291092,  35999.0502909,  -0.0001536,  1.0 / 24490000.0,  0.0}},
    {{134.9633964, 477198.8675055,   0.0087414,  1.0 / 69699.0,    -1.0 / 14712000.0}},
    {{ 93.2720950, 483202.0175233,  -0.0036539, -1.0 / 3526000.0,   1.0 / 863310000.0}},
};
// clang-format on
// The argument A1 of the additive terms (Venus; degrees, powers 0 and 1).
constexpr double A1[2] = {119.75, 131.849};
// The factor E = 1 + E1 T + E2 T^2.
constexpr double E1 = -0.002516;
constexpr double E2 = -0.0000074;
// The mean distance (km) the periodic terms are added to.
constexpr double MEAN_DISTANCE_KM = 385000.56;

// Units: 1e-6 degree in radians; degrees per century in radians per day; metres in AU.
constexpr double MICRODEGREE = ERFA_DD2R * 1e-6;
constexpr double PER_CENTURY = ERFA_DD2R / ERFA_DJC;
constexpr double METRE = 1.0 / ERFA_DAU;

// The rows of each table whose rates go into the velocity. The Earth's share of the Moon's
// velocity is 12 m/s; the rows after these (under 0.017 degree and 0.18 km each) move it,
// all together, by under 0.05 m/s (0.03 mas of aberration).
constexpr std::size_t RATE_TERMS = 14;

// Largest multiplier of an argument in the tables.
constexpr int MOST_MULTIPLE = 4;
constexpr int MULTIPLES = 2 * MOST_MULTIPLE + 1;

// The cosines and sines of the multiples -MOST_MULTIPLE .. MOST_MULTIPLE of D, M, M', F,
// at [j][n + MOST_MULTIPLE].
struct multiples {
    double c[4][MULTIPLES];
    double s[4][MULTIPLES];
};

// Returns the angle of `degrees` in [0, 360) (to its rounding, 1e-9 degree for the largest
// arguments of 1000-3000), in radians: the sines and cosines of small angles are the
// cheapest.
double reduced(double degrees) {
    return (degrees - 360.0 * std::floor(degrees / 360.0)) * ERFA_DD2R;
}

// Returns the polynomial at T, reduced (radians).
double argument(const argument_polynomial& a, double t) {
    return reduced(a.c[0] + (a.c[1] + (a.c[2] + (a.c[3] + a.c[4] * t) * t) * t) * t);
}

// Fills m from the arguments (radians): one sine and cosine each, then the angle-addition
// recurrence.
void fill_multiples(multiples& m, const double arguments[4]) {
    for (int j = 0; j < 4; ++j) {
        const double s = std::sin(arguments[j]);
        const double c = std::cos(arguments[j]);
        double* mc = m.c[j] + MOST_MULTIPLE;
        double* ms = m.s[j] + MOST_MULTIPLE;
        mc[0] = 1.0;
        ms[0] = 0.0;
        for (int k = 1; k <= MOST_MULTIPLE; ++k) {
            mc[k] = mc[k - 1] * c - ms[k - 1] * s;
            ms[k] = ms[k - 1] * c + mc[k - 1] * s;
            mc[-k] = mc[k];
            ms[-k] = -ms[k];
        }
    }
}

// Gives sv, cv, the sine and cosine of n[0] D + n[1] M + n[2] M' + n[3] F.
void combination(double& sv, double& cv, const multiples& m, const std::int8_t n[4]) {
    const int d = n[0] + MOST_MULTIPLE;
    const int a = n[1] + MOST_MULTIPLE;
    const int b = n[2] + MOST_MULTIPLE;
    const int f = n[3] + MOST_MULTIPLE;
    const double c1 = m.c[0][d] * m.c[1][a] - m.s[0][d] * m.s[1][a];
    const double s1 = m.s[0][d] * m.c[1][a] + m.c[0][d] * m.s[1][a];
    const double c2 = m.c[2][b] * m.c[3][f] - m.s[2][b] * m.s[3][f];
    const double s2 = m.s[2][b] * m.c[3][f] + m.c[2][b] * m.s[3][f];
    cv = c1 * c2 - s1 * s2;
    sv = s1 * c2 + c1 * s2;
}

// Returns the rate (radians per day) of n[0] D + n[1] M + n[2] M' + n[3] F, the rates of the
// arguments at J2000.0 (theirs change by under 4e-7 in 1000-3000).
double combination_rate(const std::int8_t n[4]) {
    return (n[0] * ARGUMENTS[0].c[1] + n[1] * ARGUMENTS[1].c[1] + n[2] * ARGUMENTS[2].c[1] +
            n[3] * ARGUMENTS[3].c[1]) *
           PER_CENTURY;
}

}  // namespace

void precession_of_date(ecliptic_of_date& e, double d) noexcept {
    eraPfw06(ERFA_DJ00, d, &e.gamma, &e.phi, &e.psi, &e.obliquity);
    // eraFw2m without the obliquity's rotation.
    eraIr(e.rotation);
    eraRz(e.gamma, e.rotation);
    eraRx(e.phi, e.rotation);
    eraRz(-e.psi, e.rotation);
}

void moon_series(double p[3], double v[3], double d) noexcept {
    ecliptic_of_date e;
    precession_of_date(e, d);
    moon_series(p, v, d, e);
}

void moon_series(double p[3], double v[3], double d, const ecliptic_of_date& precession) noexcept {
    const double t = d / ERFA_DJC;
    double arguments[4];
    for (int j = 0; j < 4; ++j) arguments[j] = argument(ARGUMENTS[j], t);
    multiples m;
    fill_multiples(m, arguments);
    const double e = 1.0 + (E1 + E2 * t) * t;
    // E^|n| for the multiplier n of M, at [n + 2].
    const double e_power[5] = {e * e, e, 1.0, e, e * e};

    // Sums and their rates: longitude and latitude (1e-6 degree, and per day), distance
    // (m, and per day).
    double l = 0.0;
    double dl = 0.0;
    double r = 0.0;
    double dr = 0.0;
    for (std::size_t i = 0; i < LONGITUDE_ROWS.size(); ++i) {
        const longitude_term& k = LONGITUDE_ROWS[i];
        double sv = 0.0;
        double cv = 0.0;
        combination(sv, cv, m, k.m);
        const double f = e_power[k.m[1] + 2];
        l += f * k.l * sv;
        r += f * k.r * cv;
        if (i < RATE_TERMS) {
            const double rate = combination_rate(k.m);
            dl += f * k.l * cv * rate;
            dr -= f * k.r * sv * rate;
        }
    }
    double b = 0.0;
    double db = 0.0;
    for (std::size_t i = 0; i < LATITUDE_ROWS.size(); ++i) {
        const latitude_term& k = LATITUDE_ROWS[i];
        double sv = 0.0;
        double cv = 0.0;
        combination(sv, cv, m, k.m);
        const double f = e_power[k.m[1] + 2];
        b += f * k.b * sv;
        if (i < RATE_TERMS) db += f * k.b * cv * combination_rate(k.m);
    }

    // The additive terms (Meeus, after Table 47.B) that reach LONGITUDE_KEPT and
    // LATITUDE_KEPT as the rows do: of A1 (Venus) and L' - F in the longitude, of L' in the
    // latitude; those of A2 (318), A3 (382) and the four under 200 are left out with the
    // small rows.
    const double mean_longitude = argument(MEAN_LONGITUDE, t);
    const double a1 = reduced(A1[0] + A1[1] * t);
    const double sl = std::sin(mean_longitude);
    const double cl = std::cos(mean_longitude);
    const double s1 = std::sin(a1);
    const double c1 = std::cos(a1);
    const double sf = m.s[3][MOST_MULTIPLE + 1];
    const double cf = m.c[3][MOST_MULTIPLE + 1];
    const double lr = MEAN_LONGITUDE.c[1];
    const double fr = ARGUMENTS[3].c[1];
    // L' - F: its sine and cosine.
    const double s_lf = sl * cf - cl * sf;
    const double c_lf = cl * cf + sl * sf;
    l += 3958.0 * s1 + 1962.0 * s_lf;
    dl += (3958.0 * A1[1] * c1 + 1962.0 * (lr - fr) * c_lf) * PER_CENTURY;
    b += -2235.0 * sl;
    db += -2235.0 * lr * cl * PER_CENTURY;

    // On the ecliptic and mean equinox of date.
    const double longitude = mean_longitude + l * MICRODEGREE;
    const double dlongitude = lr * PER_CENTURY + dl * MICRODEGREE;
    const double latitude = b * MICRODEGREE;
    const double dlatitude = db * MICRODEGREE;
    const double distance = MEAN_DISTANCE_KM * 1000.0 * METRE + r * METRE;
    const double ddistance = dr * METRE;
    const double cx = std::cos(longitude);
    const double sx = std::sin(longitude);
    const double cb = std::cos(latitude);
    const double sb = std::sin(latitude);
    double ecliptic[3] = {distance * cb * cx, distance * cb * sx, distance * sb};
    double ecliptic_velocity[3] = {
        ddistance * cb * cx - distance * (sb * cx * dlatitude + cb * sx * dlongitude),
        ddistance * cb * sx - distance * (sb * sx * dlatitude - cb * cx * dlongitude),
        ddistance * sb + distance * cb * dlatitude};

    // To the ICRS: the transpose of R3(-psi) R1(phi) R3(gamma).
    double to_ecliptic[3][3];
    std::copy(&precession.rotation[0][0], &precession.rotation[0][0] + 9, &to_ecliptic[0][0]);
    eraTrxp(to_ecliptic, ecliptic, p);
    eraTrxp(to_ecliptic, ecliptic_velocity, v);
}

}  // namespace mars_orbit::detail
