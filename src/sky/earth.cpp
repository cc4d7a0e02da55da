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
    double c[3][TERMS];
    double x = 0.0;
    double days = 0.0;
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
    double barycentre[3];
    double barycentre_velocity[3];
    chebyshev(barycentre, barycentre_velocity, c, x, days);
    const int s = segment(x, d, SUN_SHAPE);
    coefficients(c, nullptr, 0, &SUN_FLOATS[s][0][0]);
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

}  // namespace mars_orbit::detail
