// Time on Mars from the command line: the real executable's rows against the library's
// own calls, its exact bytes, and the errors of --mars-longitude.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/time_scales.hpp"

namespace mars_orbit::testing {
namespace {

// Ends each message that reports_each_error expects on standard error, so the table there holds
// just the first line of each message.
const std::string TRY_HELP = "Try 'mars_orbit --help'.\n";
// The order matters: rows_are_the_librarys_record compares the fields of a row by position with
// its own list of record members, and writes_these_bytes spells out rows in this order. A column
// added or moved here must be changed in both.
const std::string MARS_COLUMNS =
    "solar_longitude,mars_year,mars_sol_date,coordinated_mars_time,subsolar_latitude,"
    "subsolar_longitude,equation_of_time_mars,local_mean_solar_time,local_true_solar_time";

// The exit status of a run that finished by itself, or -1.
int exit_status(const run_result& result) {
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first. A run ended
    // by a signal gives -1, which matches neither the 0 nor the 2 that the tests expect.
    if (!result.finished || !WIFEXITED(result.status)) return -1;
    return WEXITSTATUS(result.status);
}

// The numbers of a CSV line (an empty field is NaN).
std::vector<double> csv_numbers(const std::string& line) {
    std::vector<double> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // At the last field comma is npos; the count is then larger than what is left, and substr
        // stops at the end of the line.
        const std::string field = line.substr(start, comma - start);
        // strtod would turn an empty field into 0, a plausible value; NaN keeps it apart from a
        // printed zero.
        numbers.push_back(field.empty() ? std::numeric_limits<double>::quiet_NaN()
                                        : std::strtod(field.c_str(), nullptr));
        // The test for the end comes after the push, so a trailing comma still yields its empty
        // field: "1," gives 1 and NaN, and an empty line gives one NaN.
        if (comma == std::string::npos) return numbers;
        start = comma + 1;
    }
}

// Each row's values are the library's, to the bit: the same call, written in the shortest
// form that reads back as the same double.
TEST(mars_time_command_line, rows_are_the_librarys_record) {
    for (const char* scale : {"tt", "ut"}) {
        const captured_run run = run_with_input(
            {"--format", "csv", "--scale", scale, "--mars-longitude", "-137.25", "--columns",
             "jd_tt," + MARS_COLUMNS, "2451545", "2025-03-01T06:30", "-1000000.5"},
            "");
        ASSERT_EQ(exit_status(run.result), 0) << run.result.error_output;
        // at stays on the newline that ends the line last read. The loop below is done when
        // nothing follows that newline.
        std::size_t at = run.output.find('\n');
        ASSERT_EQ(run.output.substr(0, at), "jd_tt," + MARS_COLUMNS);
        int rows = 0;
        while (at + 1 < run.output.size()) {
            const std::size_t end = run.output.find('\n', at + 1);
            const std::vector<double> got = csv_numbers(run.output.substr(at + 1, end - at - 1));
            at = end;
            // One jd_tt and the nine Mars columns. This must stop the test before got[i + 1] reads
            // up to index 9.
            ASSERT_EQ(got.size(), 10U);
            mars_time_record want;
            // The library is given the jd_tt that the row itself printed, so the same comparison
            // serves both scales without converting the date here. The longitude must be the one
            // on the command line above.
            mars_time(want, got[0], -137.25);
            const double fields[] = {want.solar_longitude,       want.mars_year,
                                     want.mars_sol_date,         want.coordinated_mars_time,
                                     want.subsolar_latitude,     want.subsolar_longitude,
                                     want.equation_of_time_mars, want.local_mean_solar_time,
                                     want.local_true_solar_time};
            for (std::size_t i = 0; i < std::size(fields); ++i) {
                // Exact equality, with no tolerance. An empty field, read as NaN, equals nothing
                // and so fails here.
                EXPECT_EQ(got[i + 1], fields[i]) << scale << " row " << rows << " field " << i;
            }
            ++rows;
        }
        // One row for each of the three dates; without this count, output holding just the header
        // would pass.
        EXPECT_EQ(rows, 3) << run.output;
    }
}

TEST(mars_time_command_line, writes_these_bytes) {
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } runs[] = {
        {{"--format", "csv", "--mars-longitude", "137.4", "--columns", "date_tt," + MARS_COLUMNS,
          "2451549.50074287"},
         "date_tt," + MARS_COLUMNS +
             "\n2000-01-06T00:01:04.184,277.18848375932726,24,44795.9997604036,"
             "23.994249686482362,-24.980106597194755,185.26218003831266,-5.175925335548091,"
             "9.154249686482359,8.80918799744582\n"},
        // A date without a position, in both forms; a Mars Year beyond those counted.
        {{"--format", "json", "--mars-longitude", "0", "--columns", MARS_COLUMNS, "1e400"},
         "{\"solar_longitude\":null,\"mars_year\":null,\"mars_sol_date\":null,"
         "\"coordinated_mars_time\":null,\"subsolar_latitude\":null,\"subsolar_longitude\":null,"
         "\"equation_of_time_mars\":null,\"local_mean_solar_time\":null,"
         "\"local_true_solar_time\":null}\n"},
        {{"--format", "csv", "--columns", "mars_year,mars_sol_date", "-1e7", "1e300"},
         "mars_year,mars_sol_date\n,-12073603.529327158\n,9.732442960905844e+299\n"},
        // The ends of the longitudes: a whole turn either way is the same clock.
        {{"--format", "csv", "--mars-longitude", "-360", "--columns",
          "coordinated_mars_time,local_mean_solar_time", "2451545"},
         "coordinated_mars_time,local_mean_solar_time\n14.866513854882214,14.866513854882214\n"},
        {{"--format", "csv", "--mars-longitude=360", "--columns",
          "coordinated_mars_time,local_mean_solar_time", "2451545"},
         "coordinated_mars_time,local_mean_solar_time\n14.866513854882214,14.866513854882214\n"},
    };
    for (const auto& r : runs) {
        const captured_run run = run_with_input(r.arguments, "");
        EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
        // The last argument is a date that differs between the first three runs, so it serves as
        // the label of a failure.
        EXPECT_EQ(run.output, r.output) << r.arguments.back();
        // Even a date that yields only nulls or empty fields is a success: status 0 and nothing on
        // standard error.
        EXPECT_EQ(run.result.error_output, "");
    }
}

// A clock on Mars never reads 24 h in any format. csv and json keep every digit: 23.99...
// below a whole sol, and 0 where the hours before their reduction to one sol are a tiny
// negative amount (the last longitude before LMST wraps at that date, where 24 less it
// would be 24.0). The table rounds to its six decimals: a clock that rounds to 24 reads
// 0.000000, and the Mars Sol Date, which rounds to the next sol, agrees.
TEST(mars_time_command_line, a_clock_never_reads_24) {
    const std::vector<std::string> sol_end = {
        "--mars-longitude", "0", "--columns",
        "jd_tt,mars_sol_date,coordinated_mars_time,local_mean_solar_time", "2458951.547966298"};
    const std::vector<std::string> wrap = {"--mars-longitude", "-0.359999283682555", "--columns",
                                           "local_mean_solar_time", "2458951.548993789"};
    const struct {
        std::string format;
        const std::vector<std::string>* arguments;
        std::string output;
    } runs[] = {
        {"csv", &sol_end,
         "jd_tt,mars_sol_date,coordinated_mars_time,local_mean_solar_time\n"
         "2458951.547966298,51999.99999999831,23.999999959487468,23.999999959487468\n"},
        {"json", &sol_end,
         "{\"jd_tt\":2458951.547966298,\"mars_sol_date\":51999.99999999831,"
         "\"coordinated_mars_time\":23.999999959487468,"
         "\"local_mean_solar_time\":23.999999959487468}\n"},
        {"table", &sol_end,
         "          jd_tt    mars_sol_date  coordinated_mars_time  local_mean_solar_time\n"
         "            day              sol               hh:mm:ss               hh:mm:ss\n"
         " 2458951.547966     52000.000000               00:00:00               00:00:00\n"},
        {"csv", &wrap, "local_mean_solar_time\n0\n"},
        {"json", &wrap, "{\"local_mean_solar_time\":0}\n"},
        {"table", &wrap, "local_mean_solar_time\n             hh:mm:ss\n             00:00:00\n"},
    };
    for (const auto& r : runs) {
        std::vector<std::string> arguments = {"--format", r.format};
        arguments.insert(arguments.end(), r.arguments->begin(), r.arguments->end());
        const captured_run run = run_with_input(arguments, "");
        EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
        EXPECT_EQ(run.output, r.output) << r.format;
    }
}

// --columns all is every column with --mars-longitude (but the sols of a mission, which
// need --sol-epoch too, and the Sun at a site on Mars), and every column but the two local
// solar times and the local Mars Sol Date without it.
TEST(mars_time_command_line, all_has_the_local_times_with_a_longitude) {
    const captured_run without = run_with_input({"--format", "csv", "--columns", "all", "1"}, "");
    const captured_run with =
        run_with_input({"--format", "csv", "--columns", "all", "--mars-longitude", "10", "1"}, "");
    ASSERT_EQ(exit_status(without.result), 0) << without.result.error_output;
    ASSERT_EQ(exit_status(with.result), 0) << with.result.error_output;
    const std::string header_without = without.output.substr(0, without.output.find('\n'));
    const std::string header_with = with.output.substr(0, with.output.find('\n'));
    // The two local times and the local MSD, and nothing else, come in after the equation
    // of time.
    const std::string before = ",equation_of_time_mars";
    const std::size_t at = header_without.find(before);
    ASSERT_NE(at, std::string::npos) << header_without;
    std::string expected = header_without;
    expected.insert(at + before.size(),
                    ",local_mean_solar_time,local_true_solar_time,local_mars_sol_date");
    EXPECT_EQ(header_with, expected);
}

TEST(mars_time_command_line, reports_each_error) {
    const std::string bad_value =
        ": expected a planetocentric longitude in degrees, -360 to 360, east, or with the suffix E "
        "or W\n";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--format", "csv", "--columns", "jd_tt,local_mean_solar_time", "1"},
         "mars_orbit: column 'local_mean_solar_time' needs --mars-longitude LON\n"},
        {{"--format", "json", "--columns", "local_true_solar_time", "1"},
         "mars_orbit: column 'local_true_solar_time' needs --mars-longitude LON\n"},
        {{"--format", "csv", "--mars-longitude", "360.5", "--columns", "jd_tt", "1"},
         "mars_orbit: bad value '360.5' for --mars-longitude" + bad_value},
        {{"--format", "csv", "--mars-longitude", "-400", "1"},
         "mars_orbit: bad value '-400' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "1e400", "1"},
         "mars_orbit: bad value '1e400' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "nan", "1"},
         "mars_orbit: bad value 'nan' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "12N", "1"},
         "mars_orbit: bad value '12N' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "12e", "1"},
         "mars_orbit: bad value '12e' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "E", "1"},
         "mars_orbit: bad value 'E' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "12WE", "1"},
         "mars_orbit: bad value '12WE' for --mars-longitude" + bad_value},
        {{"--mars-longitude", "400W", "1"},
         "mars_orbit: bad value '400W' for --mars-longitude" + bad_value},
        // The sols of a mission and the Sun at a site on Mars, and what they need.
        {{"--format", "csv", "--columns", "local_sol", "1"},
         "mars_orbit: column 'local_sol' needs --mars-longitude LON\n"},
        {{"--format", "csv", "--mars-longitude", "1", "--columns", "local_sol", "1"},
         "mars_orbit: column 'local_sol' needs --sol-epoch DATE\n"},
        {{"--format", "csv", "--columns", "solar_azimuth_mars", "1"},
         "mars_orbit: column 'solar_azimuth_mars' needs --mars-site LAT,LON\n"},
        {{"--mars-longitude", "1", "--sol-epoch", "2012-13-01", "1"},
         "mars_orbit: bad DATE '2012-13-01' for --sol-epoch: the month must be 01 to 12\n"},
        {{"--mars-site", "0,0", "--mars-longitude", "1", "1"},
         "mars_orbit: --mars-site gives the longitude on Mars: give --mars-longitude without it\n"},
        {{"--mars-site", "18.4g", "1"},
         "mars_orbit: bad value '18.4g' for --mars-site: expected LAT,LON: a latitude in degrees, "
         "-90 to 90, planetocentric or planetographic with the suffix g, and a longitude as "
         "--mars-longitude takes it\n"},
        {{"--mars-site", "90.5,0", "1"},
         "mars_orbit: bad value '90.5,0' for --mars-site: expected LAT,LON: a latitude in "
         "degrees, -90 to 90, planetocentric or planetographic with the suffix g, and a "
         "longitude as --mars-longitude takes it\n"},
        {{"--mars-longitude", " 12", "1"},
         "mars_orbit: bad value ' 12' for --mars-longitude" + bad_value},
        {{"--mars-longitude=", "1"}, "mars_orbit: bad value '' for --mars-longitude" + bad_value},
        {{"--mars-longitude"}, "mars_orbit: option --mars-longitude needs a value (LON)\n"},
    };
    for (const auto& c : cases) {
        const captured_run run = run_with_input(c.arguments, "");
        std::string joined;
        for (const std::string& argument : c.arguments) joined += " " + argument;
        EXPECT_EQ(exit_status(run.result), 2) << joined;
        EXPECT_EQ(run.output, "") << joined;
        EXPECT_EQ(run.result.error_output, c.error + TRY_HELP) << joined;
    }
}

}  // namespace
}  // namespace mars_orbit::testing
