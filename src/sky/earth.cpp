// The Earth from the tables of the barycentre and the Sun and the lunar series (earth.hpp).
#include "earth.hpp"

#include <cmath>

namespace mars_orbit::detail {

namespace {

// Gives p (AU) and v (AU/day) from the segment c of a table of `days` days a segment, at
// x in it: the Chebyshev sums sum_j c_j T_j(x) and their rates (2 / days) sum_j c_j T_j'(x),
// with T_j' = j U_{j-1}, the Chebyshev polynomials of the second kind.
template <int TERMS>
void chebyshev(double p[3], double v[3], const double (&c)[3][TERMS], double x, double days) {
    double T[TERMS];
    double U[TERMS];
    T[0] = 1.0;
    T[1] = x;
    U[0] = 1.0;
    U[1] = 2.0 * x;
    for (int j = 2; j < TERMS; ++j) {
        T[j] = 2.0 * x * T[j - 1] - T[j - 2];
        U[j] = 2.0 * x * U[j - 1] - U[j - 2];
    }
    for (int q = 0; q < 3; ++q) {
        double sum = 0.0;
        double rate = 0.0;
        for (int j = TERMS - 1; j >= 1; --j) {
            sum += c[q][j] * T[j];
            rate += c[q][j] * (j * U[j - 1]);
        }
        p[q] = sum + c[q][0];
        v[q] = rate * (2.0 / days);
    }
}

// Gives the index of the segment of the table of shape t that holds d (in its span) and x,
// d's place in it; a d within rounding of the span's end is the last segment's end.
int segment(double& x, double d, const table_shape& t) {
    const double from_start = (d - t.first) / t.days;
    const double k = std::floor(from_start);
    if (k >= t.segments) {
        x = 1.0;
        return t.segments - 1;
    }
    x = 2.0 * (from_start - k) - 1.0;
    return static_cast<int>(k);
}

// Copies into c the 16 coefficients of each coordinate of a segment, the first `doubles`
// from low (3 rows of them) and the rest from high (3 rows of the others).
void coefficients(double (&c)[3][16], const double* low, int doubles, const float* high) {
    const int floats = 16 - doubles;
    for (int q = 0; q < 3; ++q) {
        for (int j = 0; j < doubles; ++j) c[q][j] = low[q * doubles + j];
        for (int j = 0; j < floats; ++j) c[q][doubles + j] = high[q * floats + j];
    }
}

// Gives a (per day^2) and j (per day^3), the second and third rates of the Chebyshev sums
// of the segment c of a table of `days` days a segment at x in it: the coefficients of
// each rate from those of the sum before it, b_(k-1) = b_(k+1) + 2 k c_k (b_0 halved), each
// summed by Clenshaw's recurrence.
template <int TERMS>
void chebyshev_second_and_third(double a[3], double j[3], const double (&c)[3][TERMS], double x,
                                double days) {
    const double per_day = 2.0 / days;
    for (int q = 0; q < 3; ++q) {
        double rate[3][TERMS + 2] = {};
        for (int r = 0; r < 3; ++r) {
            const double* from = r == 0 ? c[q] : rate[r - 1];
            for (int k = TERMS - 1; k >= 1; --k)
                rate[r][k - 1] = rate[r][k + 1] + 2.0 * k * from[k];
            rate[r][0] *= 0.5;
        }
        double sums[2];
        for (int r = 1; r < 3; ++r) {
            double b1 = 0.0;
            double b2 = 0.0;
            for (int k = TERMS - 1; k >= 1; --k) {
                const double b0 = 2.0 * x * b1 - b2 + rate[r][k];
                b2 = b1;
                b1 = b0;
            }
            sums[r - 1] = x * b1 - b2 + rate[r][0];
        }
        a[q] = sums[0] * per_day * per_day;
        j[q] = sums[1] * per_day * per_day * per_day;
    }
}

// Step (days) of the central differences of moon_series' positions that give the rate of
// the Earth's position about the barycentre and its acceleration: their truncation,
// (h w)^2 / 6 and (h w)^2 / 12 of them for the Moon's w = 0.23 radian a day, is about
// 3e-7 of them (3e-12 AU/day of the velocity, tests/earth_test.cpp). The jerk about the
// barycentre, up to 5e-7 AU/day^3, moves the Earth by about 1 cm in 0.01 day and is left
// out.
constexpr double MOON_RATE_STEP = 0.005;

// Copies into c the coefficients of the barycentre's segment that holds d (in the span),
// from the near table or the far one, and gives x, d's place in it, and the segment's
// length (days).
void barycentre_coefficients(double (&c)[3][16], double& x, double& days, double d) {
    if (d >= BARYCENTRE_NEAR.first && d < -BARYCENTRE_NEAR.first) {
        const int b = segment(x, d, BARYCENTRE_NEAR);
        coefficients(c, &BARYCENTRE_NEAR_DOUBLES[b][0][0], BARYCENTRE_NEAR.doubles, nullptr);
        days = BARYCENTRE_NEAR.days;
    } else {
        const int b = segment(x, d, BARYCENTRE_FAR);
        coefficients(c, &BARYCENTRE_FAR_DOUBLES[b][0][0], BARYCENTRE_FAR.doubles,
                     &BARYCENTRE_FAR_FLOATS[b][0][0]);
        days = BARYCENTRE_FAR.days;
    }
}

// The same for the Sun's table.
void sun_coefficients(double (&c)[3][16], double& x, double d) {
    const int s = segment(x, d, SUN_SHAPE);
    coefficients(c, nullptr, 0, &SUN_FLOATS[s][0][0]);
}

}  // namespace

bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d) noexcept {
    if (!(d >= -EARTH_TABLE_DAYS && d < EARTH_TABLE_DAYS)) return false;
    ecliptic_of_date e;
    precession_of_date(e, d);
    return earth_tabulated(pb, vb, ph, vh, d, e);
}

bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d,
                     const ecliptic_of_date& e) noexcept {
    if (!(d >= -EARTH_TABLE_DAYS && d < EARTH_TABLE_DAYS)) return false;
    constexpr int TERMS = 16;
    static_assert(BARYCENTRE_NEAR.terms == TERMS && BARYCENTRE_FAR.terms == TERMS &&
                  SUN_SHAPE.terms == TERMS);
    double barycentre[3];
    double barycentre_velocity[3];
    barycentre_tabulated(barycentre, barycentre_velocity, d);
    double c[3][TERMS];
    double x = 0.0;
    sun_coefficients(c, x, d);
    double sun[3];
    double sun_velocity[3];
    chebyshev(sun, sun_velocity, c, x, SUN_SHAPE.days);
    double moon[3];
    double moon_velocity[3];
    moon_series(moon, moon_velocity, d, e);
    for (int i = 0; i < 3; ++i) {
        ph[i] = barycentre[i] - moon[i] / (1.0 + EARTH_TO_MOON_MASS);
        vh[i] = barycentre_velocity[i] - moon_velocity[i] / (1.0 + EARTH_TO_MOON_MASS);
        pb[i] = ph[i] + sun[i];
        vb[i] = vh[i] + sun_velocity[i];
    }
    return true;
}

bool barycentre_tabulated(double p[3], double v[3], double d) noexcept {
    if (!(d >= -EARTH_TABLE_DAYS && d < EARTH_TABLE_DAYS)) return false;
    double c[3][16];
    double x = 0.0;
    double days = 0.0;
    barycentre_coefficients(c, x, days, d);
    chebyshev(p, v, c, x, days);
    return true;
}

bool earth_tabulated_motion(earth_motion& out, double d) noexcept {
    if (!(d >= -EARTH_TABLE_DAYS && d < EARTH_TABLE_DAYS)) return false;
    double c[3][16];
    double x = 0.0;
    double days = 0.0;
    barycentre_coefficients(c, x, days, d);
    double barycentre[3];
    double barycentre_velocity[3];
    chebyshev(barycentre, barycentre_velocity, c, x, days);
    chebyshev_second_and_third(out.ah, out.jh, c, x, days);
    sun_coefficients(c, x, d);
    double sun[3];
    double sun_velocity[3];
    double sun_jerk[3];
    chebyshev(sun, sun_velocity, c, x, SUN_SHAPE.days);
    chebyshev_second_and_third(out.sa, sun_jerk, c, x, SUN_SHAPE.days);
    double before[3];
    double here[3];
    double after[3];
    double v[3];
    moon_series(before, v, d - MOON_RATE_STEP);
    moon_series(here, v, d);
    moon_series(after, v, d + MOON_RATE_STEP);
    constexpr double h = MOON_RATE_STEP;
    for (int i = 0; i < 3; ++i) {
        // The position as earth_tabulated's, to the bit.
        out.ph[i] = barycentre[i] - here[i] / (1.0 + EARTH_TO_MOON_MASS);
        out.pb[i] = out.ph[i] + sun[i];
        out.vh[i] = barycentre_velocity[i] -
                    (after[i] - before[i]) / (2.0 * h) / (1.0 + EARTH_TO_MOON_MASS);
        out.vb[i] = out.vh[i] + sun_velocity[i];
        out.ah[i] -= (after[i] - 2.0 * here[i] + before[i]) / (h * h) / (1.0 + EARTH_TO_MOON_MASS);
    }
    return true;
}

}  // namespace mars_orbit::detail
