// The sky's precession-nutation (src/sky/orientation.hpp) against ERFA's full IAU
// 2006/2000A chain, eraPn06a and eraS06, at thousands of dates scattered over 1900-2100
// and 1000-3000, and at the dates where a dense scan found each difference largest: the
// matrix, the true obliquity and the equation of the origins. Prints the largest
// differences; the tolerances are the measured figures with a small margin, well inside
// what the sky may add to a place (5 mas in 1900-2100, 50 mas in 1000-3000).
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "orientation.hpp"

namespace mars_orbit {
namespace {

constexpr double MAS_PER_RADIAN = ERFA_DR2AS * 1e3;

// Dates of each span: one in each of DATES equal steps, at a point of the step that moves
// by the golden ratio's fraction from one step to the next.
constexpr int DATES = 10000;

// Returns the angle (radians) of the rotation a b^T, from its antisymmetric part (the
// rotations differ by milliarcseconds, where the trace would lose the angle).
double rotation_between(const double a[3][3], const double b[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a[i][0] * b[j][0] + a[i][1] * b[j][1] + a[i][2] * b[j][2];
        }
    }
    const double x = r[2][1] - r[1][2];
    const double y = r[0][2] - r[2][0];
    const double z = r[1][0] - r[0][1];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// A span, the dates (days from J2000.0) at which a scan every 0.07 day (1900-2100) and
// 0.09 day (1000-3000), refined to 1e-4 day, found the matrix, the obliquity and the
// equation of the origins farthest from ERFA's (the omitted terms of periods of days add up
// there, between the scattered dates), and the largest differences allowed (mas): the
// measured ones with a small margin. The matrix's is the angle of the rotation between the
// two.
struct span_case {
    const char* name;
    double first;  // days from J2000.0
    double last;
    double worst[3];
    double matrix_tolerance;     // 2.114 mas measured in 1900-2100, 2.328 in 1000-3000
    double obliquity_tolerance;  // 1.095 and 1.175 mas
    double origins_tolerance;    // 1.944 and 4.485 mas
};

TEST(orientation, within_a_few_mas_of_iau_2006_2000a) {
    // clang-format off
    constexpr span_case SPANS[] = {
        {"1900-2100", -36524.5,  36524.5,  {-32578.84165, 30052.60275, -32578.84945}, 2.2, 1.15, 2.0},
        {"1000-3000", -365242.5, 365242.5, {239190.43655, 70967.81655, -359098.75195}, 2.4, 1.2,  4.6},
    };
    // clang-format on
    const double golden = 0.5 * (std::sqrt(5.0) - 1.0);
    for (const span_case& span : SPANS) {
        double worst_matrix = 0.0;
        double worst_obliquity = 0.0;
        double worst_origins = 0.0;
        const double step = (span.last - span.first) / DATES;
        for (int i = 0; i < DATES + 3; ++i) {
            const double fraction = std::fmod(golden * i, 1.0);
            const double d = i < DATES ? span.first + step * (i + fraction) : span.worst[i - DATES];
            double npb[3][3];
            double obliquity = 0.0;
            double origins = 0.0;
            detail::orientation_of_date(npb, obliquity, origins, d);

            double dpsi = 0.0;
            double deps = 0.0;
            double epsa = 0.0;
            double rb[3][3];
            double rp[3][3];
            double rbp[3][3];
            double rn[3][3];
            double full[3][3];
            eraPn06a(ERFA_DJ00, d, &dpsi, &deps, &epsa, rb, rp, rbp, rn, full);
            double x = 0.0;
            double y = 0.0;
            eraBpn2xy(full, &x, &y);
            const double full_origins = eraEors(full, eraS06(ERFA_DJ00, d, x, y));

            worst_matrix = std::fmax(worst_matrix, rotation_between(npb, full));
            worst_obliquity = std::fmax(worst_obliquity, std::fabs(obliquity - (epsa + deps)));
            worst_origins = std::fmax(worst_origins, std::fabs(eraAnpm(origins - full_origins)));
        }
        std::printf(
            "%s, %d dates and the 3 worst: matrix %.3f mas, true obliquity %.3f mas, equation of "
            "the "
            "origins %.3f mas from eraPn06a and eraS06\n",
            span.name, DATES, worst_matrix * MAS_PER_RADIAN, worst_obliquity * MAS_PER_RADIAN,
            worst_origins * MAS_PER_RADIAN);
        EXPECT_LE(worst_matrix * MAS_PER_RADIAN, span.matrix_tolerance) << span.name;
        EXPECT_LE(worst_obliquity * MAS_PER_RADIAN, span.obliquity_tolerance) << span.name;
        EXPECT_LE(worst_origins * MAS_PER_RADIAN, span.origins_tolerance) << span.name;
    }
}

}  // namespace
}  // namespace mars_orbit
