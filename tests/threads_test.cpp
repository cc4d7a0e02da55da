// Many threads computing elements and positions at once, one date at a time and in
// batches, give bit for bit what one thread gives alone. The working tables and sums of a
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

#include "mars_orbit/positions.hpp"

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

}  // namespace
