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

// Gives the index of the segment of `days` days, of `segments`, that holds d (in the span)
// and x, d's place in it; a d within rounding of the span's end is the last segment's end.
int segment(double& x, double d, double days, int segments) {
    const double from_start = (d + EARTH_TABLE_DAYS) / days;
    const double k = std::floor(from_start);
    if (k >= segments) {
        x = 1.0;
        return segments - 1;
    }
    x = 2.0 * (from_start - k) - 1.0;
    return static_cast<int>(k);
}

}  // namespace

bool earth_tabulated(double pb[3], double vb[3], double ph[3], double vh[3], double d) noexcept {
    if (!(d >= -EARTH_TABLE_DAYS && d < EARTH_TABLE_DAYS)) return false;
    double x = 0.0;
    const int b = segment(x, d, BARYCENTRE_DAYS, BARYCENTRE_SEGMENTS);
    double barycentre[3];
    double barycentre_velocity[3];
    chebyshev(barycentre, barycentre_velocity, BARYCENTRE_TABLE[b], x, BARYCENTRE_DAYS);
    const int s = segment(x, d, SUN_DAYS, SUN_SEGMENTS);
    double sun[3];
    double sun_velocity[3];
    chebyshev(sun, sun_velocity, SUN_TABLE[s], x, SUN_DAYS);
    double moon[3];
    double moon_velocity[3];
    moon_series(moon, moon_velocity, d);
    for (int i = 0; i < 3; ++i) {
        ph[i] = barycentre[i] - moon[i] / (1.0 + EARTH_TO_MOON_MASS);
        vh[i] = barycentre_velocity[i] - moon_velocity[i] / (1.0 + EARTH_TO_MOON_MASS);
        pb[i] = ph[i] + sun[i];
        vb[i] = vh[i] + sun_velocity[i];
    }
    return true;
}

}  // namespace mars_orbit::detail
