// UTC through the real executable: dates on the days whose UTC step was a fraction of a
// second, ranges stepped on the UTC clock across a positive leap second, a negative one
// (from a --leap-seconds file) and the 1960s' steps, instants that do not exist in UTC,
// "now", and the leap-second files that are refused, hang or have expired.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace mars_orbit::testing {
namespace {

const std::string TRY_HELP = "Try 'mars_orbit --help'.\n";
const std::string NEGATIVE = MARS_ORBIT_TEST_DATA "/leap-seconds-negative.list";

int exit_status(const run_result& result) {
    if (!result.finished || !WIFEXITED(result.status)) return -1;
    return WEXITSTATUS(result.status);
}

// A run's standard output, standard error and exit status.
struct outcome {
    std::string output;
    std::string error;
    int status;
};

outcome run(const std::vector<std::string>& arguments) {
    run_options options;
    options.arguments = arguments;
    options.close_input = true;
    options.limit = std::chrono::seconds(30);
    const captured_run r = run_capturing(options);
    return {r.output, r.result.error_output, exit_status(r.result)};
}

// Writes text into a file of the test's scratch directory; returns its path.
std::string scratch_file(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "mars_orbit_utc_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The lines of ERFA's table from 1972 to 2017, in leap-seconds.list form, one per entry.
std::vector<std::string> built_in_lines() {
    // NTP seconds of the first day of each month with a step, TAI - UTC from 10 s up.
    const long long ntp[] = {2272060800, 2287785600, 2303683200, 2335219200, 2366755200, 2398291200,
                             2429913600, 2461449600, 2492985600, 2524521600, 2571782400, 2603318400,
                             2634854400, 2698012800, 2776982400, 2840140800, 2871676800, 2918937600,
                             2950473600, 2982009600, 3029443200, 3076704000, 3124137600, 3345062400,
                             3439756800, 3550089600, 3644697600, 3692217600};
    std::vector<std::string> lines;
    int seconds = 10;
    for (const long long n : ntp) {
        lines.push_back(std::to_string(n) + "\t" + std::to_string(seconds++) + "\n");
    }
    return lines;
}

// The NTP seconds (since 1900-01-01 00:00) of the first day of the month.
long long ntp_of_month(int year, int month) {
    const int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const auto leap_days = [](int y) { return y / 4 - y / 100 + y / 400; };  // to year y
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const long long days = 365LL * (year - 1900) + leap_days(year - 1) - leap_days(1899) +
                           before_month[month - 1] + (leap && month > 2 ? 1 : 0);
    return days * 86400;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

TEST(utc_command_line, dates_on_days_with_a_fractional_step) {
    // 1971-12-31 lasted 86 400.107758 s and 1968-01-31 86 399.9 s: the times typed come
    // back as typed, and their TT is TAI - UTC (the 1960s' rates) + 32.184 s later.
    const outcome r = run({"--scale", "utc", "--format", "csv", "--columns", "date_utc,date_tt",
                           "1971-12-31T23:59:59", "1968-01-31T12:00", "1971-12-31T23:59:60.107",
                           "1964-03-31T23:59:60.05"});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.output,
              "date_utc,date_tt\n"
              "1971-12-31T23:59:59.000,1972-01-01T00:00:41.076\n"
              "1968-01-31T12:00:00.000,1968-01-31T12:00:38.468\n"
              "1971-12-31T23:59:60.107,1972-01-01T00:00:42.183\n"
              "1964-03-31T23:59:60.050,1964-04-01T00:00:35.118\n");
}

TEST(utc_command_line, ranges_step_on_the_utc_clock) {
    // FROM + i STEP read on the UTC clock: the interval that holds a step is that much
    // longer (or shorter), as jd_tt shows; a reading that a negative step removes is no
    // row.
    struct range_case {
        std::vector<std::string> arguments;
        std::string output;
    };
    const std::vector<std::string> csv = {"--scale", "utc",       "--format",
                                          "csv",     "--columns", "date_utc,jd_tt"};
    const auto with = [&csv](std::vector<std::string> more) {
        std::vector<std::string> all = csv;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const range_case cases[] = {
        // A positive leap second: 18:00 to 00:00 is 6 h and 1 s of TT.
        {with({"--from", "2016-12-31T00:00", "--to", "2017-01-01T00:00", "--step", "6h"}),
         "date_utc,jd_tt\n"
         "2016-12-31T00:00:00.000,2457753.500789167\n"
         "2016-12-31T06:00:00.000,2457753.7507891664\n"
         "2016-12-31T12:00:00.000,2457754.000789167\n"
         "2016-12-31T18:00:00.000,2457754.250789167\n"
         "2017-01-01T00:00:00.000,2457754.500800741\n"},
        // By the second across it: 23:59:59 to 00:00:00 is 2 s of TT.
        {with({"--from", "2016-12-31T23:59:59", "--to", "2017-01-01T00:00:01", "--step", "1s"}),
         "date_utc,jd_tt\n"
         "2016-12-31T23:59:59.000,2457754.5007775924\n"
         "2017-01-01T00:00:00.000,2457754.500800741\n"
         "2017-01-01T00:00:01.000,2457754.500812315\n"},
        // A FROM in the leap second is the first row; the next is a step on the clock.
        {with({"--from", "2016-12-31T23:59:60.5", "--to", "2017-01-01T00:00:01", "--step", "1s"}),
         "date_utc,jd_tt\n"
         "2016-12-31T23:59:60.500,2457754.500794954\n"
         "2017-01-01T00:00:01.000,2457754.500812315\n"},
        // A TO in the leap second: the next midnight is after it.
        {with({"--from", "2016-12-31T23:59:59", "--to", "2016-12-31T23:59:60.5", "--step", "1s"}),
         "date_utc,jd_tt\n"
         "2016-12-31T23:59:59.000,2457754.5007775924\n"},
        // Days: every row at 00:00, the leap second inside one of them.
        {with({"--from", "2016-12-30", "--to", "2017-01-02", "--step", "1d"}),
         "date_utc,jd_tt\n"
         "2016-12-30T00:00:00.000,2457752.500789167\n"
         "2016-12-31T00:00:00.000,2457753.500789167\n"
         "2017-01-01T00:00:00.000,2457754.500800741\n"
         "2017-01-02T00:00:00.000,2457755.500800741\n"},
        // 1971-12-31 had 0.107758 s more: 22:00 to 00:00 is 2 h and that of TT.
        {with({"--from", "1971-12-31T20:00", "--to", "1972-01-01T00:00", "--step", "2h"}),
         "date_utc,jd_tt\n"
         "1971-12-31T20:00:00.000,2441317.333820322\n"
         "1971-12-31T22:00:00.000,2441317.417153658\n"
         "1972-01-01T00:00:00.000,2441317.5004882407\n"},
        // 1968-01-31 had 0.1 s less: its 23:59:59.9 and .95 do not exist.
        {with({"--from", "1968-01-31T23:59:59.8", "--to", "1968-02-01", "--step", "0.05s"}),
         "date_utc,jd_tt\n"
         "1968-01-31T23:59:59.800,2439887.500442936\n"
         "1968-01-31T23:59:59.850,2439887.500443515\n"
         "1968-02-01T00:00:00.000,2439887.5004440937\n"},
        // A negative leap second: 2029-12-31 ends at 23:59:59, which is no row.
        {with({"--leap-seconds", NEGATIVE, "--from", "2029-12-31T23:59:57", "--to",
               "2030-01-01T00:00:01", "--step", "1s"}),
         "date_utc,jd_tt\n"
         "2029-12-31T23:59:57.000,2462502.5007660184\n"
         "2029-12-31T23:59:58.000,2462502.5007775924\n"
         "2030-01-01T00:00:00.000,2462502.500789167\n"
         "2030-01-01T00:00:01.000,2462502.500800741\n"},
    };
    for (const range_case& c : cases) {
        const outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.output, c.output) << c.arguments[7] << " to " << c.arguments[9];
    }
}

TEST(utc_command_line, instants_that_utc_does_not_have) {
    struct refusal {
        std::vector<std::string> arguments;
        std::string error;
    };
    const refusal cases[] = {
        {{"--scale", "utc", "1968-01-31T23:59:59.95"},
         "mars_orbit: bad DATE '1968-01-31T23:59:59.95': no such instant in UTC: 1968-01-31 ends "
         "at 23:59:59.9, where UTC skips 0.1 s ahead to the next midnight (TAI - UTC falls by "
         "0.1 s)\n"},
        {{"--scale", "utc", "--leap-seconds", NEGATIVE, "2029-12-31T23:59:59"},
         "mars_orbit: bad DATE '2029-12-31T23:59:59': no such instant in UTC: 2029-12-31 ends at "
         "23:59:59, where UTC skips 1 s ahead to the next midnight (TAI - UTC falls by 1 s)\n"},
        {{"--scale", "utc", "1971-12-31T23:59:60.2"},
         "mars_orbit: bad DATE '1971-12-31T23:59:60.2': no such instant in UTC: 1971-12-31 ends "
         "at 23:59:60.107758 (its last minute has 0.107758 s more, as TAI - UTC grows by "
         "0.107758 s), so the second must be below 60.107758\n"},
        {{"--scale", "utc", "2016-12-30T23:59:60"},
         "mars_orbit: bad DATE '2016-12-30T23:59:60': the second must be below 60 (60 only in "
         "the last minute of a day that ends with a leap second)\n"},
        {{"--scale", "utc", "2017-02-29"},
         "mars_orbit: bad DATE '2017-02-29': no such day in the Gregorian calendar\n"},
    };
    for (const refusal& c : cases) {
        const outcome r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.back();
        EXPECT_EQ(r.error, c.error + TRY_HELP);
    }
    // A UTC Julian date within half a millisecond of the end of a day that a negative leap
    // second shortens is labelled with the next midnight, not with 23:59:59.000.
    const outcome r = run({"--scale", "utc", "--leap-seconds", NEGATIVE, "--format", "csv",
                           "--columns", "date_utc", "2462502.4999999953"});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.output, "date_utc\n2030-01-01T00:00:00.000\n");
}

// The system clock as a Julian date (POSIX time: UTC).
double clock_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return 2440587.5 + (static_cast<double>(now.tv_sec) + 1e-9 * now.tv_nsec) / 86400.0;
}

TEST(utc_command_line, now_in_utc_is_the_clock) {
    // "now" with --scale utc is the clock itself (not its TT, 69 s later); with tt, its TT.
    const double before = clock_now();
    const outcome utc =
        run({"--scale", "utc", "--format", "csv", "--columns", "jd_utc,jd_tt", "now"});
    const outcome tt = run({"--format", "csv", "--columns", "jd_utc,jd_tt", "now"});
    const double after = clock_now();
    for (const outcome& r : {utc, tt}) {
        ASSERT_EQ(r.status, 0) << r.error;
        const std::string header = "jd_utc,jd_tt\n";
        ASSERT_EQ(r.output.rfind(header, 0), 0U) << r.output;
        char* end = nullptr;
        const double jd_utc = std::strtod(r.output.c_str() + header.size(), &end);
        ASSERT_EQ(*end, ',') << r.output;
        const double jd_tt = std::strtod(end + 1, &end);
        ASSERT_EQ(*end, '\n') << r.output;
        EXPECT_GE(jd_utc, before - 1e-3 / 86400.0) << r.output;
        EXPECT_LE(jd_utc, after + 1e-3 / 86400.0) << r.output;
        EXPECT_NEAR((jd_tt - jd_utc) * 86400.0, 69.184, 1e-3) << r.output;
    }
}

TEST(utc_command_line, leap_second_files_that_are_refused) {
    const std::vector<std::string> own = built_in_lines();
    struct file_case {
        const char* name;
        std::string text;
        std::string error;  // after "leap-second file 'PATH'"
    };
    std::vector<std::string> swapped = own;
    std::swap(swapped[14], swapped[15]);
    std::vector<std::string> bad_second = own;
    bad_second[1] = "2287785600\t12\n";
    std::vector<std::string> zero_step = own;
    zero_step.emplace_back("4102444800\t37\n");
    std::vector<std::string> older = own;
    older.pop_back();
    std::vector<std::string> long_table = own;
    // The first of every month from 2017-03 on, TAI - UTC 38 s and 37 s in turn.
    for (int month = 2; long_table.size() < 513; ++month) {
        long_table.push_back(std::to_string(ntp_of_month(2017 + month / 12, month % 12 + 1)) +
                             (long_table.size() % 2 == 0 ? "\t38\n" : "\t37\n"));
    }
    const file_case cases[] = {
        {"partial", "2272060800 10\n",
         ", line 1: (1972-01-01, TAI - UTC = 10 s) the table ends before the built-in one, whose "
         "next entry is: 1972-07-01, TAI - UTC = 11 s"},
        {"older", "# an old file\n" + joined(older),
         ", line 28: (2015-07-01, TAI - UTC = 36 s) the table ends before the built-in one, whose "
         "next entry is: 2017-01-01, TAI - UTC = 37 s"},
        {"swapped", joined(swapped),
         ", line 16: (1988-01-01, TAI - UTC = 24 s) the entry is not dated after the one before "
         "it, on line 15 (1990-01-01, TAI - UTC = 25 s)"},
        {"bad_second", joined(bad_second),
         ", line 2: (1972-07-01, TAI - UTC = 12 s) the entry differs from the built-in table's: "
         "1972-07-01, TAI - UTC = 11 s"},
        {"zero_step", joined(zero_step),
         ", line 29: (2030-01-01, TAI - UTC = 37 s) TAI - UTC does not change by one second from "
         "the entry before it, on line 28 (2017-01-01, TAI - UTC = 37 s)"},
        {"long_table", joined(long_table), ", line 513: more than 512 entries"},
        {"long_line", std::string(600, '#') + "\n",
         ", line 1: the line is longer than 512 characters"},
        {"blank_lines", std::string((1 << 20) + 1, '\n'),
         ": longer than 1048576 bytes, far more than a table of leap seconds"},
        {"two_expiries", "#@ 4417977600\n#@ 4417977600\n" + joined(own),
         ", line 2: a second expiry line ('#@'), after line 1"},
    };
    for (const file_case& c : cases) {
        const std::string path = scratch_file(c.name, c.text);
        const outcome r = run({"--leap-seconds", path, "--scale", "utc", "2020-01-01"});
        EXPECT_EQ(r.status, 2) << c.name;
        std::string expected = "mars_orbit: leap-second file '" + path + "'";
        expected += c.error + "\n" + TRY_HELP;
        EXPECT_EQ(r.error, expected) << c.name;
        EXPECT_EQ(r.output, "") << c.name;
    }
    // A file with no line end is refused as soon as its line passes the limit.
    const outcome zero = run({"--leap-seconds", "/dev/zero", "2020-01-01"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_EQ(zero.error,
              "mars_orbit: leap-second file '/dev/zero', line 1: the line is longer than 512 "
              "characters\n" +
                  TRY_HELP);
}

TEST(utc_command_line, an_expired_file_is_said_once) {
    // Expired on 2020-01-01: a warning for the first row after it that uses UTC, one only.
    const std::string path = scratch_file("expired", "#@\t3786825600\n" + joined(built_in_lines()));
    const std::string warning = "mars_orbit: warning: leap-second file '" + path +
                                "' expired on 2020-01-01: UTC after that may lack a leap second "
                                "announced since\n";
    struct expiry_case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const expiry_case cases[] = {
        {{"--scale", "utc", "2019-12-31", "2025-01-01", "2026-01-01"}, warning},
        {{"--scale", "utc", "2019-12-31"}, ""},
        {{"--columns", "jd_tt,date_utc", "2025-01-01", "2026-01-01"}, warning},
        {{"--columns", "jd_tt,date_tt", "2025-01-01"}, ""},  // no UTC in the row
    };
    for (const expiry_case& c : cases) {
        std::vector<std::string> arguments = {"--leap-seconds", path, "--format", "csv"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const outcome r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.error, c.error) << c.arguments.back();
    }
    // The events, in their text listing as in a table's formats: the perihelion of
    // 2024-05-08 is before the expiry (2020-01-01 here) and that of 2026-03-26 after it.
    const expiry_case events_cases[] = {
        {{"--scale", "utc", "--from", "2024-01-01", "--to", "2027-01-01"}, warning},
        {{"--scale", "utc", "--format", "csv", "--from", "2024-01-01", "--to", "2027-01-01"},
         warning},
        {{"--from", "2024-01-01", "--to", "2027-01-01"}, ""},  // dates in TT, no UTC
    };
    for (const expiry_case& c : events_cases) {
        std::vector<std::string> arguments = {"--leap-seconds", path, "--events", "perihelion"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const outcome r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(r.error, c.error) << c.arguments.front() << " " << c.arguments[1];
    }
}

}  // namespace
}  // namespace mars_orbit::testing
