// Fuzz target for the reader of --leap-seconds files, fed arbitrary text as the file.
//
// Checks, for every input:
//  - read_leap_seconds returns (libFuzzer's -timeout catches one that does not), with a
//    message of one line that names the file when it refuses the text, and then leaves
//    the table in use as it was: the built-in one (the last entry 2017-01-01, TT - UTC
//    69.184 s after it);
//  - a table it accepts keeps the built-in entries and TT - UTC of every date before
//    2017, goes on by steps of one second, each day before a step lasting 86 400 s and
//    that second, and its UTC comes back from TT at each step;
//  - the expiry it gives is NaN or a UTC Julian date from 1960 on;
// and the built-in table is put back after each input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_line.hpp"
#include "mars_orbit/utc.hpp"

namespace {

namespace command_line = mars_orbit::command_line;
namespace text_io = mars_orbit::text_io;
using mars_orbit::utc_status;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "leap_seconds_fuzzer: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// ERFA's table from 1972 on: the steps of one second to 37 s on 2017-01-01.
constexpr int BUILT_IN_COUNT = 28;
constexpr int BUILT_IN_STEPS[BUILT_IN_COUNT][2] = {
    {1972, 1}, {1972, 7}, {1973, 1}, {1974, 1}, {1975, 1}, {1976, 1}, {1977, 1},
    {1978, 1}, {1979, 1}, {1980, 1}, {1981, 7}, {1982, 7}, {1983, 7}, {1985, 7},
    {1988, 1}, {1990, 1}, {1991, 1}, {1992, 7}, {1993, 7}, {1994, 7}, {1996, 1},
    {1997, 7}, {1999, 1}, {2006, 1}, {2009, 1}, {2012, 7}, {2015, 7}, {2017, 1}};

mars_orbit::leap_second_entry built_in[BUILT_IN_COUNT];

// TT - UTC (seconds) at the UTC calendar date, or NaN.
double tt_minus_utc(int year, int month, int day) {
    double jd_utc = 0.0;
    double jd_tt = 0.0;
    if (mars_orbit::utc_julian_date({year, month, day, 0, 0, 0.0}, jd_utc) != utc_status::ok ||
        mars_orbit::tt_from_utc(jd_utc, jd_tt) != utc_status::ok) {
        return std::nan("");
    }
    return (jd_tt - jd_utc) * 86400.0;
}

// Checks the table now in use, entry by entry from 2017 on, up to its last entry.
void check_table_in_use() {
    for (int i = 0; i < BUILT_IN_COUNT; ++i) {
        const double expected = 32.184 + 10.0 + i;
        check(std::fabs(tt_minus_utc(BUILT_IN_STEPS[i][0], BUILT_IN_STEPS[i][1], 1) - expected) <
                  1e-4,
              "a built-in entry changed");
    }
    int last_year = 0;
    int last_month = 0;
    mars_orbit::last_leap_second(last_year, last_month);
    check(last_year * 12 + last_month >= 2017 * 12 + 1, "the table ends before 2017");
    double before = tt_minus_utc(2017, 1, 1);
    for (int year = 2017; year * 12 <= last_year * 12 + last_month && year < 2200; ++year) {
        for (int month = 1; month <= 12; ++month) {
            if (year == 2017 && month == 1) continue;
            const double now = tt_minus_utc(year, month, 1);
            const double step = now - before;
            check(std::fabs(step) < 1e-4 || std::fabs(std::fabs(step) - 1.0) < 1e-4,
                  "TT - UTC changes by other than 0 or 1 s from one month to the next");
            before = now;
            // The last day of the month before lasts 86 400 s and the step.
            const int y = month == 1 ? year - 1 : year;
            const int m = month == 1 ? 12 : month - 1;
            const int last_day = m == 2 ? (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0) ? 29 : 28)
                                 : (m == 4 || m == 6 || m == 9 || m == 11) ? 30
                                                                           : 31;
            double length = 0.0;
            check(mars_orbit::utc_day_length(y, m, last_day, length) == utc_status::ok,
                  "a day before a step has no length");
            // (TT - UTC from two Julian dates is good to 1e-4 s; the step is whole seconds.)
            check(length - 86400.0 == std::round(step), "a day's length is not its step");
            // The instant of the step back and forth.
            double jd_utc = 0.0;
            double jd_tt = 0.0;
            double back = 0.0;
            check(mars_orbit::utc_julian_date({year, month, 1, 0, 0, 0.0}, jd_utc) ==
                          utc_status::ok &&
                      mars_orbit::tt_from_utc(jd_utc, jd_tt) == utc_status::ok &&
                      mars_orbit::utc_from_tt(jd_tt, back) == utc_status::ok,
                  "the instant of a step has no TT or no UTC");
            check(std::fabs(back - jd_utc) < 1e-9, "UTC does not come back from TT");
        }
    }
}

text_io::input_stream file;
text_io::output_stream unused;
char unused_memory[16];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < BUILT_IN_COUNT; ++i) {
            built_in[i] = {BUILT_IN_STEPS[i][0], BUILT_IN_STEPS[i][1], 10.0 + i};
        }
        ready = true;
    }
    text_io::open_input_memory(file, reinterpret_cast<const char*>(data), size);
    text_io::open_output_memory(unused, unused_memory, sizeof unused_memory);
    std::string error;
    double expiry = -1.0;
    const bool accepted = command_line::read_leap_seconds(file, unused, "fuzz", error, expiry);
    if (accepted) {
        check(error.empty(), "a table accepted with a message");
        check(std::isnan(expiry) || expiry >= 2436934.5, "an expiry before 1960");
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos,
              "a refusal without a message of one line");
        check(error.rfind("leap-second file 'fuzz'", 0) == 0, "a refusal that names no file");
        check(expiry == -1.0, "a refused file gave an expiry");
        int year = 0;
        int month = 0;
        mars_orbit::last_leap_second(year, month);
        check(year == 2017 && month == 1, "a refused file changed the table");
    }
    check_table_in_use();
    check(mars_orbit::use_leap_seconds(built_in).reason == nullptr,
          "the built-in table is refused");
    return 0;
}
