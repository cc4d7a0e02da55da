// The cost of the observer library beside the place: Mars's physical ephemeris and its
// constellation for the dates of a table, from places (mars_sky_many) already computed, as
// the rows compute them; and the rates of one
// date (two places and two positions of the theory). The places themselves are timed by
// mars_orbit_sky_bench.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "mars_orbit/observer.hpp"
#include "mars_orbit/sky.hpp"

namespace {

constexpr double START = 2460676.5;  // 2025-01-01

// The physical ephemeris and constellation of state.range(1) dates state.range(0) minutes
// apart: the time of one iteration divided by the dates is the cost of a date.
void bm_physical_and_constellation(benchmark::State& state) {
    const auto minutes = static_cast<double>(state.range(0));
    const auto count = static_cast<std::size_t>(state.range(1));
    std::vector<double> dates(count);
    for (std::size_t i = 0; i < count; ++i) {
        dates[i] = START + minutes / 1440.0 * static_cast<double>(i);
    }
    std::vector<mars_orbit::sky_place> places(count);
    mars_orbit::sky_fit fit{};
    mars_orbit::mars_sky_many(places, dates, fit);
    std::vector<mars_orbit::physical_ephemeris> out(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            mars_orbit::mars_physical_from_place(out[i], places[i], dates[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["per_date_us"] = benchmark::Counter(
        static_cast<double>(count) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The rates of one date, without a fit.
void bm_rates_one_date(benchmark::State& state) {
    static const mars_orbit::sky_fit no_fit{};
    double t = START;
    for (auto _ : state) {
        mars_orbit::sky_rates rates{};
        mars_orbit::mars_rates(rates, t, no_fit);
        benchmark::DoNotOptimize(rates);
        t += 0.37;
    }
}

// 1 minute over 10 days, 1 day over 10 years.
BENCHMARK(bm_physical_and_constellation)->Args({1, 14400})->Args({1440, 3650});
BENCHMARK(bm_rates_one_date)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
