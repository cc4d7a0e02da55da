// Many threads computing elements and positions, Mars's place in the sky from sites at
// both poles and the time on Mars at once, one date at a time and in batches, give bit
// for bit what one thread gives alone. The working tables and sums of a
// computation are its own (local to the call); were they shared, one thread's filling of
// the tables or reset of the sums would land in the middle of another's series and change
// its results.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <latch>
#include <span>
#include <thread>
#include <vector>

#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "sky_fields.hpp"

namespace {

using mars_orbit::orbital_elements;
using mars_orbit::rectangular_position;

// The ten elements and three coordinates of one date.
struct date_result {
    orbital_elements elements;
    rectangular_position position;
};

date_result compute(double jd) {
    date_result r;
    mars_orbit::mars_elements(r.elements, jd);
    mars_orbit::heliocentric_rectangular(r.position, r.elements);
    return r;
}

// Bitwise equality of the elements alone, a NaN field aside, whose sign bit the batch
// call may give otherwise.
bool same_elements(const orbital_elements& x, const orbital_elements& y) {
    const double xs[] = {x.epoch,          x.inclination,  x.node,         x.arg_perihelion,
                         x.semimajor_axis, x.daily_motion, x.eccentricity, x.mean_anomaly,
                         x.mean_longitude, x.equinox};
    const double ys[] = {y.epoch,          y.inclination,  y.node,         y.arg_perihelion,
                         y.semimajor_axis, y.daily_motion, y.eccentricity, y.mean_anomaly,
                         y.mean_longitude, y.equinox};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        const bool both_nan = std::isnan(xs[i]) && std::isnan(ys[i]);
        if (!both_nan &&
            std::bit_cast<std::uint64_t>(xs[i]) != std::bit_cast<std::uint64_t>(ys[i])) {
            return false;
        }
    }
    return true;
}

// Bitwise equality, so that NaN results far from J2000 compare too.
bool same_bits(const date_result& x, const date_result& y) {
    const double xs[] = {x.elements.epoch,
                         x.elements.inclination,
                         x.elements.node,
                         x.elements.arg_perihelion,
                         x.elements.semimajor_axis,
                         x.elements.daily_motion,
                         x.elements.eccentricity,
                         x.elements.mean_anomaly,
                         x.elements.mean_longitude,
                         x.elements.equinox,
                         x.position.x,
                         x.position.y,
                         x.position.z};
    const double ys[] = {y.elements.epoch,
                         y.elements.inclination,
                         y.elements.node,
                         y.elements.arg_perihelion,
                         y.elements.semimajor_axis,
                         y.elements.daily_motion,
                         y.elements.eccentricity,
                         y.elements.mean_anomaly,
                         y.elements.mean_longitude,
                         y.elements.equinox,
                         y.position.x,
                         y.position.y,
                         y.position.z};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        if (std::bit_cast<std::uint64_t>(xs[i]) != std::bit_cast<std::uint64_t>(ys[i])) {
            return false;
        }
    }
    return true;
}

TEST(Threads, ManyThreadsAgreeBitForBitWithOneThread) {
    // 8000 dates over 200 millennia around J2000 with fractions of a day, so that the
    // tables hold different values from one date to the next; the first and last lie where the
    // inclination has no real value.
    constexpr int DATE_COUNT = 8000;
    constexpr int HALF = DATE_COUNT / 2;
    std::vector<double> dates(DATE_COUNT);
    for (int i = 0; i < DATE_COUNT; ++i) {
        dates[i] = mars_orbit::J2000 + (i - HALF) * 9131.2371 + 0.137 * (i % 11);
    }

    std::vector<date_result> alone(DATE_COUNT);
    for (int i = 0; i < DATE_COUNT; ++i) alone[i] = compute(dates[i]);

    // More threads than cores, so that they are also preempted in mid-computation.
    const int thread_count =
        std::clamp(2 * static_cast<int>(std::thread::hardware_concurrency()), 8, 32);
    constexpr int ROUNDS = 3;
    constexpr int BATCH = 7;
    std::vector<int> mismatches(thread_count, 0);
    std::latch start(thread_count);
    std::vector<std::thread> threads;
    threads.reserve(thread_count);
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts at its own place in the list, so that at any moment the
            // threads work on different dates.
            const int offset = t * DATE_COUNT / thread_count;
            for (int round = 0; round < ROUNDS; ++round) {
                for (int n = 0; n < DATE_COUNT; ++n) {
                    const int i = (offset + n) % DATE_COUNT;
                    if (!same_bits(compute(dates[i]), alone[i])) ++mismatches[t];
                }
                // The batch call on groups of BATCH dates, which mixes its widths.
                for (int first = offset % BATCH; first + BATCH <= DATE_COUNT; first += BATCH) {
                    orbital_elements batch[BATCH];
                    mars_orbit::mars_elements_many(batch, std::span(dates).subspan(first, BATCH));
                    for (int n = 0; n < BATCH; ++n) {
                        if (!same_elements(batch[n], alone[first + n].elements)) ++mismatches[t];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int t = 0; t < thread_count; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t << " of " << thread_count;
    }
}

// The sky from a site and the time on Mars at one date, each double field in turn (and
// the mark of ERFA's span as 0 or 1), for a comparison of their bits.
struct sky_result {
    double fields[40];
    std::size_t count;
};

void add_fields(sky_result& r, const mars_orbit::sky_place& p,
                const mars_orbit::topocentric_place& q) {
    mars_orbit::testing::place_fields(r.fields + r.count, p);
    r.count += mars_orbit::testing::place_field_count;
    r.fields[r.count++] = p.earth_outside_span ? 1.0 : 0.0;
    mars_orbit::testing::site_fields(r.fields + r.count, q);
    r.count += mars_orbit::testing::site_field_count;
}

void add_fields(sky_result& r, const mars_orbit::mars_time_record& m) {
    const double values[] = {
        m.solar_longitude,       m.mars_year,         m.mars_sol_date,      m.coordinated_mars_time,
        m.equation_of_time_mars, m.subsolar_latitude, m.subsolar_longitude, m.local_mean_solar_time,
        m.local_true_solar_time};
    for (const double v : values) r.fields[r.count++] = v;
}

bool same_bits(const sky_result& x, const sky_result& y) {
    if (x.count != y.count) return false;
    for (std::size_t i = 0; i < x.count; ++i) {
        if (std::bit_cast<std::uint64_t>(x.fields[i]) !=
            std::bit_cast<std::uint64_t>(y.fields[i])) {
            return false;
        }
    }
    return true;
}

// The sites: both poles, and one between.
constexpr mars_orbit::sky_site SITES[] = {
    {90.0, 0.0, 0.0}, {-90.0, 45.0, 2835.0}, {48.85, 2.35, 35.0}};

// The sky from the site and the time on Mars (at the site's longitude) at the date.
sky_result sky_alone(double jd, const mars_orbit::sky_site& site) {
    sky_result r{};
    mars_orbit::sky_place p;
    mars_orbit::topocentric_place q;
    mars_orbit::mars_sky_from_site(p, q, jd, jd, site);
    add_fields(r, p, q);
    mars_orbit::mars_time_record m;
    mars_orbit::mars_time(m, jd, site.longitude);
    add_fields(r, m);
    return r;
}

TEST(Threads, TheSkyAndTheTimeOnMarsAgreeBitForBitWithOneThread) {
    // Dates over 1900-2100 and far beyond (to 10 000 years, where the sky ends, and past
    // it), one alone each; and a run of half-hourly dates that the calls for many dates
    // cover with the fits of one segment.
    constexpr int DATE_COUNT = 96;
    constexpr int HALF = DATE_COUNT / 2;
    std::vector<double> dates(DATE_COUNT);
    for (int i = 0; i < DATE_COUNT; ++i) {
        dates[i] = mars_orbit::J2000 + (i - HALF) * 77.123457 * (i % 4 == 0 ? 100.0 : 1.0);
    }
    constexpr int DENSE = 120;
    std::vector<double> dense(DENSE);
    for (int i = 0; i < DENSE; ++i) dense[i] = 2460700.0 + i / 48.0;

    std::vector<sky_result> alone;
    for (const mars_orbit::sky_site& site : SITES) {
        for (const double jd : dates) alone.push_back(sky_alone(jd, site));
    }
    // The dense run, through the fits, for each site.
    const auto dense_run = [&](const mars_orbit::sky_site& site) {
        std::vector<mars_orbit::sky_place> p(DENSE);
        std::vector<mars_orbit::topocentric_place> q(DENSE);
        mars_orbit::sky_fit fit{};
        mars_orbit::mars_sky_from_site_many(p, q, dense, dense, site, fit);
        std::vector<sky_result> r(DENSE);
        for (int i = 0; i < DENSE; ++i) add_fields(r[i], p[i], q[i]);
        return r;
    };
    std::vector<std::vector<sky_result>> dense_alone;
    for (const mars_orbit::sky_site& site : SITES) dense_alone.push_back(dense_run(site));

    constexpr int THREAD_COUNT = 8;
    std::vector<int> mismatches(THREAD_COUNT, 0);
    std::latch start(THREAD_COUNT);
    std::vector<std::thread> threads;
    threads.reserve(THREAD_COUNT);
    for (int t = 0; t < THREAD_COUNT; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts at its own place, so that they work on different dates.
            const std::size_t n = alone.size();
            const std::size_t offset = static_cast<std::size_t>(t) * n / THREAD_COUNT;
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = (offset + k) % n;
                const sky_result r = sky_alone(dates[i % DATE_COUNT], SITES[i / DATE_COUNT]);
                if (!same_bits(r, alone[i])) ++mismatches[t];
            }
            for (std::size_t s = 0; s < std::size(SITES); ++s) {
                const std::size_t which = (s + static_cast<std::size_t>(t)) % std::size(SITES);
                const std::vector<sky_result> r = dense_run(SITES[which]);
                for (int i = 0; i < DENSE; ++i) {
                    if (!same_bits(r[i], dense_alone[which][i])) ++mismatches[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREAD_COUNT; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
