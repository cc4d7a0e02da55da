// The term-table evaluator expanded at compile time. For a constexpr table every row
// becomes straight-line code: which multipliers are zero, which are negative, how a
// multiple above the eighth is built and which pairs are (0, 0) are all settled by the
// compiler, so the run-time work is only the multiplications and additions.
//
// The operations and their order are exactly those of sum_series (series.cpp): the same
// factors combined in the same order, the same pairs added, rows accumulated in table
// order; pairs of adjacent accumulators may be added two at a time, each with its own
// operations unchanged. With floating-point contraction off the two give bit-identical
// sums. Only a NaN may come out with another sign bit: which operand's NaN an operation
// passes on is the compiler's choice, and a NaN prints as "nan" whatever its sign.
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

#include "series.hpp"

namespace mars_orbit {

namespace unrolled {

// Returns the index of the first non-zero multiplier of row, or multiple_rows if none:
// that factor starts the row's combined argument.
constexpr int first_factor(const term_row& row) noexcept {
    for (int j = 0; j < multiple_rows; ++j) {
        if (row.m[j] != 0) return j;
    }
    return multiple_rows;
}

// Sine su and cosine cu of N*L_j (N >= 1 fixed at compile time) from one row of the
// multiple tables (sines[i] = sin((i+1) L_j), cosines likewise). As in sum_series, a
// multiple above the eighth is 8 + 8 + ... + remainder, so 19 = 8 + 8 + 3.
template <int N, typename V>
MARS_ORBIT_INLINE void multiple_of(const V* sines, const V* cosines, V& su, V& cu) noexcept {
    static_assert(N >= 1);
    if constexpr (N <= max_multiple) {
        su = sines[N - 1];
        cu = cosines[N - 1];
    } else {
        constexpr int more_eighths = (N - max_multiple) / max_multiple;
        constexpr int remainder = (N - max_multiple) % max_multiple;
        const V s8 = sines[max_multiple - 1];
        const V c8 = cosines[max_multiple - 1];
        su = s8;
        cu = c8;
        for (int i = 0; i < more_eighths; ++i) {
            add_angle(s8, c8, su, cu);
        }
        if constexpr (remainder > 0) {
            const V sr = sines[remainder - 1];
            const V cr = cosines[remainder - 1];
            add_angle(sr, cr, su, cu);
        }
    }
}

// Adds factor J of row R of Rows, m[J]*L_J, into the row's combined argument (sv, cv).
// A zero multiplier adds nothing; the first non-zero one starts the argument.
template <const auto& Rows, std::size_t R, int J, typename V>
MARS_ORBIT_INLINE void add_factor(const V (&sines)[multiple_rows][max_multiple],
                                  const V (&cosines)[multiple_rows][max_multiple], V& sv,
                                  V& cv) noexcept {
    constexpr int m = Rows[R].m[J];
    if constexpr (m != 0) {
        V su;
        V cu;
        multiple_of<(m < 0 ? -m : m)>(sines[J], cosines[J], su, cu);
        if constexpr (m < 0) su = -su;
        if constexpr (first_factor(Rows[R]) == J) {
            sv = su;
            cv = cu;
        } else {
            add_angle(su, cu, sv, cv);
        }
    }
}

// True when the pair (S, C) is a term; (0, 0) is none and adds nothing.
constexpr bool is_term(int S, int C) noexcept {
    return S != 0 || C != 0;
}

// Adds S*sv + C*cv to acc if (S, C) is a term.
template <int S, int C, typename V>
MARS_ORBIT_INLINE void add_pair(V& acc, const V& sv, const V& cv) noexcept {
    if constexpr (is_term(S, C)) {
        acc += static_cast<double>(S) * sv + static_cast<double>(C) * cv;
    }
}

// Adds S[i]*sv + C[i]*cv to acc[i] for i = 0 .. N-1, pairs that are all terms. Each
// accumulator gets exactly the operations of add_pair; for V = double, written as one loop
// over adjacent accumulators, they can become two-wide operations of the baseline
// instruction set.
template <int N, typename V>
MARS_ORBIT_INLINE void add_lanes(V* acc, const double (&S)[N], const double (&C)[N], const V& sv,
                                 const V& cv) noexcept {
    for (int i = 0; i < N; ++i) acc[i] += S[i] * sv + C[i] * cv;
}

// Adds the four pairs of row R of Rows into acc[0 .. 3] (a, lambda, k, h): as four lanes
// when all are terms, else (a, lambda) and (k, h) as two lanes each when both are terms,
// else one by one.
template <const auto& Rows, std::size_t R, typename V>
MARS_ORBIT_INLINE void add_row(const V (&sines)[multiple_rows][max_multiple],
                               const V (&cosines)[multiple_rows][max_multiple], V* acc) noexcept {
    // A row with no multiplier has the argument 0, as in sum_series.
    V sv = V{};
    V cv = V{} + 1.0;
    add_factor<Rows, R, 0>(sines, cosines, sv, cv);
    add_factor<Rows, R, 1>(sines, cosines, sv, cv);
    add_factor<Rows, R, 2>(sines, cosines, sv, cv);
    add_factor<Rows, R, 3>(sines, cosines, sv, cv);
    add_factor<Rows, R, 4>(sines, cosines, sv, cv);

    constexpr term_row row = Rows[R];
    constexpr bool a_lambda =
        is_term(row.a_sin, row.a_cos) && is_term(row.lambda_sin, row.lambda_cos);
    constexpr bool k_h = is_term(row.k_sin, row.k_cos) && is_term(row.h_sin, row.h_cos);
    if constexpr (a_lambda && k_h) {
        add_lanes<4>(
            acc, {double{row.a_sin}, double{row.lambda_sin}, double{row.k_sin}, double{row.h_sin}},
            {double{row.a_cos}, double{row.lambda_cos}, double{row.k_cos}, double{row.h_cos}}, sv,
            cv);
        return;
    }
    if constexpr (a_lambda) {
        add_lanes<2>(acc, {double{row.a_sin}, double{row.lambda_sin}},
                     {double{row.a_cos}, double{row.lambda_cos}}, sv, cv);
    } else {
        add_pair<row.a_sin, row.a_cos>(acc[0], sv, cv);
        add_pair<row.lambda_sin, row.lambda_cos>(acc[1], sv, cv);
    }
    if constexpr (k_h) {
        add_lanes<2>(acc + 2, {double{row.k_sin}, double{row.h_sin}},
                     {double{row.k_cos}, double{row.h_cos}}, sv, cv);
    } else {
        add_pair<row.k_sin, row.k_cos>(acc[2], sv, cv);
        add_pair<row.h_sin, row.h_cos>(acc[3], sv, cv);
    }
}

// Adds every row of row_index, in that order, to the accumulators acc[0 .. 3].
template <const auto& Rows, typename V, std::size_t... R>
MARS_ORBIT_INLINE void add_rows(const V (&sines)[multiple_rows][max_multiple],
                                const V (&cosines)[multiple_rows][max_multiple], V* acc,
                                std::index_sequence<R...> /*row_index*/) noexcept {
    // The comma fold runs the rows left to right, that is in table order.
    (add_row<Rows, R>(sines, cosines, acc), ...);
}

}  // namespace unrolled

// Adds the contributions of every row of the constexpr term table Rows (an array of
// term_row with static storage), in table order, into acc[0 .. 3], the sums of a, lambda, k
// and h, in every lane of V (double, or lanes<W> of lanes.hpp). sines and cosines are
// multiple tables laid out as sine_multiples and cosine_multiples, holding every multiple
// the rows use. Each lane's sums are, bit for bit, those of sum_series(Rows,
// std::size(Rows)) on that lane's tables and an accumulator with the same starting values.
template <const auto& Rows, typename V>
MARS_ORBIT_INLINE void sum_series_unrolled(const V (&sines)[multiple_rows][max_multiple],
                                           const V (&cosines)[multiple_rows][max_multiple],
                                           V (&acc)[4]) noexcept {
    unrolled::add_rows<Rows>(sines, cosines, acc, std::make_index_sequence<std::size(Rows)>{});
}

// The same on the sums of one date or of several in lanes: adds Rows into acc.a,
// acc.lambda, acc.k and acc.h; acc.q and acc.p are not touched. The sums are held in a
// local array while the rows are added.
template <const auto& Rows, typename V>
MARS_ORBIT_INLINE void sum_series_unrolled(const V (&sines)[multiple_rows][max_multiple],
                                           const V (&cosines)[multiple_rows][max_multiple],
                                           sums_of<V>& acc) noexcept {
    V sum[4] = {acc.a, acc.lambda, acc.k, acc.h};
    sum_series_unrolled<Rows>(sines, cosines, sum);
    acc.a = sum[0];
    acc.lambda = sum[1];
    acc.k = sum[2];
    acc.h = sum[3];
}

}  // namespace mars_orbit
