#!/usr/bin/env python3
"""Independent model of mars_orbit: line reader, date parser, Mars element theory and report.

Used as a program it reads standard input and writes what mars_orbit should write:

    python3 mars_model.py < dates.txt > expected.txt

Every floating-point operation is done in the order the C++ program is meant to do it, on
IEEE doubles, with the same libm functions (sin, cos, sqrt, asin, atan2, floor), so the
printed digits must agree byte for byte.  Python's math module raises where C returns an
infinity or a NaN; the small wrappers below give back the C values instead.

One value is left open on purpose: reduce_degrees of an angle of 2**53 degrees or more,
where the plain reduction steps would loop for ever.  There any angle in [0, 360) is
correct, so the model returns a FreeAngle and the checker accepts any such printed angle.
"""

import math
import re
import sys

# ---------------------------------------------------------------------------------------
# Constants of the theory.

J2000 = 2451545.0  # Julian date of T = 0
DAYS_PER_MILLENNIUM = 365250.0
RTD = 57.29577951308232  # degrees per radian
STR = 4.84813681109536e-06  # radians per arcsecond
GM_AU_YEAR = 39.476939161166  # AU^3 per Julian year squared
DAYS_PER_YEAR = 365.25
POISSON_OFFSET = 0.05  # tau = T + 0.05 scales the Poisson terms

NAN = float("nan")
INF = float("inf")

# Fundamental arguments (radians): rate per Julian millennium, value at J2000.
MERCURY = (26087.9031415742, 4.4026088424)
VENUS = (10213.285546211, 3.17614669689)
EARTH = (6283.07584918, 1.75347031435)
MARS = (3340.6124314923, 6.20348091341)
JUPITER = (529.6909650946, 0.59954649739)
SATURN = (213.299095438, 0.8740167565)

# Secular polynomials: (c3, c2, c1, c0) of each element variable; a has no c3, c2.
POLY_A = (3.1e-10, 1.5236793816472)
POLY_L = (-5.057e-08, 4.54761e-06, 3340.6124314923, 6.20348091341)
POLY_K = (-3.95241e-06, -0.00024657416, 0.00376330152, 0.08536560252)
POLY_H = (-6.7194e-06, 0.00015527232, 0.00624657465, -0.03789973236)
POLY_Q = (-1.386e-06, -4.077591e-05, 0.00017138526, 0.01047042574)
POLY_P = (8.8373e-07, -1.922195e-05, -0.00108020083, 0.01228449307)

# Term tables: multipliers of Venus, Earth, Mars, Jupiter, Saturn, then the (sine, cosine)
# coefficient pairs of a, lambda, k and h, in units of 0.001 arcsecond.
POISSON_TERMS = (
    # Ve   Ea   Ma   Ju   Sa       aS      aC      lS      lC      kS      kC      hS      hC
    (  0,   0,   1,  -2,   0,     306,   -192,    506,    801,      0,      0,      0,      0),
    (  0,   2,  -4,   0,   0,     -91,    188,    626,    306,   -138,     92,    -91,   -139),
    (  0,   1,  -2,   0,   0,    -159,    118,    656,    843,      0,      0,      0,      0),
    (  0,   8, -15,   0,   0,       0,      0,   -498,   -734,      0,      0,      0,      0),
    (  1,   0,  -3,   0,   0,       0,      0,    685,    559,      0,      0,      0,      0),
    (  0,   0,   1,  -3,   0,       0,      0,     25,    214,      0,      0,      0,      0),
    (  0,   3,  -5,   0,   0,       0,      0,    193,     93,      0,      0,      0,      0),
    (  0,   2,  -3,   0,   0,       0,      0,    112,    167,      0,      0,      0,      0),
    (  0,   4,  -7,   0,   0,       0,      0,    178,    -14,      0,      0,      0,      0),
    (  0,   0,   0,   1,   0,       0,      0,    113,   -137,      0,      0,      0,      0),
    (  0,   3,  -6,   0,   0,       0,      0,    174,    -12,      0,      0,      0,      0),
    (  0,   7, -13,   0,   0,       0,      0,    -13,   -168,      0,      0,      0,      0),
    (  0,   0,   1,   0,   0,       0,      0,     83,   -128,      0,      0,      0,      0),
    (  0,   9, -17,   0,   0,       0,      0,   -132,    -65,      0,      0,      0,      0),
    (  0,   5,  -9,   0,   0,       0,      0,    120,    -82,      0,      0,      0,      0),
    (  2,   0,  -6,   0,   0,       0,      0,    130,    -40,      0,      0,      0,      0),
    (  0,   6, -11,   0,   0,       0,      0,     57,   -119,      0,      0,      0,      0),
    (  0,   0,   0,   2,   0,       0,      0,   -103,     54,    362,    229,    229,   -363),
)

PERIODIC_TERMS = (
    # Ve   Ea   Ma   Ju   Sa       aS      aC      lS      lC      kS      kC      hS      hC
    (  0,   0,   2,  -2,   0,      43,  13618, -17319,     68,   -437,   -327,   -815,     56),
    (  0,   0,   1,  -2,   0,   -2123,  -4014,  10370,  -5732,    159,  16971, -16833,    -36),
    (  0,   0,   3,  -3,   0,    -110,   3382,  -3577,    -76,   -231,    147,    -89,     64),
    (  0,   1,  -1,   0,   0,       3,   3261,   2604,     10,     96,    -47,    187,     33),
    (  1,   0,  -1,   0,   0,       1,   2914,   1345,      0,      0,      0,      0,      0),
    (  0,   1,  -2,   0,   0,    1536,   1979,  10157,  -9023,   -103,   3528,  -3641,     33),
    (  0,   0,   1,  -1,   0,      97,   2139,  -6843,    230,    106,   -564,    305,   -113),
    (  0,   0,   2,  -3,   0,   -1259,   1088,  -1111,  -1849,      9,   2683,  -2839,    -50),
    (  0,   2,  -4,   0,   0,    1136,    649,   2192,  -3787,   1057,   1825,  -1831,   1054),
    (  0,   2,  -3,   0,   0,    -577,  -1001,   2203,  -1289,      4,  -1230,   1230,     15),
    (  0,   0,   3,  -2,   0,    -515,    903,   -639,   -396,     -6,   1313,   1303,    -19),
    (  0,   2,  -2,   0,   0,       8,   -873,   1523,      7,      0,      0,      0,      0),
    (  0,   0,   4,  -4,   0,     -61,    870,   -828,    -42,    -86,     67,      0,      0),
    (  0,   0,   1,  -3,   0,      25,   -788,   2308,    187,  -1890,   1515,  -1479,  -1905),
    (  0,   3,  -5,   0,   0,    -511,   -294,    662,  -1168,   -382,   -651,    654,   -369),
    (  0,   0,   2,   0,  -2,       1,    572,   -682,      2,      0,      0,      0,      0),
    (  0,   0,   3,  -4,   0,    -429,    375,   -334,   -501,    -28,    592,   -621,    -15),
    (  0,   3,  -4,   0,   0,    -270,   -468,    675,   -394,     -7,   -425,    417,     11),
    (  0,   3,  -3,   0,   0,       0,   -464,    648,      2,      0,      0,      0,      0),
    (  0,   0,   4,  -3,   0,    -206,    337,   -236,   -151,    -25,    381,    373,      8),
    (  0,   0,   2,  -1,   0,     -23,   -360,    452,    -11,     14,   -169,   -152,     -7),
    (  0,   3,  -6,   0,   0,     350,     -1,      3,   -726,    491,    279,   -283,    488),
    (  0,   4,  -5,   0,   0,    -158,   -274,    327,   -191,     -9,   -195,    186,     10),
    (  1,   0,  -3,   0,   0,    -263,   -154,   3309,  -5376,   -288,   -509,    512,   -296),
    (  0,   4,  -7,   0,   0,    -291,      0,     -5,   -742,   -349,   -197,    203,   -343),
    (  1,   0,  -2,   0,   0,     118,    266,    124,    -68,      2,    522,   -519,     -1),
    (  0,   4,  -6,   0,   0,    -228,   -132,    178,   -314,   -143,   -240,    241,   -133),
    (  0,   4,  -4,   0,   0,      -1,   -255,    309,      0,      0,      0,      0,      0),
    (  0,   0,   1,   0,   0,     111,   -218,   1609,    989,      0,      0,      0,      0),
    (  0,   0,   5,  -5,   0,     -27,    230,   -204,    -19,      0,      0,      0,      0),
    (  0,   5,  -6,   0,   0,     -98,   -170,    181,   -105,      0,      0,      0,      0),
    (  0,   0,   4,  -5,   0,    -142,    122,   -101,   -145,    -16,    142,   -152,     -6),
    (  0,   0,   1,   0,  -2,     -83,   -159,    366,   -197,      4,    616,   -609,     -1),
    (  0,   5,  -7,   0,   0,    -140,    -81,     89,   -157,    -76,   -124,    125,    -67),
    (  0,   0,   0,   1,   0,       0,      0,   -647,   3427,    277,  -9543,  -9307,   -271),
    (  0,   8, -15,   0,   0,       0,      0,  -1347,    772,      1,    108,   -107,     -2),
    (  0,   0,   0,   0,   1,       0,      0,    293,    795,     26,   -582,   -566,    -79),
    (  0,   0,   0,   2,   0,       0,      0,   -419,   -534,  -2632,   4647,   4654,   2630),
    (  0,   5,  -9,   0,   0,       0,      0,   -228,   -389,   -211,      2,      2,   -210),
    (  2,   0,  -6,   0,   0,       0,      0,   -110,   -432,   -107,    -23,     23,   -107),
    (  0,   0,   1,  -4,   0,       0,      0,    303,    197,   -253,    -74,     78,   -252),
    (  0,   7, -13,   0,   0,       0,      0,   -344,      0,      0,      0,      0,      0),
    (  0,   6, -11,   0,   0,       0,      0,   -283,   -162,   -102,     60,    -57,   -102),
    (  0,   0,   2,  -4,   0,       0,      0,    101,   -170,   -366,    307,   -316,   -377),
    (  2,   0,  -2,   0,   0,       0,      0,    179,      0,      0,      0,      0,      0),
    (  0,   0,   2,   0,  -3,       0,      0,     49,   -161,      0,      0,      0,      0),
    (  0,   5,  -8,   0,   0,       0,      0,     -1,   -162,   -125,    -70,     73,   -121),
    (  0,   5,  -5,   0,   0,       0,      0,    155,     -1,      0,      0,      0,      0),
    (  0,   4,  -8,   0,   0,       0,      0,    -73,   -128,    165,     -1,     -1,    164),
    (  0,   0,   1,   0,  -1,       0,      0,   -145,     15,      0,      0,      0,      0),
    (  1,   0,   0,   0,   0,       0,      0,   -131,    -60,      1,   1104,   1104,      0),
    (  0,   6,  -7,   0,   0,       0,      0,    105,    -62,      0,      0,      0,      0),
    (  0,   6,  -8,   0,   0,       0,      0,     53,    -93,      0,      0,      0,      0),
    (  0,   0,   0,   0,   2,       0,      0,    -27,   -103,   -327,    602,    600,    328),
    (  2,   0,  -3,   0,   0,       0,      0,     95,    -46,     -1,   -106,    105,      1),
    (  0,   1,   0,   0,   0,       0,      0,      0,      0,      3,   1232,   1236,      4),
    (  0,   0,   1,   0,   0,       0,      0,      0,      0,     10,  -1214,  -1201,     11),
    (  0,   0,   0,   3,   0,       0,      0,      0,      0,     24,    465,    465,    -25),
    (  0,   1,  -3,   0,   0,       0,      0,      0,      0,    160,    260,   -261,    165),
    (  0,   0,   4,  -2,   0,       0,      0,      0,      0,    -79,    145,    145,     78),
    (  0,   0,   1,   0,  -3,       0,      0,      0,      0,   -147,    -39,     40,   -145),
    (  0,   0,   2,   0,   0,       0,      0,      0,      0,    -80,    118,    118,     83),
    (  0,   2,  -5,   0,   0,       0,      0,      0,      0,    121,     69,    -69,    121),
    (  0,   0,   3,  -5,   0,       0,      0,      0,      0,   -100,     85,    -87,   -102),
    (  0,   0,   1,   1,   0,       0,      0,      0,      0,   -101,    -50,    -51,    102),
    (  0,   0,   5,  -4,   0,       0,      0,      0,      0,    -13,    107,    103,      5),
    (  3,  -7,   4,   0,   0,       0,      0,   -510,    326,      0,      0,      0,      0),
    (  0,   3,  -6,   2,   0,       0,      0,    257,   -147,      0,      0,      0,      0),
    (  0,   0,   0,   2,  -5,       0,      0,    240,     99,    211,   -116,     97,    216),
    (  0,   1,  -2,   0,   2,       0,      0,    110,     76,      0,      0,      0,      0),
    (  0,   2,  -4,   2,   0,       0,      0,    114,      1,      0,      0,      0,      0),
    (  2,   1,  -8,   0,   0,       0,      0,    108,     28,      0,      0,      0,      0),
    (  0,   9, -17,   0,   0,       0,      0,   -114,    194,      0,      0,      0,      0),
    (  0,  10, -19,   0,   3,       0,      0,    240,    512,      0,      0,      0,      0),
    (  0,   4,  -8,   3,   0,       0,      0,  15453, -30385,      0,      0,      0,      0),
    (  0,   4,  -8,   3,   0,       0,      0,      0, -20000,      0,      0,      0,      0),
)

# ---------------------------------------------------------------------------------------
# C semantics of the libm calls and of division.


def c_sin(x):
    """sin(x) of C: NaN for an infinite or NaN argument."""
    return math.sin(x) if math.isfinite(x) else NAN


def c_cos(x):
    """cos(x) of C: NaN for an infinite or NaN argument."""
    return math.cos(x) if math.isfinite(x) else NAN


def c_sqrt(x):
    """sqrt(x) of C: NaN below zero, inf for inf."""
    return math.sqrt(x) if x >= 0.0 else NAN


def c_asin(x):
    """asin(x) of C: NaN outside [-1, 1]."""
    return math.asin(x) if -1.0 <= x <= 1.0 else NAN


def c_floor(x):
    """floor(x) of C as a double: infinities and NaN pass through."""
    return float(math.floor(x)) if math.isfinite(x) else x


def c_div(x, y):
    """x / y in IEEE arithmetic, division by zero included."""
    if y != 0.0:
        return x / y
    if x != x or x == 0.0:
        return NAN
    negative = (x < 0.0) != (math.copysign(1.0, y) < 0.0)
    return -INF if negative else INF


# ---------------------------------------------------------------------------------------
# Multiple-angle tables and series evaluator.

ROWS = 5
COLUMNS = 8
sine_multiples = [[0.0] * COLUMNS for _ in range(ROWS)]
cosine_multiples = [[0.0] * COLUMNS for _ in range(ROWS)]


def fill_multiples(row, angle, count):
    """Fills columns 0..count-1 of a row with sin/cos of 1..count times angle (radians)."""
    s = c_sin(angle)
    c = c_cos(angle)
    sines = sine_multiples[row]
    cosines = cosine_multiples[row]
    sines[0] = s
    cosines[0] = c
    sv = s * c * 2.0
    cv = c * c - s * s
    sines[1] = sv
    cosines[1] = cv
    for i in range(2, count):
        t = s * cv + c * sv
        cv = c * cv - s * sv
        sv = t
        sines[i] = sv
        cosines[i] = cv


def multiple(j, n):
    """Sine and cosine of n times argument j (n >= 1), built from the eighth above 8."""
    sines = sine_multiples[j]
    cosines = cosine_multiples[j]
    if n <= COLUMNS:
        return sines[n - 1], cosines[n - 1]
    s8 = sines[7]
    c8 = cosines[7]
    su = s8
    cu = c8
    n -= 8
    while n >= 8:
        t = su * c8 + cu * s8
        cu = cu * c8 - su * s8
        su = t
        n -= 8
    if n > 0:
        sr = sines[n - 1]
        cr = cosines[n - 1]
        t = sr * cu + cr * su
        cu = cr * cu - sr * su
        su = t
    return su, cu


def sum_series(rows, sums):
    """Adds every row's S sin(theta) + C cos(theta) into sums[0..3] (a, lambda, k, h)."""
    for row in rows:
        started = False
        sv = cv = 0.0
        for j in range(ROWS):
            m = row[j]
            if m == 0:
                continue
            su, cu = multiple(j, abs(m))
            if m < 0:
                su = -su
            if not started:
                sv = su
                cv = cu
                started = True
            else:
                t = su * cv + cu * sv
                cv = cu * cv - su * sv
                sv = t
        for pair in range(4):
            s = row[5 + 2 * pair]
            c = row[6 + 2 * pair]
            if s == 0 and c == 0:
                continue
            sums[pair] = sums[pair] + (float(s) * sv + float(c) * cv)


# ---------------------------------------------------------------------------------------
# Element computation.

HUGE_DEGREES = 2.0**53


class FreeAngle:
    """An angle of 2**53 degrees or more: any angle in [0, 360) is a right reduction."""

    def __init__(self, degrees):
        self.degrees = degrees

    def remainder(self):
        """The exact floating-point remainder in [0, 360), one of the right answers."""
        r = math.fmod(self.degrees, 360.0)
        return r + 360.0 if r < 0.0 else r + 0.0


def reduce_degrees(x):
    """Angle x in degrees brought into [0, 360); a FreeAngle beyond 2**53 degrees."""
    if math.isfinite(x) and abs(x) >= HUGE_DEGREES:
        return FreeAngle(x)
    r = x - c_floor(x / 360.0) * 360.0
    while r < 0.0:
        r = 360.0 + r
    while r >= 360.0:
        r = r - 360.0
    return r


def cubic(poly, t, periodic, sigma):
    """((c3 T + c2) T + c1) T + sigma * periodic + c0."""
    c3, c2, c1, c0 = poly
    return ((c3 * t + c2) * t + c1) * t + sigma * periodic + c0


def mars_elements(jd):
    """Orbital elements of Mars for Julian date jd, as a dict of floats (degrees, AU)."""
    t = (jd - J2000) / DAYS_PER_MILLENNIUM
    l_me = MERCURY[0] * t + MERCURY[1]
    l_ve = VENUS[0] * t + VENUS[1]
    l_ea = EARTH[0] * t + EARTH[1]
    l_ma = MARS[0] * t + MARS[1]
    l_ju = JUPITER[0] * t + JUPITER[1]
    l_sa = SATURN[0] * t + SATURN[1]

    fill_multiples(0, l_ve, 3)
    fill_multiples(1, l_ea, 8)
    fill_multiples(2, l_ma, 8)
    fill_multiples(3, l_ju, 5)
    fill_multiples(4, l_sa, 5)

    sums = [0.0, 0.0, 0.0, 0.0]  # a, lambda, k, h
    sum_series(POISSON_TERMS, sums)
    tau = t + POISSON_OFFSET
    sums = [value * tau for value in sums]
    sum_series(PERIODIC_TERMS, sums)

    s2ju = sine_multiples[3][1]
    c2ju = cosine_multiples[3][1]
    q = 9.0 * s2ju + 177.0 * c2ju
    p = 174.0 * s2ju - 14.0 * c2ju

    s_me = c_sin(l_me)
    c_me = c_cos(l_me)
    s_ma = sine_multiples[2][0]
    c_ma = cosine_multiples[2][0]
    s_diff = s_me * c_ma - c_me * s_ma
    c_diff = c_me * c_ma + s_me * s_ma
    sums[0] = sums[0] + 228.0 * c_diff
    sums[1] = sums[1] + 125.0 * s_diff
    sums[2] = sums[2] + 100.0 * c_me

    sigma = STR * 0.001
    a = sigma * sums[0] + POLY_A[0] * t + POLY_A[1]
    lam = cubic(POLY_L, t, sums[1], sigma)
    k = cubic(POLY_K, t, sums[2], sigma)
    h = cubic(POLY_H, t, sums[3], sigma)
    q = cubic(POLY_Q, t, q, sigma)
    p = cubic(POLY_P, t, p, sigma)

    node_rad = math.atan2(p, q)
    perihelion_rad = math.atan2(h, k)
    return {
        "epoch": jd,
        "inclination": c_asin(c_sqrt(q * q + p * p)) * RTD * 2.0,
        "node": reduce_degrees(node_rad * RTD),
        "arg_perihelion": reduce_degrees((perihelion_rad - node_rad) * RTD),
        "semimajor_axis": a,
        "daily_motion": c_sqrt(c_div(GM_AU_YEAR, a * a * a)) * RTD / DAYS_PER_YEAR,
        "eccentricity": c_sqrt(k * k + h * h),
        "mean_anomaly": reduce_degrees((lam - perihelion_rad) * RTD),
        "mean_longitude": reduce_degrees(lam * RTD),
        "equinox": J2000,
    }


# ---------------------------------------------------------------------------------------
# Console: line reader, date parser and report.

BANNER = b"\n\n\tOrbit of Mars\n\n"
PROMPT = b"Julian date ? "
LINE_LIMIT = 19  # characters that may hold a line's date; a number running past is refused
WHITE = b" \t\n\v\f\r"  # C's isspace in the C locale

# An optional sign, digits with at most one point and at least one digit, then an exponent
# only if e/E, an optional sign and at least one digit follow.  Bytes, so NUL and bytes
# above 127 never continue a number.
NUMBER = re.compile(rb"[ \t\n\v\f\r]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)")

# Warnings on standard error, by the reason the line gives no date of its own.
WARNINGS = {
    "no date": "no date on the line; the previous date is used",
    "date too long": "the date runs past 19 characters; the previous date is used",
    "blanks too long": "the blanks before the date run past 19 characters; the previous date is used",
}


def input_lines(data):
    """Lines of the byte string data, whole, without line ends."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()  # data empty or ending with a line end: no further line
    return lines


def parse_date(line, previous):
    """(date, reason) for a whole line: the date typed on it, or previous with the reason
    for a warning (None for a line of white space only, which needs none).  The number,
    with the white space before it, must end within LINE_LIMIT characters."""
    blanks = len(line) - len(line.lstrip(WHITE))
    if blanks == len(line):
        return previous, None
    if blanks > LINE_LIMIT:
        return previous, "blanks too long"
    match = NUMBER.match(line)
    if match is None:
        return previous, "no date"
    if match.end() > LINE_LIMIT:
        return previous, "date too long"
    value = float(match.group(1).decode("ascii"))  # correctly rounded, +-inf on overflow
    return (0.0 if value == 0.0 else value), None


def fixed(value, decimals):
    """Value printed as "%.Nf" does: nan (never -nan), inf, -inf; a FreeAngle stays."""
    if isinstance(value, FreeAngle):
        return value
    return "%.*f" % (decimals, value)


def report_lines(e):
    """The ten report lines of a record: str, or (label, FreeAngle, end) for an angle
    whose reduction is left open."""
    perihelion = e["node"] + e["arg_perihelion"]
    rows = [
        ("\nMars, epoch ", fixed(e["epoch"], 3), ", equinox J2000.0\n"),
        ("Inclination    ", fixed(e["inclination"], 5), "\n"),
        ("Node           ", fixed(e["node"], 4), "\n"),
        ("Perihelion     ", fixed(perihelion, 4), "\n"),
        ("Arg perihelion ", fixed(e["arg_perihelion"], 5), "\n"),
        ("Semimajor axis ", fixed(e["semimajor_axis"], 7), "\n"),
        ("Daily motion   ", fixed(e["daily_motion"], 7), "\n"),
        ("Eccentricity   ", fixed(e["eccentricity"], 7), "\n"),
        ("Mean anomaly   ", fixed(e["mean_anomaly"], 5), "\n"),
        ("Mean longitude ", fixed(e["mean_longitude"], 5), "\n\n"),
    ]
    return [(label, text, end) if isinstance(text, FreeAngle) else label + text + end
            for label, text, end in rows]


def session(data):
    """Expected session for standard input data: (banner and first prompt, blocks, tail,
    warnings).

    blocks holds one (line, date, report lines) per input line; the report lines are
    followed by the prompt in the output.  tail is the line end written at end of input.
    warnings is the whole expected standard error.
    """
    date = J2000
    blocks = []
    warnings = b""
    for number, line in enumerate(input_lines(data), start=1):
        date, reason = parse_date(line, date)
        if reason is not None:
            warnings += b"mars_orbit: line %d: %s\n" % (number, WARNINGS[reason].encode("ascii"))
        blocks.append((line, date, report_lines(mars_elements(date))))
    return BANNER + PROMPT, blocks, b"\n", warnings


def main():
    """Reads standard input and writes the expected output and standard error of
    mars_orbit (the two are not interleaved)."""
    head, blocks, tail, warnings = session(sys.stdin.buffer.read())
    out = sys.stdout.buffer
    out.write(head)
    for _, date, lines in blocks:
        for line in lines:
            if isinstance(line, tuple):
                line = line[0] + "%.5f" % line[1].remainder() + line[2]
            out.write(line.encode("ascii"))
        out.write(PROMPT)
    out.write(tail)
    sys.stderr.buffer.write(warnings)
    return 0


if __name__ == "__main__":
    sys.exit(main())
