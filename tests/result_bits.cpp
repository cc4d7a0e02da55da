// result_bits: the bits of what every public function of the library returns, for a fixed
// set of arguments that includes dates far from J2000, infinities and NaN. One line per
// call, each double as the 16 hexadecimal digits of its bits, so that two builds of the
// library can be compared byte for byte, NaN results and signs of zero included.
//
// The program may itself be compiled with -ffast-math: its own arithmetic is exact (sums
// and products of small multiples of powers of two), and its special values are made from
// their bits, so that only the library's computation decides the output. No argument is
// subnormal: a program linked with -ffast-math flushes subnormal numbers to zero.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/time_scales.hpp"

namespace {

// Returns the double whose bits are `bits`.
double from_bits(std::uint64_t bits) {
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Returns the bits of x.
std::uint64_t bits_of(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof x);
    return bits;
}

const double INF = from_bits(0x7ff0000000000000U);
const double NAN_ = from_bits(0x7ff8000000000000U);
const double MINUS_ZERO = from_bits(0x8000000000000000U);

// Prints a label, then the bits of each of the n doubles of values.
void print(const char* label, int index, const double* values, int n) {
    std::printf("%s %d:", label, index);
    for (int i = 0; i < n; ++i) std::printf(" %016" PRIx64, bits_of(values[i]));
    std::printf("\n");
}

void print_elements(const char* label, int index, const mars_orbit::orbital_elements& el) {
    const double v[] = {el.epoch,          el.inclination,  el.node,         el.arg_perihelion,
                        el.semimajor_axis, el.daily_motion, el.eccentricity, el.mean_anomaly,
                        el.mean_longitude, el.equinox};
    print(label, index, v, 10);
}

// Julian dates: every ten years over six centuries, then far dates and special values.
constexpr int DECADES = 61;
constexpr int MIDDLE_DECADE = DECADES / 2;
constexpr int DATE_COUNT = DECADES + 14;

void fill_dates(double (&jd)[DATE_COUNT]) {
    for (int i = 0; i < DECADES; ++i) jd[i] = mars_orbit::J2000 + 3652.5 * (i - MIDDLE_DECADE);
    const double far[] = {1e7,   -1e7, 2e7,  -2e7, 3.5e7, -3.5e7,     1e9,
                          1e300, INF,  -INF, NAN_, 0.0,   MINUS_ZERO, -2451545.0};
    for (int i = 0; i < DATE_COUNT - DECADES; ++i) jd[DECADES + i] = far[i];
}

void print_elements_and_positions(const double (&jd)[DATE_COUNT]) {
    static mars_orbit::orbital_elements many[DATE_COUNT];
    mars_orbit::mars_elements_many(many, jd);
    for (int i = 0; i < DATE_COUNT; ++i) {
        mars_orbit::orbital_elements el{};
        mars_orbit::mars_elements(el, jd[i]);
        print_elements("mars_elements", i, el);
        print_elements("mars_elements_many", i, many[i]);

        mars_orbit::rectangular_position xyz{};
        mars_orbit::heliocentric_rectangular(xyz, el);
        const double r[] = {xyz.x, xyz.y, xyz.z};
        print("heliocentric_rectangular", i, r, 3);

        mars_orbit::spherical_position where{};
        mars_orbit::mars_position(where, jd[i]);
        const double s[] = {where.longitude, where.latitude, where.radius};
        print("mars_position", i, s, 3);

        const double q[] = {
            mars_orbit::longitude_of_perihelion(el), mars_orbit::perihelion_distance(el),
            mars_orbit::aphelion_distance(el),       mars_orbit::sidereal_period(el),
            mars_orbit::time_of_perihelion(el),      mars_orbit::delta_t(jd[i]),
            mars_orbit::tt_from_ut(jd[i]),           mars_orbit::ut_from_tt(jd[i])};
        print("quantities", i, q, 8);

        for (const auto calendar :
             {mars_orbit::calendar_system::mixed, mars_orbit::calendar_system::gregorian}) {
            mars_orbit::calendar_time t{};
            const bool ok = mars_orbit::calendar_from_julian_date(t, jd[i], calendar);
            double checked = NAN_;
            const bool exists = mars_orbit::julian_date_checked(checked, t, calendar);
            const double c[] = {
                ok ? 1.0 : 0.0,
                mars_orbit::date_exists(t.year, t.month, t.day, calendar) ? 1.0 : 0.0,
                exists ? 1.0 : 0.0,
                checked,
                static_cast<double>(t.year),
                static_cast<double>(t.month),
                static_cast<double>(t.day),
                static_cast<double>(t.hour),
                static_cast<double>(t.minute),
                t.second,
                mars_orbit::julian_date(t, calendar)};
            print("calendar", i, c, 11);
        }
    }
}

// Kepler's equation over a grid of mean anomalies and eccentricities, and the true anomaly.
void print_anomalies() {
    const double eccentricities[] = {0.0,   0.0625, 0.09375, 0.5,    0.875, 0.9375,
                                     0.999, 1.0,    1.5,     -0.125, NAN_};
    int index = 0;
    for (const double e : eccentricities) {
        for (int k = -96; k <= 96; ++k) {
            const double m = 7.5 * k;
            const double E = mars_orbit::eccentric_anomaly(m, e);
            const double v[] = {E, mars_orbit::true_anomaly(E, e)};
            print("anomalies", index++, v, 2);
        }
        const double special[] = {INF, -INF, NAN_, 1e300, MINUS_ZERO};
        for (const double m : special) {
            const double E = mars_orbit::eccentric_anomaly(m, e);
            const double v[] = {E, mars_orbit::true_anomaly(E, e)};
            print("anomalies", index++, v, 2);
        }
    }
}

// Spherical coordinates of every combination of a few coordinates, special ones included.
void print_spherical() {
    const double coordinates[] = {0.0, MINUS_ZERO, 1.0, -1.0, 0.375, 1e300, INF, -INF, NAN_};
    int index = 0;
    for (const double x : coordinates) {
        for (const double y : coordinates) {
            for (const double z : coordinates) {
                mars_orbit::spherical_position out{};
                mars_orbit::heliocentric_spherical(out, mars_orbit::rectangular_position{x, y, z});
                const double v[] = {out.longitude, out.latitude, out.radius};
                print("heliocentric_spherical", index++, v, 3);
            }
        }
    }
}

void print_reductions() {
    int index = 0;
    for (int k = -100; k <= 100; ++k) {
        const double v[] = {mars_orbit::reduce_degrees(22.5 * k)};
        print("reduce_degrees", index++, v, 1);
    }
    const double special[] = {1e300, -1e300, 1e20, INF, -INF, NAN_, MINUS_ZERO};
    for (const double x : special) {
        const double v[] = {mars_orbit::reduce_degrees(x)};
        print("reduce_degrees", index++, v, 1);
    }
}

}  // namespace

int main() {
    static double jd[DATE_COUNT];
    fill_dates(jd);
    print_elements_and_positions(jd);
    print_anomalies();
    print_spherical();
    print_reductions();
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
