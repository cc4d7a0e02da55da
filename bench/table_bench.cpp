// The cost of the command line's rows: write_rows over a table of dates in each time
// scale, for columns that show no UT (jd_tt and eccentricity) and for the same with UT
// (jd_ut and delta_t besides), written as CSV to /dev/null. A row in UT or UTC that shows
// no UT costs its scale's conversion to TT alone; UT from TT (several evaluations of
// delta T) only where a column shows it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "command_line.hpp"

namespace {

namespace cl = mars_orbit::command_line;

constexpr double START = 2451544.5;   // 2000-01-01
constexpr std::size_t ROWS = 100000;  // a tenth of a day apart: 27 years

// The output, kept open for every benchmark (static: its block is 64 KiB).
cl::output_stream null_output;

// The table of CSV rows of the columns named, in the scale.
cl::table_format table_of(mars_orbit::time_scale scale, bool with_ut) {
    cl::table_format table = cl::default_table_format();
    table.format = cl::output_format::csv;
    table.scale = scale;
    table.columns_used = 0;
    table.columns[table.columns_used++] = cl::column_named("jd_tt");
    table.columns[table.columns_used++] = cl::column_named("eccentricity");
    if (with_ut) {
        table.columns[table.columns_used++] = cl::column_named("jd_ut");
        table.columns[table.columns_used++] = cl::column_named("delta_t");
    }
    return table;
}

// state.range(0): the scale (0 tt, 1 ut, 2 utc); state.range(1): whether UT is shown.
void bm_write_rows(benchmark::State& state) {
    const auto scale = static_cast<mars_orbit::time_scale>(state.range(0));
    const cl::table_format table = table_of(scale, state.range(1) != 0);
    std::vector<double> dates(ROWS);
    for (std::size_t i = 0; i < ROWS; ++i) dates[i] = START + 0.1 * static_cast<double>(i);
    for (auto _ : state) {
        cl::write_rows(null_output, table, dates);
        mars_orbit::text_io::flush_output(null_output);
    }
    state.counters["per_row_ns"] = benchmark::Counter(
        static_cast<double>(ROWS) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(bm_write_rows)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"scale", "ut"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("/dev/null");
        return 1;
    }
    mars_orbit::text_io::open_output(null_output, fd);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    close(fd);
    return 0;
}
