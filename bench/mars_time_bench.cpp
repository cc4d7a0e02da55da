// Benchmarks of time on Mars against the position of Mars, one date per iteration:
//
//   mars_position          mars_position: the elements, Kepler's equation, the position
//   solar_longitude        solar_longitude: the elements, Kepler's equation, the pole
//   solar_longitude_many   solar_longitude_many on blocks of dates, timed per date
//   mars_time              mars_time: every quantity of the record, local times included
//
// The dates are spaced evenly over J2000 +- 10 Julian millennia, the span of the other
// benchmarks; mars_orbit_bench prints solar_longitude / mars_position after the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_time_bench.hpp"

namespace {

constexpr std::size_t MARS_DATES = 4096;      // dates cycled through
constexpr double MARS_SPAN_DAYS = 7305000.0;  // 20 Julian millennia
// A step that is no whole number of Mars years or days, so that the dates fall all over
// the orbit and the sol.
constexpr double MARS_STEP_DAYS = MARS_SPAN_DAYS / MARS_DATES + 0.123456789;

const std::vector<double>& mars_dates() {
    static const std::vector<double> all = [] {
        std::vector<double> jd(MARS_DATES);
        for (std::size_t i = 0; i < MARS_DATES; ++i) {
            jd[i] =
                mars_orbit::J2000 - 0.5 * MARS_SPAN_DAYS + MARS_STEP_DAYS * static_cast<double>(i);
        }
        return jd;
    }();
    return all;
}

void bm_mars_position(benchmark::State& state) {
    const std::vector<double>& jd = mars_dates();
    mars_orbit::spherical_position out;
    std::size_t i = 0;
    for (auto _ : state) {
        mars_orbit::mars_position(out, jd[i++ % MARS_DATES]);
        benchmark::DoNotOptimize(out);
    }
}

void bm_solar_longitude(benchmark::State& state) {
    const std::vector<double>& jd = mars_dates();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mars_orbit::solar_longitude(jd[i++ % MARS_DATES]));
}

// One iteration is one call on SOLAR_LONGITUDE_BATCH dates, reported per date.
void bm_solar_longitude_many(benchmark::State& state) {
    const std::vector<double>& jd = mars_dates();
    std::vector<double> out(SOLAR_LONGITUDE_BATCH);
    std::size_t first = 0;
    for (auto _ : state) {
        mars_orbit::solar_longitude_many(out, std::span(jd).subspan(first, SOLAR_LONGITUDE_BATCH));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        first = (first + SOLAR_LONGITUDE_BATCH) % MARS_DATES;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SOLAR_LONGITUDE_BATCH));
}

void bm_mars_time(benchmark::State& state) {
    const std::vector<double>& jd = mars_dates();
    mars_orbit::mars_time_record out;
    std::size_t i = 0;
    for (auto _ : state) {
        mars_orbit::mars_time(out, jd[i++ % MARS_DATES], 137.4);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(bm_mars_position);
BENCHMARK(bm_solar_longitude);
BENCHMARK(bm_solar_longitude_many);
BENCHMARK(bm_mars_time);

}  // namespace
