// Positions from the elements against an independent ephemeris: VSOP87B, Mars's
// heliocentric longitude, latitude and radius, ecliptic and equinox J2000, at 400 dates
// from 1000 to 3000 (tests/data/mars_vsop87b.csv; its header says how it was made).
//
// The element theory keeps only the main periodic perturbations, so it departs from the
// full VSOP87B series by a few arcseconds; the departure grows away from J2000 as the
// secular polynomials lose accuracy. Measured with this test's data (largest and rms):
//
//   span        dates   longitude          latitude           radius
//   1900-2100   256     2.77"  rms 1.27"   0.52"  rms 0.21"   886 km  rms 328 km
//   1000-3000   400     12.98" rms 3.42"   0.68"  rms 0.21"   1991 km rms 424 km
//
// (the 1900-2100 span counts the dates of the wide draw that fall inside it).
//
// Tolerances. The largest differences come from a sample, one date every ten months or so;
// between the dates the error, a sum of periodic terms with periods from months to
// centuries, reaches somewhat further. Each limit is the measured largest difference plus
// about a quarter, rounded up: room for another draw of dates, yet far below what a real
// fault costs (one wrong sign in the rotation, a missed Kepler iteration or a dropped large
// table row moves Mars by tens of arcseconds to degrees). The rms limits, also the
// measured value plus about a quarter, catch a fault that spreads a smaller error over
// every date, such as a wrong row of middling size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mars_orbit/positions.hpp"

namespace {

constexpr double KM_PER_AU = 149597870.7;  // IAU 2012 astronomical unit
constexpr double ARCSEC_PER_DEGREE = 3600.0;

// First and last Julian date of the narrow span, 1900 January 1.0 to 2100 January 1.0.
constexpr double NARROW_FIRST_JD = 2415020.5;
constexpr double NARROW_LAST_JD = 2488069.5;

struct reference_row {
    double jd;         // Julian date (TDB)
    double longitude;  // degrees
    double latitude;   // degrees
    double radius;     // AU
};

std::vector<reference_row> read_reference() {
    std::vector<reference_row> rows;
    std::ifstream in(MARS_ORBIT_TEST_DATA "/mars_vsop87b.csv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 'j') continue;  // notes, header
        // jd, longitude, latitude, radius: four numbers separated by commas.
        double fields[4];
        const char* p = line.c_str();
        int n = 0;
        for (; n < 4; ++n) {
            char* end = nullptr;
            fields[n] = std::strtod(p, &end);
            if (end == p || (n < 3 && *end != ',')) break;
            p = end + 1;
        }
        if (n == 4) rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

// Largest and rms differences over a set of dates: longitude and latitude (arcseconds),
// radius (km).
struct difference_figures {
    int dates = 0;
    double longitude_max = 0, latitude_max = 0, radius_max = 0;
    double longitude_sq = 0, latitude_sq = 0, radius_sq = 0;

    void add(double d_longitude, double d_latitude, double d_radius) {
        ++dates;
        longitude_max = std::fmax(longitude_max, std::fabs(d_longitude));
        latitude_max = std::fmax(latitude_max, std::fabs(d_latitude));
        radius_max = std::fmax(radius_max, std::fabs(d_radius));
        longitude_sq += d_longitude * d_longitude;
        latitude_sq += d_latitude * d_latitude;
        radius_sq += d_radius * d_radius;
    }
    double longitude_rms() const { return std::sqrt(longitude_sq / dates); }
    double latitude_rms() const { return std::sqrt(latitude_sq / dates); }
    double radius_rms() const { return std::sqrt(radius_sq / dates); }
};

struct span_limits {
    const char* span;
    int dates;                                       // rows of the file in the span
    double longitude_max, latitude_max, radius_max;  // arcsec, arcsec, km
    double longitude_rms, latitude_rms, radius_rms;  // arcsec, arcsec, km
};

// clang-format off
//                                   dates  largest: lon  lat   r (km)   rms: lon  lat   r (km)
constexpr span_limits NARROW_LIMITS = {"1900-2100", 256,  3.5, 0.65, 1100.0,      1.6, 0.27, 420.0};
constexpr span_limits WIDE_LIMITS   = {"1000-3000", 400, 16.0, 0.85, 2500.0,      4.3, 0.27, 540.0};
// clang-format on

void expect_within(const difference_figures& got, const span_limits& limits) {
    std::printf(
        "%s, %d dates: longitude %.2f\" (rms %.2f\"), latitude %.2f\" (rms %.2f\"), "
        "radius %.0f km (rms %.0f km)\n",
        limits.span, got.dates, got.longitude_max, got.longitude_rms(), got.latitude_max,
        got.latitude_rms(), got.radius_max, got.radius_rms());
    EXPECT_EQ(got.dates, limits.dates) << limits.span;
    EXPECT_LE(got.longitude_max, limits.longitude_max) << limits.span;
    EXPECT_LE(got.latitude_max, limits.latitude_max) << limits.span;
    EXPECT_LE(got.radius_max, limits.radius_max) << limits.span;
    EXPECT_LE(got.longitude_rms(), limits.longitude_rms) << limits.span;
    EXPECT_LE(got.latitude_rms(), limits.latitude_rms) << limits.span;
    EXPECT_LE(got.radius_rms(), limits.radius_rms) << limits.span;
}

TEST(Vsop87b, PositionsAgreeWithinTheMeasuredAccuracy) {
    const std::vector<reference_row> rows = read_reference();
    ASSERT_EQ(rows.size(), 400u) << "tests/data/mars_vsop87b.csv not found or damaged";

    difference_figures narrow, wide;
    for (const reference_row& row : rows) {
        mars_orbit::spherical_position got;
        mars_orbit::mars_position(got, row.jd);
        const double d_longitude =
            std::remainder(got.longitude - row.longitude, 360.0) * ARCSEC_PER_DEGREE;
        const double d_latitude = (got.latitude - row.latitude) * ARCSEC_PER_DEGREE;
        const double d_radius = (got.radius - row.radius) * KM_PER_AU;
        wide.add(d_longitude, d_latitude, d_radius);
        if (row.jd >= NARROW_FIRST_JD && row.jd <= NARROW_LAST_JD) {
            narrow.add(d_longitude, d_latitude, d_radius);
        }
    }
    expect_within(narrow, NARROW_LIMITS);
    expect_within(wide, WIDE_LIMITS);
}

}  // namespace
