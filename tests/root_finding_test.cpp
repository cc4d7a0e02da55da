// The shared root finder (find_zero) against its contract, by both methods: the zero to
// the resolution from either order of the bracket and either sign of the slope, an end
// that is a zero, NaN from the function, a jump (where only the safeguards narrow), and
// the evaluations bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/root_finding.hpp"

namespace {

using mars_orbit::find_zero;
using mars_orbit::zero_method;
using mars_orbit::zero_rule;

constexpr zero_method METHODS[] = {zero_method::brent, zero_method::illinois};

// One case: f(x) = sign * (x^3 - 2) with its zero cbrt(2), over a bracket [a, b].
struct cubic_case {
    double a;
    double b;
    double sign;
};

TEST(RootFinding, FindsTheZeroToTheResolutionFromEitherOrderAndSlope) {
    const double root = std::cbrt(2.0);
    constexpr cubic_case CASES[] = {
        {0.0, 3.0, 1.0}, {3.0, 0.0, 1.0}, {0.0, 3.0, -1.0}, {3.0, 0.0, -1.0}, {1.2, 1.3, 1.0}};
    for (const zero_method method : METHODS) {
        for (const cubic_case& c : CASES) {
            int evaluations = 0;
            const auto f = [&c, &evaluations](double x) {
                ++evaluations;
                return c.sign * (x * x * x - 2.0);
            };
            const zero_rule rule = {method, 1e-9, 4.0, 0.0, 200};
            const double x = find_zero(f, c.a, c.b, f(c.a), f(c.b), rule);
            EXPECT_NEAR(x, root, 1e-9) << static_cast<int>(method) << " " << c.a << " " << c.b;
            EXPECT_LT(evaluations, 2 + 60) << static_cast<int>(method);
        }
    }
}

TEST(RootFinding, AnEndThatIsAZeroIsTheAnswer) {
    const auto f = [](double x) { return x - 1.0; };
    for (const zero_method method : METHODS) {
        const zero_rule rule = {method, 1e-12, 4.0, 0.0, 200};
        EXPECT_EQ(find_zero(f, 1.0, 5.0, 0.0, 4.0, rule), 1.0);
        EXPECT_EQ(find_zero(f, -3.0, 1.0, -4.0, 0.0, rule), 1.0);
    }
}

// The zero at 0.5 lies where the function gives NaN (beyond 0.25; the end at 1 has a
// value of its own).
TEST(RootFinding, NotANumberFromTheFunctionIsNotANumber) {
    const auto f = [](double x) {
        return x > 0.25 ? std::numeric_limits<double>::quiet_NaN() : x - 0.5;
    };
    for (const zero_method method : METHODS) {
        const zero_rule rule = {method, 1e-12, 4.0, 0.0, 200};
        EXPECT_TRUE(std::isnan(find_zero(f, -1.0, 1.0, -1.5, 1.0, rule)))
            << static_cast<int>(method);
    }
}

// A jump from -1 to +1 at 0.3: no interpolation helps, the bisections of the safeguards
// narrow it to the resolution within the bound of evaluations.
TEST(RootFinding, AJumpIsNarrowedToTheResolution) {
    for (const zero_method method : METHODS) {
        int evaluations = 0;
        const auto f = [&evaluations](double x) {
            ++evaluations;
            return x < 0.3 ? -1.0 : 1.0;
        };
        const zero_rule rule = {method, 1e-10, 4.0, 0.0, 200};
        const double x = find_zero(f, 0.0, 1.0, -1.0, 1.0, rule);
        EXPECT_NEAR(x, 0.3, 1e-10) << static_cast<int>(method);
        EXPECT_LE(evaluations, 200) << static_cast<int>(method);
    }
}

// To the doubles themselves: resolution 0, two units in the last place of a Julian date.
TEST(RootFinding, NarrowsToUnitsInTheLastPlace) {
    const double root = 2451545.123456789;
    const auto f = [root](double x) { return (x - root) * 3.0; };
    for (const zero_method method : METHODS) {
        const zero_rule rule = {method, 0.0, 2.0, 1.0, 300};
        const double x =
            find_zero(f, root - 10.0, root + 10.0, f(root - 10.0), f(root + 10.0), rule);
        EXPECT_LE(std::fabs(x - root), 2.0 * std::numeric_limits<double>::epsilon() * root)
            << static_cast<int>(method);
    }
}

TEST(RootFinding, BrentGivesTheSlopeAcrossTheLastBracket) {
    const auto f = [](double x) { return 3.0 * (x - 1.0) + 0.01 * (x - 1.0) * (x - 1.0); };
    double slope = 0.0;
    const zero_rule rule = {zero_method::brent, 1e-9, 4.0, 0.0, 200};
    const double x = find_zero(f, 0.0, 2.5, f(0.0), f(2.5), rule, &slope);
    EXPECT_NEAR(x, 1.0, 1e-9);
    EXPECT_NEAR(slope, 3.0, 1e-6);
}

}  // namespace
