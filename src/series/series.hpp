// The series engine: multiple-angle tables filled by recurrence, and the evaluator of a
// table of periodic terms. It knows nothing of a particular planet; it uses only <cmath>.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lanes.hpp"

namespace mars_orbit {

// Notation used throughout the engine:
//   L_j      the fundamental argument of row j of the multiple tables (radians)
//   s, c     sin L_j, cos L_j
//   sv, cv   sine and cosine of the angle being built (a multiple, or a row's argument)
//   su, cu   sine and cosine of one multiplier's contribution n*L_j
//   S, C     the integer coefficients of one sine-cosine pair of a term row

// Shape of the multiple tables: five arguments, up to eight multiples each.
inline constexpr int multiple_rows = 5;
inline constexpr int max_multiple = 8;

// sine_multiples[j][i] = sin((i+1)*L_j) and cosine_multiples[j][i] = cos((i+1)*L_j), for
// the argument L_j last given to row j on this thread. Zero at start; a row holds only the
// multiples its caller asked for. Each thread has its own tables, so several threads may
// evaluate a theory at once.
extern thread_local constinit double sine_multiples[multiple_rows][max_multiple];
extern thread_local constinit double cosine_multiples[multiple_rows][max_multiple];

// The accumulators of a theory's six element variables, in table units: a, lambda, k and h
// collect the sums of the term tables; q and p are the theory's own (the engine never
// touches them). V is double, or the lanes of several dates side by side (lanes.hpp).
template <typename V>
struct sums_of {
    V a;
    V lambda;
    V k;
    V h;
    V q;
    V p;
};

using element_sums = sums_of<double>;

// The accumulators that sum_series adds into, one set per thread. The theory resets them
// for every date.
extern thread_local constinit element_sums sums;

// One row of a term table. The row's argument is
//   theta = m[0]*L_0 + m[1]*L_1 + m[2]*L_2 + m[3]*L_3 + m[4]*L_4,
// and each pair (S, C) adds S*sin(theta) + C*cos(theta) to its accumulator.
struct term_row {
    std::int16_t m[multiple_rows];
    std::int16_t a_sin, a_cos;
    std::int16_t lambda_sin, lambda_cos;
    std::int16_t k_sin, k_cos;
    std::int16_t h_sin, h_cos;
};

// Adds the angle whose sine and cosine are (su, cu) to the angle (sv, cv), by
//   sin(x + y) = sin x cos y + cos x sin y,   cos(x + y) = cos x cos y - sin x sin y:
// sv and cv become the sine and cosine of the sum. Four multiplications, two additions,
// in every lane of V (double, or lanes<W> of lanes.hpp). su and cu are not sv or cv.
template <typename V>
MARS_ORBIT_INLINE void add_angle(const V& su, const V& cu, V& sv, V& cv) noexcept {
    const V t = su * cv + cu * sv;
    cv = cu * cv - su * sv;
    sv = t;
}

// Fills sines[0 .. count-1] and cosines[0 .. count-1] with the sines and cosines of
// x, 2x, ..., count*x, given s = sin x and c = cos x (count 2..8): the double angle, then
// the angle-addition recurrence. The working of fill_multiples, for any lane type V.
template <typename V>
MARS_ORBIT_INLINE void fill_multiple_row(V* sines, V* cosines, const V& s, const V& c,
                                         int count) noexcept {
    sines[0] = s;
    cosines[0] = c;
    V sv = s * c * 2.0;
    V cv = c * c - s * s;
    sines[1] = sv;
    cosines[1] = cv;
    for (int i = 2; i < count; ++i) {
        add_angle(s, c, sv, cv);
        sines[i] = sv;
        cosines[i] = cv;
    }
}

// Fills row `row` (0..4) of the multiple tables with the sines and cosines of
// angle, 2*angle, ..., count*angle. Given: angle (radians, not reduced), count (2..8).
// One sin and one cos call; the higher multiples come from the angle-addition recurrence.
void fill_multiples(int row, double angle, int count) noexcept;

// Adds the contributions of rows[0 .. row_count-1], in table order, into sums.a,
// sums.lambda, sums.k and sums.h. The multiple tables must hold every multiple the rows use.
void sum_series(const term_row* rows, std::size_t row_count) noexcept;

// Adds the time derivatives of the contributions of rows[0 .. row_count-1], in table order,
// into rate.a, rate.lambda, rate.k and rate.h: for each row theta' (S cos theta - C sin theta),
// theta' = m[0]*rates[0] + ... + m[4]*rates[4]. rate.q and rate.p are not touched.
// Given:    rows, row_count  a term table
//           rates            the rates of L_0 .. L_4 (radians per unit of time)
// Returned: rate             the sums, in table units per that unit of time
// Notes:
//  1. The multiple tables must hold every multiple the rows use (as for sum_series); the
//     sines and cosines are built from them the same way.
void sum_series_rates(const term_row* rows, std::size_t row_count,
                      const double (&rates)[multiple_rows], element_sums& rate) noexcept;

}  // namespace mars_orbit
