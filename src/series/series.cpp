// Multiple-angle tables and the term-table evaluator.
//
// Every sine and cosine a term table needs is built from the tables by the angle-addition
// formulas (add_angle), so a whole table costs no trigonometric call at all.
#include "series.hpp"

#include <cmath>
#include <cstdlib>

namespace mars_orbit {

thread_local constinit double sine_multiples[multiple_rows][max_multiple] = {};
thread_local constinit double cosine_multiples[multiple_rows][max_multiple] = {};
thread_local constinit element_sums sums = {};

void fill_multiples(int row, double angle, int count) noexcept {
    fill_multiple_row(sine_multiples[row], cosine_multiples[row], std::sin(angle), std::cos(angle),
                      count);
}

namespace {

// Sine su and cosine cu of n*L_j for n >= 1, from row j of the multiple tables.
// Multiples above the eighth are built as 8 + 8 + ... + remainder, so 19 = 8 + 8 + 3.
void multiple_of(int j, int n, double& su, double& cu) noexcept {
    if (n <= max_multiple) {
        su = sine_multiples[j][n - 1];
        cu = cosine_multiples[j][n - 1];
        return;
    }
    const double s8 = sine_multiples[j][max_multiple - 1];
    const double c8 = cosine_multiples[j][max_multiple - 1];
    su = s8;
    cu = c8;
    n -= max_multiple;
    while (n >= max_multiple) {
        add_angle(s8, c8, su, cu);
        n -= max_multiple;
    }
    if (n > 0) {
        const double sr = sine_multiples[j][n - 1];
        const double cr = cosine_multiples[j][n - 1];
        add_angle(sr, cr, su, cu);
    }
}

// Adds S*sv + C*cv to acc; a pair (0, 0) is no term at all and is skipped.
void add_pair(double& acc, std::int16_t S, std::int16_t C, double sv, double cv) noexcept {
    if (S == 0 && C == 0) return;
    acc += static_cast<double>(S) * sv + static_cast<double>(C) * cv;
}

// Gives sv and cv, the sine and cosine of the row's argument, from the multiple tables. A
// row whose multipliers are all zero has the argument 0.
void row_argument(const term_row& row, double& sv, double& cv) noexcept {
    sv = 0.0;
    cv = 1.0;
    bool started = false;
    for (int j = 0; j < multiple_rows; ++j) {
        const int m = row.m[j];
        if (m == 0) continue;
        double su;
        double cu;
        multiple_of(j, std::abs(m), su, cu);
        if (m < 0) su = -su;
        if (!started) {
            sv = su;
            cv = cu;
            started = true;
        } else {
            add_angle(su, cu, sv, cv);
        }
    }
}

// Adds theta' (S cv - C sv) to acc, the derivative of S sin(theta) + C cos(theta).
void add_pair_rate(double& acc, std::int16_t S, std::int16_t C, double sv, double cv,
                   double theta_rate) noexcept {
    if (S == 0 && C == 0) return;
    acc += theta_rate * (static_cast<double>(S) * cv - static_cast<double>(C) * sv);
}

}  // namespace

void sum_series(const term_row* rows, std::size_t row_count) noexcept {
    for (std::size_t r = 0; r < row_count; ++r) {
        const term_row& row = rows[r];
        // A row whose multipliers are all zero adds its cosine coefficients as constants.
        double sv;
        double cv;
        row_argument(row, sv, cv);
        add_pair(sums.a, row.a_sin, row.a_cos, sv, cv);
        add_pair(sums.lambda, row.lambda_sin, row.lambda_cos, sv, cv);
        add_pair(sums.k, row.k_sin, row.k_cos, sv, cv);
        add_pair(sums.h, row.h_sin, row.h_cos, sv, cv);
    }
}

void sum_series_rates(const term_row* rows, std::size_t row_count,
                      const double (&rates)[multiple_rows], element_sums& rate) noexcept {
    for (std::size_t r = 0; r < row_count; ++r) {
        const term_row& row = rows[r];
        double theta_rate = 0.0;
        for (int j = 0; j < multiple_rows; ++j) theta_rate += row.m[j] * rates[j];
        double sv;
        double cv;
        row_argument(row, sv, cv);
        add_pair_rate(rate.a, row.a_sin, row.a_cos, sv, cv, theta_rate);
        add_pair_rate(rate.lambda, row.lambda_sin, row.lambda_cos, sv, cv, theta_rate);
        add_pair_rate(rate.k, row.k_sin, row.k_cos, sv, cv, theta_rate);
        add_pair_rate(rate.h, row.h_sin, row.h_cos, sv, cv, theta_rate);
    }
}

}  // namespace mars_orbit
