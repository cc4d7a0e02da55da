// Benchmarks of the Mars theory and of the console path from input bytes to output bytes.
//
//   mars_elements        one date, tables summed by the compile-time expanded evaluator
//   mars_elements_plain  one date, tables summed by the general sum_series loop
//   elements_many        mars_elements_many on blocks of dates, timed per date
//   math_floor           the math-library calls of one date alone, on the same arguments:
//                        12 sin and cos, 3 sqrt, 1 asin, 2 atan2
//   report_format        the ten numbers of one report (as printf's "%.Nf") formatted as
//                        the report formats them
//   report_snprintf      the same ten numbers through snprintf
//   whole_path           run_session on a block of 10,000 dates, from memory into memory
//   (and, in mars_time_bench.cpp, the position of Mars against the solar longitude Ls)
//
// The dates are spread uniformly over J2000 +- 10 Julian millennia. Before timing, the
// program checks the fast path and the batch call against the plain evaluation bit for bit
// on every date it uses; after timing it prints the ratios the program is held to.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console.hpp"
#include "elements_detail.hpp"
#include "fixed_format.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_time_bench.hpp"

namespace {

using mars_orbit::orbital_elements;

constexpr double DAYS_PER_MILLENNIUM = 365250.0;
constexpr double SPAN_MILLENNIA = 10.0;        // dates lie within J2000 +- this
constexpr std::size_t DATE_COUNT = 4096;       // dates cycled through by the one-date benchmarks
constexpr std::size_t BLOCK_DATES = 10000;     // dates of the whole-path block
constexpr std::size_t BATCH_DATES = 256;       // dates of one mars_elements_many call
constexpr std::size_t OUTPUT_ROOM = 8u << 20;  // bytes; one report is under 300

// Julian dates spread uniformly over the span, the same on every run.
std::vector<double> spread_dates(std::size_t count, unsigned seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> offset(-SPAN_MILLENNIA * DAYS_PER_MILLENNIUM,
                                                  SPAN_MILLENNIA * DAYS_PER_MILLENNIUM);
    std::vector<double> dates(count);
    for (double& jd : dates) jd = mars_orbit::J2000 + offset(engine);
    return dates;
}

const std::vector<double>& dates() {
    static const std::vector<double> all = spread_dates(DATE_COUNT, 2000);
    return all;
}

void bm_mars_elements(benchmark::State& state) {
    const std::vector<double>& jd = dates();
    orbital_elements out;
    std::size_t i = 0;
    for (auto _ : state) {
        mars_orbit::mars_elements(out, jd[i++ % DATE_COUNT]);
        benchmark::DoNotOptimize(out);
    }
}

void bm_mars_elements_plain(benchmark::State& state) {
    const std::vector<double>& jd = dates();
    orbital_elements out;
    std::size_t i = 0;
    for (auto _ : state) {
        mars_orbit::detail::mars_elements_plain(out, jd[i++ % DATE_COUNT]);
        benchmark::DoNotOptimize(out);
    }
}

// One iteration is one call on BATCH_DATES dates, reported per date.
void bm_elements_many(benchmark::State& state) {
    const std::vector<double>& jd = dates();
    std::vector<orbital_elements> out(BATCH_DATES);
    std::size_t first = 0;
    for (auto _ : state) {
        mars_orbit::mars_elements_many(out, std::span(jd).subspan(first, BATCH_DATES));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        first = (first + BATCH_DATES) % DATE_COUNT;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * BATCH_DATES));
}

void bm_math_floor(benchmark::State& state) {
    std::vector<mars_orbit::detail::math_arguments> args(DATE_COUNT);
    for (std::size_t i = 0; i < DATE_COUNT; ++i) {
        mars_orbit::detail::math_call_arguments(args[i], dates()[i]);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const mars_orbit::detail::math_arguments& x = args[i++ % DATE_COUNT];
        for (const double angle : x.longitudes) {
            benchmark::DoNotOptimize(std::sin(angle));
            benchmark::DoNotOptimize(std::cos(angle));
        }
        for (const double value : x.sqrt_of) benchmark::DoNotOptimize(std::sqrt(value));
        benchmark::DoNotOptimize(std::asin(x.asin_of));
        for (const auto& yx : x.atan2_of) benchmark::DoNotOptimize(std::atan2(yx[0], yx[1]));
    }
}

// Decimals of the report's numbers: epoch, then the nine element lines.
constexpr int REPORT_DECIMALS[10] = {3, 5, 4, 4, 5, 7, 7, 7, 5, 5};

// The ten numbers of each date's report, in the order of its lines.
std::vector<double> report_values() {
    std::vector<double> values;
    for (const double jd : dates()) {
        orbital_elements el;
        mars_orbit::mars_elements(el, jd);
        const double line[10] = {
            el.epoch,          el.inclination,    el.node,         el.node + el.arg_perihelion,
            el.arg_perihelion, el.semimajor_axis, el.daily_motion, el.eccentricity,
            el.mean_anomaly,   el.mean_longitude};
        values.insert(values.end(), line, line + 10);
    }
    return values;
}

// Keeps the formatted text end from being optimised away.
void keep(char* end) {
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
}

// The ten numbers of one report formatted as the report formats them: the decimals fixed
// at compile time, the numbers of up to eight digits two at a time with the label between.
void bm_report_format(benchmark::State& state) {
    namespace text_io = mars_orbit::text_io;
    const std::vector<double> values = report_values();
    char text[2 * text_io::format_fixed_size(10) + 32];
    constexpr char label[] = "\nNode           ";
    std::size_t i = 0;
    for (auto _ : state) {
        const double* line = &values[10 * (i++ % DATE_COUNT)];
        // The decimals of REPORT_DECIMALS.
        keep(text_io::format_fixed<3>(text, line[0]));
        keep(text_io::format_fixed_pair<5, 4>(text, line[1], label, line[2]));
        keep(text_io::format_fixed_pair<4, 5>(text, line[3], label, line[4]));
        keep(text_io::format_fixed_pair<7, 7>(text, line[5], label, line[6]));
        keep(text_io::format_fixed_pair<7, 5>(text, line[7], label, line[8]));
        keep(text_io::format_fixed<5>(text, line[9]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 10));
}

// The same ten numbers through snprintf, the definition the formatter follows.
void bm_report_snprintf(benchmark::State& state) {
    const std::vector<double> values = report_values();
    char text[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const double* line = &values[10 * (i++ % DATE_COUNT)];
        for (int n = 0; n < 10; ++n) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
            benchmark::DoNotOptimize(
                std::snprintf(text, sizeof text, "%.*f", REPORT_DECIMALS[n], line[n]));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 10));
}

// Numbers checked against snprintf before timing: of the report's kinds with its decimals,
// and any finite double with 0 to 12 decimals.
constexpr std::size_t FORMAT_CHECK_COUNT = 12000000;

// Counts the numbers on which format_fixed and snprintf("%.*f") differ, printing the first.
std::size_t format_mismatches() {
    std::mt19937_64 engine(1969);
    std::uniform_real_distribution<double> date(mars_orbit::J2000 - 4e6, mars_orbit::J2000 + 4e6);
    std::uniform_int_distribution<std::int64_t> typed_date(-400000000000, 400000000000);
    std::uniform_real_distribution<double> angle(0.0, 720.0);
    std::uniform_real_distribution<double> near_one(0.0, 2.0);
    std::uniform_int_distribution<std::uint64_t> pattern;
    std::uniform_int_distribution<int> any_decimals(0, 12);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < FORMAT_CHECK_COUNT; ++i) {
        double x = 0.0;
        int decimals = 0;
        switch (i % 6) {
            case 0:
                x = date(engine), decimals = 3;
                break;
            case 1:
                x = mars_orbit::J2000 + static_cast<double>(typed_date(engine)) / 1e5, decimals = 3;
                break;
            case 2:
                x = angle(engine), decimals = 4;
                break;
            case 3:
                x = angle(engine), decimals = 5;
                break;
            case 4:
                x = near_one(engine), decimals = 7;
                break;
            default:
                x = std::bit_cast<double>(pattern(engine));
                // NaN is "nan" here and "-nan" for printf when negative: see the tests.
                if (!std::isfinite(x)) x = 0.5;
                if (std::fabs(x) > 1e30) x = std::ldexp(x, -200);
                decimals = any_decimals(engine);
                break;
        }
        if (i % 2 == 1) x = -x;
        char got[mars_orbit::text_io::format_fixed_size(12)];
        const char* const end = mars_orbit::text_io::format_fixed(got, x, decimals);
        char wanted[400];
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
        const int n = std::snprintf(wanted, sizeof wanted, "%.*f", decimals, x);
        const auto length = static_cast<std::size_t>(end - got);
        if (n < 0 || length != static_cast<std::size_t>(n) ||
            std::memcmp(got, wanted, length) != 0) {
            if (++mismatches == 1) {
                std::printf("format_fixed(%a, %d) gives %.*s, snprintf %s\n", x, decimals,
                            static_cast<int>(length), got, wanted);
            }
        }
    }
    return mismatches;
}

// A block of dates as a file of them would hold them, one per line with five decimals.
std::string date_lines(std::size_t count) {
    std::string text;
    const std::vector<double> jd = spread_dates(count, 2026);
    for (const double date : jd) {
        char line[40];
        const int n = std::snprintf(line, sizeof line, "%.5f\n", date);
        text.append(line, static_cast<std::size_t>(n));
    }
    return text;
}

void bm_whole_path(benchmark::State& state) {
    namespace console = mars_orbit::console;
    namespace text_io = mars_orbit::text_io;
    const std::string input = date_lines(BLOCK_DATES);
    const auto output = std::make_unique<char[]>(OUTPUT_ROOM);
    const auto in = std::make_unique<text_io::input_stream>();
    const auto out = std::make_unique<text_io::output_stream>();
    for (auto _ : state) {
        text_io::open_input_memory(*in, input.data(), input.size());
        text_io::open_output_memory(*out, output.get(), OUTPUT_ROOM);
        if (!console::run_session(*in, *out)) {
            state.SkipWithError("the output did not fit in memory");
            break;
        }
        benchmark::DoNotOptimize(output.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * BLOCK_DATES));
}

BENCHMARK(bm_mars_elements);
BENCHMARK(bm_mars_elements_plain);
BENCHMARK(bm_elements_many);
BENCHMARK(bm_math_floor);
BENCHMARK(bm_report_format);
BENCHMARK(bm_report_snprintf);
BENCHMARK(bm_whole_path)->Unit(benchmark::kMillisecond);

// True when x and y are the same bytes: ten doubles, no padding. Bit for bit is the point.
bool same_bytes(const orbital_elements& x, const orbital_elements& y) {
    static_assert(sizeof(orbital_elements) == 10 * sizeof(double));
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison,cert-exp42-c,cert-flp37-c)
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Counts the dates of the benchmarks on which mars_elements or the batch call (through
// the dispatcher and at each width the processor runs) and the plain evaluation differ in
// any bit of any field.
std::size_t fast_path_mismatches() {
    namespace detail = mars_orbit::detail;
    const std::vector<double>& jd = dates();
    std::vector<orbital_elements> many(DATE_COUNT);
    std::vector<orbital_elements> lanes2(DATE_COUNT);
    std::vector<orbital_elements> lanes4(DATE_COUNT);
    mars_orbit::mars_elements_many(many, jd);
    detail::mars_elements_lanes2(lanes2, jd);
    if (detail::lanes4_available()) {
        detail::mars_elements_lanes4(lanes4, jd);
    } else {
        lanes4 = lanes2;
    }
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < DATE_COUNT; ++i) {
        orbital_elements fast;
        orbital_elements plain;
        mars_orbit::mars_elements(fast, jd[i]);
        detail::mars_elements_plain(plain, jd[i]);
        if (!same_bytes(fast, plain) || !same_bytes(many[i], plain) ||
            !same_bytes(lanes2[i], plain) || !same_bytes(lanes4[i], plain)) {
            ++mismatches;
        }
    }
    return mismatches;
}

// The console table as usual, keeping for each benchmark its fastest CPU time per
// iteration (seconds) over the repetitions (or their median), for the ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With --benchmark_report_aggregates_only only the aggregates come here: then
            // the median stands for the repetitions.
            const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (!usable || run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string name = run.run_name.str();
            const auto found = fastest.find(name);
            if (found == fastest.end() || seconds < found->second) fastest[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Returns the fastest time per iteration (ns) of the benchmark name, or NaN if it
    // did not run.
    double nanoseconds(const std::string& name) const {
        const auto found = fastest.find(name);
        return found == fastest.end() ? std::numeric_limits<double>::quiet_NaN()
                                      : found->second * 1e9;
    }

  private:
    std::map<std::string, double> fastest;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mismatches = fast_path_mismatches();
    std::printf(
        "fast path and batch call (%s) against the plain evaluation: %zu of %zu dates differ\n",
        mars_orbit::detail::lanes4_available() ? "4 and 2 dates at a time" : "2 dates at a time",
        mismatches, DATE_COUNT);
    const std::size_t format_differences = format_mismatches();
    std::printf("format_fixed against snprintf: %zu of %zu numbers differ\n", format_differences,
                FORMAT_CHECK_COUNT);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double elements = reporter.nanoseconds("bm_mars_elements");
    const double floor = reporter.nanoseconds("bm_math_floor");
    const double many = reporter.nanoseconds("bm_elements_many") / BATCH_DATES;
    const double formatting = reporter.nanoseconds("bm_report_format");
    const double whole = reporter.nanoseconds("bm_whole_path") / BLOCK_DATES;
    std::printf(
        "\nmars_elements / math floor:                  %.2f  (%.1f ns / %.1f ns, target <= 4)\n",
        elements / floor, elements, floor);
    std::printf(
        "mars_elements_many per date / math floor:    %.2f  (%.1f ns / %.1f ns, target <= 1.7 with "
        "AVX2)\n",
        many / floor, many, floor);
    std::printf(
        "whole path per date / math floor:            %.2f  (%.1f ns / %.1f ns, target <= 2.5)\n",
        whole / floor, whole, floor);
    std::printf(
        "whole path per date / (elements + format):   %.2f  (%.1f ns / %.1f ns, target <= 1.3)\n",
        whole / (elements + formatting), whole, elements + formatting);
    std::printf("format_fixed per number:                     %.1f ns (target <= 15)\n",
                formatting / 10);
    // Time on Mars (mars_time_bench.cpp).
    const double position = reporter.nanoseconds("bm_mars_position");
    const double ls = reporter.nanoseconds("bm_solar_longitude");
    const double ls_many = reporter.nanoseconds("bm_solar_longitude_many") / SOLAR_LONGITUDE_BATCH;
    std::printf(
        "solar_longitude / mars_position:             %.2f  (%.1f ns / %.1f ns, target <= 1.5)\n",
        ls / position, ls, position);
    std::printf("solar_longitude_many per date / mars_position: %.2f  (%.1f ns / %.1f ns)\n",
                ls_many / position, ls_many, position);
    return mismatches == 0 && format_differences == 0 ? 0 : 1;
}
