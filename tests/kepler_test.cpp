// Kepler's equation against its root in 113-bit arithmetic, for every eccentricity below 1
// (to 1 - 2^-53) and mean anomalies from pi down to the smallest subnormal: the error of E
// in units of its last place, and the number of Newton steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "kepler.hpp"
#include "mars_orbit/positions.hpp"

namespace {

#if defined(__SIZEOF_FLOAT128__)
__extension__ using wide = __float128;
constexpr bool HAVE_WIDE = true;
#else
using wide = long double;
constexpr bool HAVE_WIDE = std::numeric_limits<long double>::digits >= 113;
#endif

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180.0;

// Half a unit is the rounding of the root itself; the residual, evaluated in doubles,
// adds its own rounding divided by the slope 1 - e cos E. Measured worst over 8 million
// pairs: 1.73 units; the header promises that, so this allows no more than rounding up.
constexpr double KEPLER_ERROR_ULPS = 1.8;
// Measured most over the same pairs: 4 evaluations of the residual.
constexpr int KEPLER_STEPS = 4;

// x^k / k! series of E - sin E (first = 3) or 1 - cos E (first = 2) in wide arithmetic,
// summed until the terms no longer count.
wide sine_or_cosine_remainder(wide E, int first) {
    const wide x = E * E;
    wide term = first == 3 ? E * x / 6 : x / 2;
    wide sum = 0;
    for (int n = first; n < 400; n += 2) {
        sum += term;
        term *= -x / wide((n + 1) * (n + 2));
        const wide size = term < 0 ? -term : term;
        if (size <= sum * wide(1e-40)) break;
    }
    return sum;
}

// The root of (1 - e) E + e (E - sin E) = M in wide arithmetic, by Newton steps from
// start, which must lie near the root (within a few per cent). 1 - e and M are exact in it.
wide wide_root(double M, double e, double start) {
    const wide q = wide(1) - wide(e);
    wide E = start > 0 ? start : M;
    for (int i = 0; i < 200; ++i) {
        const wide f = q * E + wide(e) * sine_or_cosine_remainder(E, 3) - wide(M);
        const wide next = E - f / (q + wide(e) * sine_or_cosine_remainder(E, 2));
        const wide step = next - E;
        E = next;
        if ((step < 0 ? -step : step) <= E * wide(1e-32)) break;
    }
    return E;
}

// |got - root| in units of the last place of root rounded to double.
double error_ulps(double got, wide root) {
    const double nearest = static_cast<double>(root);
    const double ulp = nearest == 0.0 ? std::numeric_limits<double>::denorm_min()
                                      : std::nextafter(nearest, 4.0) - nearest;
    const wide difference = wide(got) - root;
    return std::fabs(static_cast<double>(difference / wide(ulp)));
}

struct kepler_case {
    double M;  // radians
    double e;
};

// Eccentricities from a circle to within 2^-53 of a parabola, fixed and drawn, and mean
// anomalies from pi down to the smallest subnormal, close to pi too.
std::vector<kepler_case> kepler_cases() {
    const double fixed_e[] = {
        0.0,         1e-300,      1e-9,        0.0934,       0.3,      0.49999999999999994,
        0.5,         0.7,         0.9,         0.99,         0.999999, 1.0 - 1e-9,
        1.0 - 1e-12, 1.0 - 1e-15, 1.0 - 1e-16, 1.0 - 0x1p-53};
    std::mt19937_64 engine(1987);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<kepler_case> cases;
    const double smallest = std::numeric_limits<double>::denorm_min();
    for (const double e : fixed_e) {
        for (const double M : {0.0, smallest, 3 * smallest, 1e-310, 0x1p-1000, 1e-200, 1e-30, 1e-16,
                               1e-10, 1e-5, 0.1, 1.0, 2.0, 3.0, PI}) {
            cases.push_back({M, e});
        }
    }
    for (int i = 0; i < 120000; ++i) {
        const double e = i % 3 == 0   ? fixed_e[i / 3 % std::size(fixed_e)]
                         : i % 3 == 1 ? unit(engine)
                                      : 1.0 - std::pow(10.0, -16.0 * unit(engine));
        const double r = unit(engine);
        double M = 0.0;
        switch (i / 3 % 3) {
            case 0:
                M = PI * std::pow(smallest / PI, r);
                break;  // uniform in its logarithm
            case 1:
                M = PI * r;
                break;
            default:
                M = PI * (1.0 - std::pow(10.0, -16.0 * r));
                break;
        }
        cases.push_back({std::fmin(M, PI), std::fmin(e, 1.0 - 0x1p-53)});
    }
    return cases;
}

TEST(KeplerSolver, WithinTheStatedUnitsOfTheRootInFewStepsForEveryEccentricity) {
    if (!HAVE_WIDE) GTEST_SKIP() << "no 113-bit floating type on this compiler";
    int most_steps = 0;
    double worst = 0.0;
    for (const kepler_case& c : kepler_cases()) {
        const mars_orbit::detail::kepler_solution got = mars_orbit::detail::solve_kepler(c.M, c.e);
        const double error = error_ulps(got.E, wide_root(c.M, c.e, got.E));
        worst = std::fmax(worst, error);
        most_steps = std::max(most_steps, got.steps);
        ASSERT_LE(error, KEPLER_ERROR_ULPS) << std::hexfloat << "M " << c.M << " e " << c.e;
        ASSERT_LE(got.steps, KEPLER_STEPS) << std::hexfloat << "M " << c.M << " e " << c.e;
    }
    std::printf("largest error %.2f units in the last place, most steps %d\n", worst, most_steps);
}

// The public call in degrees: the same accuracy once M is in radians as it computes it.
TEST(KeplerSolver, EccentricAnomalyInDegreesNearTheParabola) {
    if (!HAVE_WIDE) GTEST_SKIP() << "no 113-bit floating type on this compiler";
    const double smallest = std::numeric_limits<double>::denorm_min();
    for (const double e : {0.999999, 1.0 - 1e-12, 1.0 - 1e-16, 1.0 - 0x1p-53, 0.0934}) {
        for (const double degrees :
             {-1e-300, 1e-30, 1e-12, 1e-7, 0.01, 1.0, -30.0, 179.9, 1e6 + 1e-9, 100 * smallest}) {
            const double E = mars_orbit::eccentric_anomaly(degrees, e);
            const double M = std::fabs(std::remainder(degrees, 360.0)) * DEG;
            const double magnitude = std::fabs(E);
            EXPECT_LE(error_ulps(magnitude, wide_root(M, e, magnitude)), KEPLER_ERROR_ULPS)
                << "M " << degrees << " degrees, e " << e;
            EXPECT_EQ(std::signbit(E), std::remainder(degrees, 360.0) < 0) << degrees;
        }
    }
}

}  // namespace
