// Time scales: Universal Time (UT) and Terrestrial Time (TT), the dynamical time of the
// theory, and the difference Delta T = TT - UT between them.
#pragma once

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// Returns Delta T = TT - UT (seconds) at the Julian date jd_ut (UT): from observation
// where it exists, the model of Espenak and Meeus (delta_t_model) outside, joined without
// a jump.
// Given:    jd_ut  Julian date (UT)
// Returned: Delta T = TT - UT (seconds)
// Notes:
//  1. From 1962-01-01 to 2022-11-22 (the span of the IERS EOP 14 C04 series available
//     here): 32.184 s + (TAI - UTC) - (UT1 - UTC), tabulated every 10 days and
//     interpolated linearly, within 4.1 ms of the series' daily values
//     (src/theory/delta_t_observed.hpp).
//  2. From then to 2027-01-01, the span of the leap seconds this build knows (ERFA's
//     eraDat calls later years dubious): UT1 taken as UTC, Delta T held at its last
//     observed value, 69.20 s (UT1 - UTC stays within 0.9 s by the rules of UTC).
//  3. Outside, delta_t_model plus an offset that keeps Delta T continuous at the ends of
//     the observed span and goes linearly to zero: from 0 at 1961.0 to the observed
//     value's difference from the model at 1962-01-01 (+0.008 s); from the difference at
//     2027.0 (-6.49 s) to 0 at 2150.0, where the model's segments end. The model's own
//     jumps (delta_t_model, note 2) remain before 1961 (0.03 s at 1961.0 itself) and
//     after 2150 none; between 1961.0 and 2150.0 Delta T is continuous (the model's
//     jump of 0.001 s at 2050 aside).
//  4. Before 1962 and from 2027 on a model: uncertain by minutes before 1600 and
//     centuries ahead (doc/time_scales.md).
//  5. NaN gives NaN; an infinity of either sign, and |jd_ut| beyond about 8.7e157 where the
//     value exceeds the largest double, give +infinity.
//  6. No state: calls on different threads may overlap.
// References:
//  Bizouard, C. et al. 2019, J. Geod. 93, 621 (IERS EOP 14 C04); IERS Bulletin C (TAI -
//  UTC, through ERFA's eraDat when the table was made); Espenak & Meeus 2006 (the model,
//  see delta_t_model).
// Accuracy: tests/time_scales_test.cpp (the observed values, the joins' continuity);
//  tests/data/delta_t_observed.py --check (the table against the series, CTest
//  delta_t_observed_table).
MARS_ORBIT_API double delta_t(double jd_ut) noexcept;

// Returns Delta T = TT - UT (seconds) at the Julian date jd_ut (UT) by the model of
// Espenak and Meeus alone, everywhere (delta_t uses it outside the observed span).
// Given:    jd_ut  Julian date (UT)
// Returned: Delta T = TT - UT (seconds)
// Notes:
//  1. The polynomial model of Espenak and Meeus (2006), that of NASA's Five Millennium
//     Canon of Solar Eclipses, exactly as published and without its lunar correction: 15
//     segments (before -500, -500..500, 500..1600, 1600..1700, ..., 2050..2150, from
//     2150), each covering [start, end), at the continuous decimal year
//     y = 2000 + (jd_ut - 2451544.5) / 365.2425. Before -500 and from 2150 on it is the
//     parabola -20 + 32 ((y - 1820) / 100)^2.
//  2. The segments meet to within 0.26 s (largest at 1600), not exactly: Delta T jumps by
//     the published model's own amounts at its boundaries (continuous only at 2150).
//  3. A model, not observations: uncertain by minutes before 1600 and centuries ahead, and
//     above the observed Delta T since about 2015, by 5.3 s in 2025 (doc/time_scales.md).
//  4. NaN gives NaN; an infinity of either sign, and |jd_ut| beyond about 8.7e157 where the
//     value exceeds the largest double, give +infinity.
//  5. No state: calls on different threads may overlap.
// References:
//  Espenak, F. & Meeus, J. 2006, Five Millennium Canon of Solar Eclipses: -1999 to +3000,
//  NASA Technical Publication TP-2006-214141 (its polynomial expressions for Delta T).
// Accuracy: of the model, as note 3; of this code against it, tests/time_scales_test.cpp
//  (every segment's polynomial, its jumps, and the Canon's table of Delta T).
MARS_ORBIT_API double delta_t_model(double jd_ut) noexcept;

// Returns the Julian date in TT of the Julian date jd_ut in UT: jd_ut + delta_t / 86400.
// NaN and -infinity give NaN, +infinity gives +infinity.
// Given:    jd_ut  Julian date (UT)
// Returned: the Julian date (TT)
// Notes:
//  1. One rounding of the sum: 20 microseconds near the present. No state: calls on
//     different threads may overlap.
// References: that of delta_t.
// Accuracy: that of delta_t; tests/time_scales_test.cpp, TimeScales.TtFromUtAddsDeltaT.
MARS_ORBIT_API double tt_from_ut(double jd_ut) noexcept;

// Returns the Julian date in UT whose tt_from_ut is jd_tt (TT), to the rounding of a
// double: tt_from_ut of the result is within a few units in the last place of jd_tt.
// Given:    jd_tt  Julian date (TT)
// Returned: the Julian date (UT), or NaN
// Notes:
//  1. Solved in a bracket that always holds the root (regula falsi with bisection), from
//     a starting value that is exact far from the present: at most ten evaluations of
//     Delta T, two on average, counted over dates drawn across years -4e9 .. 4e9; the
//     loops are bounded for every input.
//  2. Inside a jump of the model (delta_t note 3, delta_t_model note 2: at most 0.26 s, none
//     between 1961 and 2150 but 0.001 s at 2050) a TT may have no UT,
//     or two: the result is then the boundary's UT, or one of the two.
//  3. Delta T's rate reaches one day per day near the year -4.93e9: before that UT,
//     tt_from_ut decreases, so TT has a least value, about JD -9.0e11 (year -2.47e9). A
//     jd_tt below it, -infinity included, gives NaN; the UT returned is always on the
//     side where tt_from_ut increases. NaN gives NaN, +infinity gives +infinity.
//  4. No state: calls on different threads may overlap.
// References: that of delta_t.
// Accuracy: tests/time_scales_test.cpp: round trips from the present to far dates,
//  inside the model's jumps, and at TTs from the least one to 1e300
//  (TimeScales.UtFromTtForEveryDouble).
MARS_ORBIT_API double ut_from_tt(double jd_tt) noexcept;

}  // namespace mars_orbit
