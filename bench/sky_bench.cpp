// The cost of Mars's place in the sky: one date by the direct chain (mars_sky), and tables
// of dates by mars_sky_many with its fits, fits included; and the search for events over
// the years 1000 to 3000, every kind and each family of kinds alone. Before timing, the tables are
// checked against the direct chain date by date (1 mas, 1 m); any date beyond that ends
// the program with status 1.
#include <benchmark/benchmark.h>
#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "mars_orbit/events.hpp"
#include "mars_orbit/sky.hpp"

namespace {

using mars_orbit::sky_fit;
using mars_orbit::sky_place;

constexpr double START = 2460676.5;  // 2025-01-01

// The dates from START by step (days), count of them.
std::vector<double> dates_by(double step, std::size_t count) {
    std::vector<double> dates(count);
    for (std::size_t i = 0; i < count; ++i) dates[i] = START + step * static_cast<double>(i);
    return dates;
}

void bm_sky_one_date(benchmark::State& state) {
    double t = START;
    for (auto _ : state) {
        sky_place place;
        mars_orbit::mars_sky(place, t);
        benchmark::DoNotOptimize(place);
        t += 0.37;
    }
}

// A table of state.range(1) dates state.range(0) minutes apart, from an empty fit: the
// time of one iteration divided by the dates is the cost of a date.
void bm_sky_table(benchmark::State& state) {
    const auto minutes = static_cast<double>(state.range(0));
    const auto count = static_cast<std::size_t>(state.range(1));
    const std::vector<double> dates = dates_by(minutes / 1440.0, count);
    std::vector<sky_place> places(count);
    for (auto _ : state) {
        sky_fit fit{};
        mars_orbit::mars_sky_many(places, dates, fit);
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["per_date_us"] = benchmark::Counter(
        static_cast<double>(count) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 3650 dates drawn uniformly over 1000-3000, unsorted: the linear congruential sequence of
// bench/astronomy_engine_sky.mjs, so that the two time the same dates.
void bm_sky_scattered(benchmark::State& state) {
    std::vector<double> dates(3650);
    double seed = 12345.0;
    for (double& date : dates) {
        seed = std::fmod(seed * 1103515245.0 + 12345.0, 2147483648.0);
        date = 2086302.5 + seed / 2147483648.0 * 730485.0;
    }
    std::vector<sky_place> places(dates.size());
    for (auto _ : state) {
        sky_fit fit{};
        mars_orbit::mars_sky_many(places, dates, fit);
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["per_date_us"] = benchmark::Counter(
        static_cast<double>(dates.size()) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(bm_sky_one_date)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_sky_scattered)->Unit(benchmark::kMillisecond);
// 1 minute over 10 days, 10 minutes over 70 days, 1 hour over a year, 1 day over 10 years.
BENCHMARK(bm_sky_table)
    ->Args({1, 14400})
    ->Args({10, 10080})
    ->Args({60, 8760})
    ->Args({1440, 3650})
    ->Unit(benchmark::kMillisecond);

// The events of the kinds in state.range(0) (a set of event_bit) over the years 1000 to
// 3000; the count of events found is reported.
void bm_events_two_millennia(benchmark::State& state) {
    const auto kinds = static_cast<mars_orbit::event_set>(state.range(0));
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        const auto status = mars_orbit::find_events(
            2086302.5, 2816787.5, kinds,
            [](void* context, const mars_orbit::mars_event&) {
                ++*static_cast<std::size_t*>(context);
                return true;
            },
            &count);
        benchmark::DoNotOptimize(status);
    }
    state.counters["events"] = static_cast<double>(count);
}

// The kinds of one quantity of the search, as a set.
constexpr long kinds_of(std::initializer_list<mars_orbit::event_kind> kinds) {
    mars_orbit::event_set set = 0;
    for (const auto k : kinds) set |= mars_orbit::event_bit(k);
    return static_cast<long>(set);
}

using mars_orbit::event_kind;
BENCHMARK(bm_events_two_millennia)
    ->Arg(static_cast<long>(mars_orbit::all_events))
    ->Arg(kinds_of({event_kind::perihelion, event_kind::aphelion}))
    ->Arg(kinds_of({event_kind::ascending_node, event_kind::descending_node}))
    ->Arg(kinds_of({event_kind::northern_spring_equinox, event_kind::northern_summer_solstice,
                    event_kind::northern_autumn_equinox, event_kind::northern_winter_solstice}))
    ->Arg(kinds_of({event_kind::opposition, event_kind::conjunction, event_kind::quadrature_east,
                    event_kind::quadrature_west}))
    ->Arg(kinds_of({event_kind::closest_approach}))
    ->Arg(kinds_of({event_kind::retrograde_begins, event_kind::retrograde_ends}))
    ->Arg(kinds_of({event_kind::moon_conjunction}))
    ->Unit(benchmark::kMillisecond);

// The events of a site (Paris) of the kinds in state.range(1) over state.range(0) days
// from 2025-01-01; the count of events found is reported.
void bm_rise_set(benchmark::State& state) {
    const auto days = static_cast<double>(state.range(0));
    const auto kinds = static_cast<mars_orbit::event_set>(state.range(1));
    const mars_orbit::sky_site paris{48.85, 2.35, 35.0};
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        const auto status = mars_orbit::find_site_events(
            2460676.5, 2460676.5 + days, kinds, paris, 0.0, mars_orbit::time_scale::tt,
            mars_orbit::event_options{},
            [](void* context, const mars_orbit::mars_event&) {
                ++*static_cast<std::size_t*>(context);
                return true;
            },
            &count);
        benchmark::DoNotOptimize(status);
    }
    state.counters["events"] = static_cast<double>(count);
}

BENCHMARK(bm_rise_set)
    ->Args({365, kinds_of({event_kind::rise, event_kind::transit, event_kind::set})})
    ->Args({36525, kinds_of({event_kind::rise, event_kind::transit, event_kind::set})})
    ->Args({365, static_cast<long>(mars_orbit::site_event_kinds)})
    ->Unit(benchmark::kMillisecond);

// Returns the number of dates of the table whose places are more than 1 mas or 1 m from
// the direct chain's.
int check_against_direct(double step, std::size_t count) {
    const std::vector<double> dates = dates_by(step, count);
    std::vector<sky_place> places(count);
    sky_fit fit{};
    mars_orbit::mars_sky_many(places, dates, fit);
    int bad = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sky_place direct;
        mars_orbit::mars_sky(direct, dates[i]);
        const double angle =
            std::fmax(eraSeps(places[i].ra * ERFA_DD2R, places[i].dec * ERFA_DD2R,
                              direct.ra * ERFA_DD2R, direct.dec * ERFA_DD2R),
                      eraSeps(places[i].ra_apparent * ERFA_DD2R, places[i].dec_apparent * ERFA_DD2R,
                              direct.ra_apparent * ERFA_DD2R, direct.dec_apparent * ERFA_DD2R));
        if (angle * ERFA_DR2AS > 1e-3 ||
            std::fabs(places[i].delta - direct.delta) * ERFA_DAU > 1.0) {
            ++bad;
        }
    }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    const int bad = check_against_direct(1.0 / 24.0, 2000) + check_against_direct(0.01, 3000);
    std::printf("tables against the direct chain: %d of 5000 dates beyond 1 mas or 1 m\n", bad);
    if (bad != 0) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
