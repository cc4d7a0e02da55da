// The observer library against independent computations: astronomy-engine's
// constellations, rotation axis of Mars, places and distances (tests/data/
// observer_astronomy_engine.csv; its generator says how it was made), and ERFA's whole
// IAU 2006/2000A precession-nutation for the frame of the position angles.
#include "mars_orbit/observer.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "constellation_table.hpp"
#include "mars_orbit/sky.hpp"

namespace {

using mars_orbit::constellation_abbreviation;
using mars_orbit::constellation_index;

// One row of the reference file: its kind ("sky" or "mars") and its fields.
struct reference_row {
    std::string kind;
    std::vector<std::string> fields;
};

std::vector<reference_row> reference_rows() {
    std::ifstream in(MARS_ORBIT_TEST_DATA "/observer_astronomy_engine.csv");
    std::vector<reference_row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream cells(line);
        reference_row row;
        std::getline(cells, row.kind, ',');
        std::string cell;
        while (std::getline(cells, cell, ',')) row.fields.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

double angle_difference(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// The largest differences from astronomy-engine found over 1900-2100 (every 36.5 days), and
// the bounds the test holds them to. Its Mars turns by the IAU 2015 model (Archinal et al.
// 2018, with periodic terms), the library's by the 2009 one; its places are those of its
// truncated VSOP87. The bright limb is compared where the phase angle exceeds 5 degrees
// (at conjunction and opposition its direction is undefined), the rates where Mars is more
// than 10 degrees from the Sun (nearer, the deflection of its light, which astronomy-engine
// leaves out, changes fast).
constexpr double SUB_EARTH_AGREEMENT = 0.01;       // degrees (measured 0.0073)
constexpr double POLE_ANGLE_AGREEMENT = 0.005;     // degrees (measured 0.0033)
constexpr double LIMB_ANGLE_AGREEMENT = 0.05;      // degrees (measured 0.037)
constexpr double ANGULAR_RATE_AGREEMENT = 0.03;    // arcseconds an hour (measured 0.019)
constexpr double DISTANCE_RATE_AGREEMENT = 0.003;  // km/s (measured 0.0020)

// Returns whether a direction within BOUNDARY_REACH of (ra, dec) (degrees) lies in the
// constellation abbreviated name: one of eight around it, north, south, east and west and
// between.
constexpr double BOUNDARY_REACH = 20.0 / 3600.0;  // degrees

bool near_constellation(double ra, double dec, const std::string& name) {
    for (int k = 0; k < 8; ++k) {
        const double a = k * ERFA_DPI / 4.0;
        const double d = dec + BOUNDARY_REACH * std::cos(a);
        const double r = ra + BOUNDARY_REACH * std::sin(a) / std::cos(dec * ERFA_DD2R);
        const char* there = constellation_abbreviation(constellation_index(r, d));
        if (there != nullptr && name == there) return true;
    }
    return false;
}

// astronomy-engine takes a place to B1875.0 by its own rotation, the library by IAU 1976's
// precession (eraPmat76, within 0.1" of IAU 2006's eraPmat06 there): the two places of
// B1875.0 of the 2 of these 3000 directions that they put in different constellations are
// 7.3" and 7.8" apart, each within 3" of a boundary. Such a direction must have
// astronomy-engine's constellation within 20".
TEST(Constellation, AgreesWithAstronomyEngineOverTheSky) {
    int compared = 0;
    int at_boundaries = 0;
    for (const reference_row& row : reference_rows()) {
        if (row.kind != "sky") continue;
        const double ra = std::stod(row.fields[0]);
        const double dec = std::stod(row.fields[1]);
        const char* name = constellation_abbreviation(constellation_index(ra, dec));
        ASSERT_NE(name, nullptr) << ra << " " << dec;
        if (name != row.fields[2]) {
            ++at_boundaries;
            EXPECT_TRUE(near_constellation(ra, dec, row.fields[2]))
                << "at ra " << ra << ", dec " << dec << ": " << name << ", not " << row.fields[2];
        }
        ++compared;
    }
    EXPECT_EQ(compared, 3000) << "tests/data/observer_astronomy_engine.csv not found or damaged";
    EXPECT_LE(at_boundaries, 3);
}

// The search starts at the first row south of the place: it needs the rows from north to
// south, as Roman published them, every constellation among them, and Octans last.
TEST(Constellation, TheTableRunsFromNorthToSouth) {
    using mars_orbit::observer_detail::constellation_boundaries;
    bool seen[mars_orbit::constellation_count] = {};
    double previous = 90.0;
    for (const auto& row : constellation_boundaries) {
        EXPECT_LE(row.lower_dec, previous);
        EXPECT_LT(row.lower_ra, row.upper_ra);
        ASSERT_GE(row.constellation, 0);
        ASSERT_LT(row.constellation, mars_orbit::constellation_count);
        seen[row.constellation] = true;
        previous = row.lower_dec;
    }
    for (const bool s : seen) EXPECT_TRUE(s);
    const auto& last = constellation_boundaries[std::size(constellation_boundaries) - 1];
    EXPECT_STREQ(constellation_abbreviation(last.constellation), "Oct");
    EXPECT_EQ(last.lower_dec, -90.0);
}

TEST(Constellation, PolesNamesAndDirectionsThatAreNone) {
    struct direction_case {
        double ra;
        double dec;
        const char* abbreviation;
    };
    // The poles, and the places of a few bright stars (ICRS, rounded to 0.1 degree).
    const direction_case cases[] = {
        {0.0, 90.0, "UMi"},      {123.0, -90.0, "Oct"}, {37.95, 89.26, "UMi"},  // Polaris
        {101.29, -16.72, "CMa"},                                                // Sirius
        {279.23, 38.78, "Lyr"},                                                 // Vega
        {213.92, 19.18, "Boo"},                                                 // Arcturus
        {88.79, 7.41, "Ori"},                                                   // Betelgeuse
        {-271.08, 7.41, "Ori"},  // the same, ra a turn less
    };
    for (const direction_case& c : cases) {
        const char* name = constellation_abbreviation(constellation_index(c.ra, c.dec));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.abbreviation) << c.ra << " " << c.dec;
    }
    EXPECT_STREQ(mars_orbit::constellation_name(constellation_index(213.92, 19.18)), "Boötes");
    EXPECT_EQ(constellation_index(NAN, 10.0), -1);
    EXPECT_EQ(constellation_index(10.0, INFINITY), -1);
    for (const int bad : {-1, 88, 1000}) {
        EXPECT_EQ(constellation_abbreviation(bad), nullptr);
        EXPECT_EQ(mars_orbit::constellation_name(bad), nullptr);
    }
}

TEST(PhysicalEphemeris, AgreesWithAstronomyEngineOver1900To2100) {
    double largest[7] = {};
    int compared = 0;
    static const mars_orbit::sky_fit no_fit{};
    for (const reference_row& row : reference_rows()) {
        if (row.kind != "mars") continue;
        const double jd = std::stod(row.fields[0]);
        mars_orbit::sky_place place{};
        mars_orbit::mars_sky(place, jd);
        mars_orbit::physical_ephemeris p{};
        mars_orbit::mars_physical_from_place(p, place, jd);
        mars_orbit::sky_rates rates{};
        mars_orbit::mars_rates(rates, jd, no_fit);

        const int index = constellation_index(place.ra, place.dec);
        EXPECT_STREQ(constellation_abbreviation(index), row.fields[1].c_str()) << "at JD " << jd;
        const double differences[7] = {
            angle_difference(p.sub_earth_longitude, std::stod(row.fields[2])),
            p.sub_earth_latitude - std::stod(row.fields[3]),
            angle_difference(p.north_pole_position_angle, std::stod(row.fields[4])),
            place.phase_angle > 5.0
                ? angle_difference(p.bright_limb_position_angle, std::stod(row.fields[5]))
                : 0.0,
            place.elongation > 10.0 ? rates.ra_rate - std::stod(row.fields[6]) : 0.0,
            place.elongation > 10.0 ? rates.dec_rate - std::stod(row.fields[7]) : 0.0,
            std::fmax(std::fabs(rates.delta_rate - std::stod(row.fields[8])),
                      std::fabs(rates.radius_rate - std::stod(row.fields[9]))),
        };
        for (int k = 0; k < 7; ++k) largest[k] = std::fmax(largest[k], std::fabs(differences[k]));
        // The central meridian is the same point, as a west longitude.
        EXPECT_NEAR(angle_difference(p.central_meridian, 360.0 - p.sub_earth_longitude), 0.0,
                    1e-12);
        ++compared;
    }
    ASSERT_EQ(compared, 2002) << "tests/data/observer_astronomy_engine.csv not found or damaged";
    std::printf(
        "largest differences from astronomy-engine: sub-Earth %.4f, %.4f deg; pole PA %.4f deg;"
        " bright limb PA %.4f deg; ra, dec rates %.4f, %.4f arcsec/h; distance rates %.5f km/s\n",
        largest[0], largest[1], largest[2], largest[3], largest[4], largest[5], largest[6]);
    EXPECT_LT(largest[0], SUB_EARTH_AGREEMENT);
    EXPECT_LT(largest[1], SUB_EARTH_AGREEMENT);
    EXPECT_LT(largest[2], POLE_ANGLE_AGREEMENT);
    EXPECT_LT(largest[3], LIMB_ANGLE_AGREEMENT);
    EXPECT_LT(largest[4], ANGULAR_RATE_AGREEMENT);
    EXPECT_LT(largest[5], ANGULAR_RATE_AGREEMENT);
    EXPECT_LT(largest[6], DISTANCE_RATE_AGREEMENT);
}

// The frame of the position angles (IAU 2006 precession and four terms of the nutation)
// against ERFA's whole IAU 2006/2000A matrix: the pole's position angle computed with
// eraPnm06a, every 7.3 days of 1900-2100.
constexpr double FRAME_AGREEMENT = 3e-4;  // degrees

TEST(PhysicalEphemeris, PositionAnglesOnTheTrueEquatorOfDate) {
    double largest = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double jd = 2415020.5 + 7.3 * i;
        mars_orbit::sky_place place{};
        mars_orbit::mars_sky(place, jd);
        mars_orbit::physical_ephemeris p{};
        mars_orbit::mars_physical_from_place(p, place, jd);
        const double left = jd - place.light_time / 86400.0;
        const double t = (left - 2451545.0) / 36525.0;
        double pole[3];
        eraS2c((317.68143 - 0.1061 * t) * ERFA_DD2R, (52.88650 - 0.0609 * t) * ERFA_DD2R, pole);
        double npb[3][3];
        eraPnm06a(2451545.0, jd - 2451545.0, npb);
        double pole_of_date[3];
        eraRxp(npb, pole, pole_of_date);
        double ra = 0.0;
        double dec = 0.0;
        eraC2s(pole_of_date, &ra, &dec);
        // The position angle of the pole at Mars's place (Meeus 1998, ch. 42).
        const double a = place.ra_apparent * ERFA_DD2R;
        const double d = place.dec_apparent * ERFA_DD2R;
        const double angle = std::atan2(
            std::cos(dec) * std::sin(ra - a),
            std::sin(dec) * std::cos(d) - std::cos(dec) * std::sin(d) * std::cos(ra - a));
        largest = std::fmax(
            largest, std::fabs(angle_difference(p.north_pole_position_angle, angle * ERFA_DR2D)));
    }
    std::printf("pole's position angle against eraPnm06a's frame: %.2e deg\n", largest);
    EXPECT_LT(largest, FRAME_AGREEMENT);
}

TEST(PhysicalEphemeris, DefectAndSurfaceBrightnessFromThePlace) {
    mars_orbit::sky_place place{};
    mars_orbit::mars_sky(place, 2460800.5);
    mars_orbit::physical_ephemeris p{};
    mars_orbit::mars_physical(p, 2460800.5);
    const double d = place.angular_diameter;
    const double k = place.illuminated_fraction;
    EXPECT_NEAR(p.defect_of_illumination, d * (1.0 - k), 1e-12);
    // The magnitude spread over the lit area of the disc, in square arcseconds.
    EXPECT_NEAR(p.surface_brightness, place.magnitude + 2.5 * std::log10(k * M_PI * d * d / 4.0),
                1e-12);
    mars_orbit::mars_physical(p, NAN);
    EXPECT_TRUE(std::isnan(p.sub_earth_longitude) && std::isnan(p.central_meridian) &&
                std::isnan(p.north_pole_position_angle) && std::isnan(p.surface_brightness));
    EXPECT_EQ(p.constellation, -1);
}

TEST(Airmass, FromZenithToHorizon) {
    // Pickering's formula at the zenith (1 within its 0.0002), 30 degrees (near sec z = 2),
    // and the horizon (38.75); below the horizon and for NaN, none.
    EXPECT_NEAR(mars_orbit::airmass(90.0), 1.0, 2e-4);
    EXPECT_NEAR(mars_orbit::airmass(30.0), 1.995, 0.002);
    EXPECT_NEAR(mars_orbit::airmass(0.0), 38.75, 0.01);
    double previous = 0.0;
    for (int i = 180; i >= 0; --i) {
        const double h = 0.5 * i;
        const double x = mars_orbit::airmass(h);
        EXPECT_GT(x, previous) << h;
        previous = x;
    }
    EXPECT_TRUE(std::isnan(mars_orbit::airmass(-0.01)));
    EXPECT_TRUE(std::isnan(mars_orbit::airmass(NAN)));
}

}  // namespace
