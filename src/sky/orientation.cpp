// The Earth's orientation at a date from IAU 2006 precession and the largest terms of the
// IAU 2000A nutation (orientation.hpp).
//
// Notation:
//   t                 Julian centuries of TT from J2000.0
//   l, l', F, D, Om   the Delaunay arguments of the IERS Conventions (2003) (radians)
//   dpsi, deps        nutation in longitude and obliquity (radians)
//   gamb, phib, psib  Fukushima-Williams precession angles of IAU 2006, epsa the mean
//                     obliquity of date (radians)
#include "orientation.hpp"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace mars_orbit::detail {

namespace {

// One term of the luni-solar nutation: multipliers of l, l', F, D, Om, and in units of
// 0.1 microarcsecond (per Julian century for the rates)
//   dpsi += (sp + spt t) sin(arg) + cp cos(arg),  deps += (ce + cet t) cos(arg) + se sin(arg).
struct nutation_term {
    std::int8_t m[5];
    double sp, spt, cp, ce, cet, se;
};

// The 100 terms of the IAU 2000A luni-solar nutation (MHB2000: Mathews, Herring & Buffett
// 2002, J. Geophys. Res. 107, B4, 2068; IERS Conventions 2010, Table 5.3a) of the largest
// sum of their amplitudes over 1000-3000, largest first. Left out, the other 578
// luni-solar terms and the planetary nutation move the matrix by up to 2.11 mas over
// 1900-2100 and 2.33 mas over 1000-3000 (tests/orientation_test.cpp). Kept, 77 terms would
// leave 2.8 mas, 150 terms 1.2 mas, and the 40 largest planetary terms with 150 0.7 mas
// (at the test's 10 000 scattered dates, where these 100 leave 2.0 mas).
// clang-format off
constexpr nutation_term NUTATION[] = {
    {{ 0,  0,  0,  0, 1}, -172064161, -174666,  33386, 92052331,  9086, 15377},
    {{ 0,  0,  2, -2, 2},  -13170906,   -1675, -13696,  5730336, -3015, -4587},
    {{ 0,  0,  2,  0, 2},   -2276413,    -234,   2796,   978459,  -485,  1374},
    {{ 0,  0,  0,  0, 2},    2074554,     207,   -698,  -897492,   470,  -291},
    {{ 0,  1,  0,  0, 0},    1475877,   -3633,  11817,    73871,  -184, -1924},
    {{ 0,  1,  2, -2, 2},    -516821,    1226,   -524,   224386,  -677,  -174},
    {{ 1,  0,  0,  0, 0},     711159,      73,   -872,    -6750,     0,   358},
    {{ 0,  0,  2,  0, 1},    -387298,    -367,    380,   200728,    18,   318},
    {{ 1,  0,  2,  0, 2},    -301461,     -36,    816,   129025,   -63,   367},
    {{ 0, -1,  2, -2, 2},     215829,    -494,    111,   -95929,   299,   132},
    {{ 0,  0,  2, -2, 1},     128227,     137,    181,   -68982,    -9,    39},
    {{-1,  0,  2,  0, 2},     123457,      11,     19,   -53311,    32,    -4},
    {{-1,  0,  0,  2, 0},     156994,      10,   -168,    -1235,     0,    82},
    {{ 1,  0,  0,  0, 1},      63110,      63,     27,   -33228,     0,    -9},
    {{-1,  0,  0,  0, 1},     -57976,     -63,   -189,    31429,     0,   -75},
    {{-1,  0,  2,  2, 2},     -59641,     -11,    149,    25543,   -11,    66},
    {{ 1,  0,  2,  0, 1},     -51613,     -42,    129,    26366,     0,    78},
    {{-2,  0,  2,  0, 1},      45893,      50,     31,   -24236,   -10,    20},
    {{ 0,  0,  0,  2, 0},      63384,      11,   -150,    -1220,     0,    29},
    {{ 0,  0,  2,  2, 2},     -38571,      -1,    158,    16452,   -11,    68},
    {{-2,  0,  0,  2, 0},     -47722,       0,    -18,      477,     0,   -25},
    {{ 0, -2,  2, -2, 2},      32481,       0,      0,   -13870,     0,     0},
    {{ 2,  0,  2,  0, 2},     -31046,      -1,    131,    13238,   -11,    59},
    {{ 1,  0,  2, -2, 2},      28593,       0,     -1,   -12338,    10,    -3},
    {{-1,  0,  2,  0, 1},      20441,      21,     10,   -10758,     0,    -3},
    {{ 2,  0,  0,  0, 0},      29243,       0,    -74,     -609,     0,    13},
    {{ 0,  0,  2,  0, 0},      25887,       0,    -66,     -550,     0,    11},
    {{ 0,  2,  2, -2, 2},     -15794,      72,    -16,     6850,   -42,    -5},
    {{-1,  0,  0,  2, 1},      15164,      10,     11,    -8001,     0,    -1},
    {{ 0,  1,  0,  0, 1},     -14053,     -25,     79,     8551,    -2,   -45},
    {{ 0,  0, -2,  2, 0},      21783,       0,     13,     -167,     0,    13},
    {{ 1,  0,  0, -2, 1},     -12873,     -10,    -37,     6953,     0,   -14},
    {{ 0, -1,  0,  0, 1},     -12654,      11,     63,     6415,     0,    26},
    {{ 0,  2,  0,  0, 0},      16707,     -85,    -10,      168,    -1,    10},
    {{-1,  0,  2,  2, 1},     -10204,       0,     25,     5222,     0,    15},
    {{-2,  0,  2,  0, 0},     -11024,       0,    -14,      104,     0,     2},
    {{ 0,  1,  2,  0, 2},       7566,     -21,    -11,    -3250,     0,    -5},
    {{ 1,  0,  2,  2, 2},      -7691,       0,     44,     3268,     0,    19},
    {{ 0, -1,  2,  0, 2},      -7141,      21,      8,     3070,     0,     4},
    {{ 0,  0,  2,  2, 1},      -6637,     -11,     25,     3353,     0,    14},
    {{ 0,  0,  0,  2, 1},      -6302,     -11,      2,     3272,     0,     4},
    {{ 2,  0,  2, -2, 2},       6443,       0,     -7,    -2768,     0,    -4},
    {{ 1,  0,  2, -2, 1},       5800,      10,      2,    -3045,     0,    -1},
    {{-2,  0,  0,  2, 1},      -5774,     -11,    -15,     3041,     0,    -5},
    {{ 2,  0,  2,  0, 1},      -5350,       0,     21,     2695,     0,    12},
    {{ 0,  0,  0, -2, 1},      -4940,     -11,    -21,     2720,     0,    -9},
    {{ 0, -1,  2, -2, 1},      -4752,     -11,     -3,     2719,     0,    -3},
    {{-1, -1,  0,  2, 0},       7350,       0,     -8,      -51,     0,     4},
    {{ 1,  0,  0,  2, 0},       6579,       0,    -24,     -199,     0,     2},
    {{ 2,  0,  0, -2, 1},       4065,       0,      6,    -2206,     0,     1},
    {{ 0,  1,  2, -2, 1},       3579,       0,      5,    -1900,     0,     1},
    {{-1,  0,  0,  1, 0},       4026,       0,   -353,     -553,     0,  -139},
    {{ 1, -1,  0,  0, 0},       4725,       0,     -6,      -41,     0,     3},
    {{ 0, -1,  0,  2, 0},       4348,       0,    -10,      -81,     0,     2},
    {{-2,  0,  2,  0, 2},      -3075,       0,     -2,     1313,     0,    -1},
    {{ 0,  0,  0,  1, 0},      -4230,       0,      5,      -20,     0,    -2},
    {{ 3,  0,  2,  0, 2},      -2904,       0,     15,     1233,     0,     7},
    {{ 1, -1,  2,  0, 2},      -2878,       0,      8,     1232,     0,     4},
    {{-1,  0,  2,  0, 0},      -4056,       0,      5,       40,     0,    -2},
    {{-1, -1,  2,  2, 2},      -2819,       0,      7,     1207,     0,     3},
    {{ 0, -1,  2,  2, 2},      -2647,       0,     11,     1129,     0,     5},
    {{ 0, -1,  1, -1, 1},          0,       0,  -1988,        0,     0, -1679},
    {{-2,  0,  0,  0, 1},      -2294,       0,    -10,     1266,     0,    -4},
    {{ 1,  1,  2,  0, 2},       2481,       0,     -7,    -1062,     0,    -3},
    {{ 1,  0,  2,  0, 0},       3339,       0,    -13,     -107,     0,     1},
    {{ 1,  1,  0,  0, 0},      -3389,       0,      5,       35,     0,    -2},
    {{ 2,  0,  0,  0, 1},       2179,       0,     -2,    -1129,     0,    -2},
    {{-1,  1,  0,  1, 0},       3276,       0,      1,       -9,     0,     0},
    {{-1,  0,  2, -2, 1},      -1987,       0,     -6,     1073,     0,    -2},
    {{ 1,  0,  0,  0, 2},      -1981,       0,      0,      854,     0,     0},
    {{ 0,  0,  2,  1, 2},       1660,       0,     -5,     -710,     0,    -2},
    {{-1,  0,  2,  4, 2},      -1521,       0,      9,      647,     0,     4},
    {{-1,  0,  0,  0, 2},       1405,       0,      4,     -610,     0,     2},
    {{-1,  1,  0,  1, 1},       1314,       0,      0,     -700,     0,     0},
    {{ 1,  0,  2,  2, 1},      -1331,       0,      8,      663,     0,     4},
    {{-2,  0,  2,  2, 2},       1383,       0,     -2,     -594,     0,    -2},
    {{ 0, -2,  2, -2, 1},      -1283,       0,      0,      672,     0,     0},
    {{-1,  0,  1,  0, 1},          0,       0,  -1044,        0,     0,  -891},
    {{ 1,  1,  2, -2, 2},       1290,       0,      0,     -556,     0,     0},
    {{-2,  0,  2,  4, 2},      -1214,       0,      5,      518,     0,     2},
    {{-1,  0,  4,  0, 2},       1146,       0,     -3,     -490,     0,    -1},
    {{ 3,  0,  0,  0, 0},       1575,       0,     -6,      -50,     0,     0},
    {{ 2,  0,  2,  2, 2},      -1100,       0,      9,      465,     0,     4},
    {{-1,  0,  0,  1, 1},       1020,       0,    -25,     -495,     0,   -10},
    {{ 2,  0,  2, -2, 1},       1019,       0,     -1,     -527,     0,    -1},
    {{ 1,  0,  0,  2, 1},       -970,       0,      2,      496,     0,     1},
    {{ 0,  0,  2, -2, 3},       1248,       0,      0,     -170,     0,     1},
    {{-1,  0,  0,  4, 0},       1338,       0,     -5,      -39,     0,     0},
    {{ 3,  0,  2, -2, 2},        934,       0,     -3,     -399,     0,    -1},
    {{ 0,  0,  4, -2, 2},        922,       0,     -1,     -395,     0,    -1},
    {{-2,  0,  0,  4, 0},       1282,       0,     -3,      -23,     0,     1},
    {{ 0,  0, -2,  2, 1},        834,       0,      2,     -440,     0,     1},
    {{ 0,  1,  2,  0, 1},        815,       0,     -1,     -422,     0,    -1},
    {{-1, -1,  0,  2, 1},        742,       0,      1,     -391,     0,     0},
    {{ 2,  0, -2,  0, 1},        716,       0,     -2,     -389,     0,    -1},
    {{ 0,  1,  0,  0, 2},        715,       0,     -4,     -326,     0,     2},
    {{ 0,  0, -2,  0, 1},       -666,       0,     -3,      369,     0,    -1},
    {{-2, -1,  0,  2, 0},      -1014,       0,     -1,        4,     0,    -1},
    {{ 0, -1,  2,  0, 1},       -667,       0,      1,      346,     0,     1},
    {{ 0,  0,  2, -1, 2},       -704,       0,      0,      304,     0,     0},
};
// clang-format on

// Units of 0.1 microarcsecond, in radians.
constexpr double UNIT = ERFA_DAS2R / 1e7;

// The adjustment of the IAU 2000A nutation to IAU 2006 precession (eraNut06a): the
// factor 1 + 0.4697e-6 in longitude, and the rate of J2, -2.7774e-6 a century, in both.
constexpr double LONGITUDE_FACTOR = 0.4697e-6;
constexpr double J2_RATE = -2.7774e-6;

// Largest multiplier of an argument in NUTATION.
constexpr int MOST_MULTIPLE = 4;

// The multiples 0 .. MOST_MULTIPLE of the five arguments: sines and cosines.
struct multiples {
    double s[5][MOST_MULTIPLE + 1];
    double c[5][MOST_MULTIPLE + 1];
};

// Fills m with the multiples of the arguments fa (radians): one sin and cos each, then
// the angle-addition recurrence, within a few units of 1e-16 of sin and cos themselves.
void fill_multiples(multiples& m, const double fa[5]) {
    for (int j = 0; j < 5; ++j) {
        const double s = std::sin(fa[j]);
        const double c = std::cos(fa[j]);
        m.s[j][0] = 0.0;
        m.c[j][0] = 1.0;
        for (int k = 1; k <= MOST_MULTIPLE; ++k) {
            m.s[j][k] = m.s[j][k - 1] * c + m.c[j][k - 1] * s;
            m.c[j][k] = m.c[j][k - 1] * c - m.s[j][k - 1] * s;
        }
    }
}

// Gives sv, cv: the sine and cosine of the multiples' combination n[0] l + ... + n[4] Om.
void combination(double& sv, double& cv, const multiples& m, const std::int8_t n[5]) {
    sv = 0.0;
    cv = 1.0;
    for (int j = 0; j < 5; ++j) {
        if (n[j] == 0) continue;
        const int k = n[j] < 0 ? -n[j] : n[j];
        const double su = n[j] < 0 ? -m.s[j][k] : m.s[j][k];
        const double cu = m.c[j][k];
        const double t = su * cv + cu * sv;
        cv = cu * cv - su * sv;
        sv = t;
    }
}

// The Delaunay arguments l, l', F, D, Om (arcseconds, powers 0 to 4 of t): IERS Conventions
// (2003), eq. 5.43, from Simon et al. 1994, the polynomials of ERFA's eraFal03 .. eraFaom03.
// clang-format off
constexpr double DELAUNAY[5][5] = {
    { 485868.249036, 1717915923.2178,  31.8792,  0.051635, -0.00024470},
    {1287104.793048,  129596581.0481,  -0.5532,  0.000136, -0.00001149},
    { 335779.526232, 1739527262.8478, -12.7512, -0.001037,  0.00000417},
    {1072260.703692, 1602961601.2090,  -6.3706,  0.006593, -0.00003169},
    { 450160.398036,   -6962890.5431,   7.4722,  0.007702, -0.00005939},
};
// clang-format on
constexpr double ARCSECONDS_PER_TURN = 1296000.0;

// Gives the Delaunay arguments at t (radians, in [0, 2 pi)). The turns are taken off by
// floor, not fmod as ERFA does: fmod is exact, and its cost grows with the quotient, which
// made the five arguments a tenth of a date's cost 1000 years from J2000; floor's
// rounding is that of the polynomial itself (4 microarcseconds there), and the arguments
// are within 1e-15 radian of eraFal03's .. eraFaom03's over 1000-3000.
void delaunay_arguments(double fa[5], double t) {
    for (int j = 0; j < 5; ++j) {
        const double* c = DELAUNAY[j];
        const double x = c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4])));
        fa[j] = (x - ARCSECONDS_PER_TURN * std::floor(x / ARCSECONDS_PER_TURN)) * ERFA_DAS2R;
    }
}

// A nutation term with its C multipliers that are not zero, for a sum without a branch on
// each multiplier: the argument (0 .. 4), the multiple (1 .. MOST_MULTIPLE) and its sign.
template <int C>
struct fixed_term {
    std::int8_t argument[C];
    std::int8_t multiple[C];
    double sign[C];
    double sp, spt, cp, ce, cet, se;
};

// Returns the number of multipliers of k that are not zero.
constexpr int nonzero_multipliers(const nutation_term& k) {
    int n = 0;
    for (const std::int8_t m : k.m) n += m != 0 ? 1 : 0;
    return n;
}

template <int C>
constexpr std::size_t terms_with() {
    std::size_t n = 0;
    for (const nutation_term& k : NUTATION) n += nonzero_multipliers(k) == C ? 1 : 0;
    return n;
}

// Returns the terms of NUTATION with C multipliers that are not zero, smallest first.
template <int C>
constexpr std::array<fixed_term<C>, terms_with<C>()> fixed_terms() {
    std::array<fixed_term<C>, terms_with<C>()> terms{};
    std::size_t n = 0;
    for (int i = static_cast<int>(std::size(NUTATION)) - 1; i >= 0; --i) {
        const nutation_term& k = NUTATION[i];
        if (nonzero_multipliers(k) != C) continue;
        fixed_term<C>& f = terms[n++];
        int c = 0;
        for (int j = 0; j < 5; ++j) {
            if (k.m[j] == 0) continue;
            f.argument[c] = static_cast<std::int8_t>(j);
            f.multiple[c] = static_cast<std::int8_t>(k.m[j] < 0 ? -k.m[j] : k.m[j]);
            f.sign[c] = k.m[j] < 0 ? -1.0 : 1.0;
            ++c;
        }
        f.sp = k.sp;
        f.spt = k.spt;
        f.cp = k.cp;
        f.ce = k.ce;
        f.cet = k.cet;
        f.se = k.se;
    }
    return terms;
}

// The terms by their number of multipliers that are not zero.
constexpr auto TERMS_1 = fixed_terms<1>();
constexpr auto TERMS_2 = fixed_terms<2>();
constexpr auto TERMS_3 = fixed_terms<3>();
constexpr auto TERMS_4 = fixed_terms<4>();
constexpr auto TERMS_5 = fixed_terms<5>();
static_assert(TERMS_1.size() + TERMS_2.size() + TERMS_3.size() + TERMS_4.size() + TERMS_5.size() ==
              std::size(NUTATION));

// Adds to dp and de the terms (0.1 microarcsecond) from the multiples at t: each term's
// sine and cosine the product of its C multiples', in the order of the arguments, as
// combination makes them.
template <int C, std::size_t N>
void add_terms(double& dp, double& de, const std::array<fixed_term<C>, N>& terms,
               const multiples& m, double t) {
    for (const fixed_term<C>& k : terms) {
        double sv = k.sign[0] * m.s[k.argument[0]][k.multiple[0]];
        double cv = m.c[k.argument[0]][k.multiple[0]];
        for (int j = 1; j < C; ++j) {
            const double su = k.sign[j] * m.s[k.argument[j]][k.multiple[j]];
            const double cu = m.c[k.argument[j]][k.multiple[j]];
            const double s_then = su * cv + cu * sv;
            cv = cu * cv - su * sv;
            sv = s_then;
        }
        dp += (k.sp + k.spt * t) * sv + k.cp * cv;
        de += (k.ce + k.cet * t) * cv + k.se * sv;
    }
}

// Gives dpsi and deps (IAU 2000A, before the 2006 adjustment) from the multiples at t. The
// terms are summed by their number of multipliers that are not zero, so that the loops
// run without a branch on each: 0.36 microsecond a date where one loop over the table that
// tested every multiplier took 0.42 (perf, bm_sky_table/1440/3650).
void nutation_sums(double& dpsi, double& deps, const multiples& m, double t) {
    double dp = 0.0;
    double de = 0.0;
    add_terms(dp, de, TERMS_5, m, t);
    add_terms(dp, de, TERMS_4, m, t);
    add_terms(dp, de, TERMS_3, m, t);
    add_terms(dp, de, TERMS_2, m, t);
    add_terms(dp, de, TERMS_1, m, t);
    const double j2 = J2_RATE * t;
    dpsi = (dp + dp * (LONGITUDE_FACTOR + j2)) * UNIT;
    deps = (de + de * j2) * UNIT;
}

// One term of the series of s + XY/2 (microarcseconds): multipliers of l, l', F, D, Om,
// and the sine and cosine coefficients.
struct locator_term {
    std::int8_t m[5];
    double s;
    double c;
};

// The terms of s + XY/2 of IAU 2006 (Capitaine & Wallace 2006, A&A 450, 855; IERS
// Conventions 2010, Table 5.2d, as eraS06 has them) above 3 microarcseconds in 1000-3000,
// by the power of t they multiply. Those left out add up to under 0.1 mas there.
// clang-format off
constexpr locator_term LOCATOR_T0[] = {
    {{0, 0, 0,  0, 1}, -2640.73,  0.39},
    {{0, 0, 0,  0, 2},   -63.53,  0.02},
    {{0, 0, 2, -2, 3},   -11.75, -0.01},
    {{0, 0, 2, -2, 1},   -11.21, -0.01},
    {{0, 0, 2, -2, 2},     4.57,  0.00},
};
constexpr locator_term LOCATOR_T1[] = {
    {{0, 0, 0,  0, 2},    -0.07,  3.57},
    {{0, 0, 0,  0, 1},     1.73, -0.03},
};
constexpr locator_term LOCATOR_T2[] = {
    {{0, 0, 0,  0, 1},   743.52, -0.17},
    {{0, 0, 2, -2, 2},    56.91,  0.06},
    {{0, 0, 2,  0, 2},     9.84, -0.01},
    {{0, 0, 0,  0, 2},    -8.85,  0.01},
    {{0, 1, 0,  0, 0},    -6.38, -0.05},
    {{1, 0, 0,  0, 0},    -3.07,  0.00},
    {{0, 1, 2, -2, 2},     2.23,  0.00},
    {{0, 0, 2,  0, 1},     1.67,  0.00},
    {{1, 0, 2,  0, 2},     1.30,  0.00},
};
constexpr locator_term LOCATOR_T3[] = {
    {{0, 0, 0,  0, 1},     0.30, -23.42},
    {{0, 0, 2, -2, 2},    -0.03,  -1.46},
};
// clang-format on
// The polynomial part of s + XY/2 (microarcseconds, powers 0 to 5 of t).
constexpr double LOCATOR_POLYNOMIAL[] = {94.00, 3808.65, -122.68, -72574.11, 27.98, 15.62};

// Returns the sum of the terms from the multiples.
template <std::size_t N>
double locator_sum(const locator_term (&terms)[N], const multiples& m) {
    double sum = 0.0;
    for (const locator_term& k : terms) {
        double sv = 0.0;
        double cv = 0.0;
        combination(sv, cv, m, k.m);
        sum += k.s * sv + k.c * cv;
    }
    return sum;
}

// Returns s + XY/2 (radians) at t from the multiples.
double locator_plus_xy(const multiples& m, double t) {
    const double w0 = LOCATOR_POLYNOMIAL[0] + locator_sum(LOCATOR_T0, m);
    const double w1 = LOCATOR_POLYNOMIAL[1] + locator_sum(LOCATOR_T1, m);
    const double w2 = LOCATOR_POLYNOMIAL[2] + locator_sum(LOCATOR_T2, m);
    const double w3 = LOCATOR_POLYNOMIAL[3] + locator_sum(LOCATOR_T3, m);
    const double w4 = LOCATOR_POLYNOMIAL[4];
    const double w5 = LOCATOR_POLYNOMIAL[5];
    return (w0 + (w1 + (w2 + (w3 + (w4 + w5 * t) * t) * t) * t) * t) * ERFA_DAS2R * 1e-6;
}

}  // namespace

void truncated_nutation(double& dpsi, double& deps, double t) noexcept {
    double fa[5];
    delaunay_arguments(fa, t);
    multiples m;
    fill_multiples(m, fa);
    nutation_sums(dpsi, deps, m, t);
}

void orientation_of_date(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                         double d) noexcept {
    ecliptic_of_date e;
    precession_of_date(e, d);
    orientation_of_date(npb, true_obliquity, equation_of_origins, d, e);
}

void orientation_of_date(double npb[3][3], double& true_obliquity, double& equation_of_origins,
                         double d, const ecliptic_of_date& e) noexcept {
    const double t = d / ERFA_DJC;
    double fa[5];
    delaunay_arguments(fa, t);
    multiples m;
    fill_multiples(m, fa);
    double dpsi = 0.0;
    double deps = 0.0;
    nutation_sums(dpsi, deps, m, t);
    std::copy(&e.rotation[0][0], &e.rotation[0][0] + 9, &npb[0][0]);
    eraRz(-dpsi, npb);
    eraRx(-(e.obliquity + deps), npb);
    true_obliquity = e.obliquity + deps;
    // The CIP's X and Y are the matrix's bottom row.
    const double s = locator_plus_xy(m, t) - npb[2][0] * npb[2][1] / 2.0;
    equation_of_origins = eraEors(npb, s);
}

}  // namespace mars_orbit::detail
