// End to end: the real executable run with arguments as a user runs it, its exact standard
// output, standard error and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "console_text.hpp"

namespace mars_orbit::testing {
namespace {

// Closes the message of each refused command line or input, so reports_each_error appends it to
// the wanted text. The failed read and failed write tests compare whole messages without it: those
// runs end with status 1 and no hint about usage.
const std::string TRY_HELP = "Try 'mars_orbit --help'.\n";

// The exit status of a run that finished by itself, or -1.
int exit_status(const run_result& result) {
    // WEXITSTATUS means something only after WIFEXITED, so a run killed at its limit or ended by a
    // signal gives -1. A real exit status lies in 0 to 255, so -1 can match no wanted status and
    // the comparison fails.
    if (!result.finished || !WIFEXITED(result.status)) return -1;
    return WEXITSTATUS(result.status);
}

// The report blocks the console prints for these input lines, without banner and prompts.
std::string console_blocks(const std::string& lines) {
    // No arguments are given, which starts the console; its output is the reference that the runs
    // with arguments are held against.
    const captured_run run = run_with_input(lines);
    EXPECT_EQ(exit_status(run.result), 0);
    std::string blocks;
    // The scan starts behind the banner, taken to stand at the very start of the output; only its
    // length is used, its text is not compared.
    std::size_t at = BANNER.size();
    for (;;) {
        const std::size_t prompt = run.output.find(PROMPT, at);
        // Output without a prompt gives an empty result, which the caller has to rule out before
        // it compares anything with it.
        if (prompt == std::string::npos) break;
        at = prompt + PROMPT.size();
        const std::size_t next = run.output.find(PROMPT, at);
        // What follows the last prompt is the console's ending at end of input, not a report, and
        // is left out. For banner, prompt, A, prompt, B, prompt, the result is A then B.
        if (next == std::string::npos) break;
        // `at` stays behind the prompt just used, so the next turn finds the prompt at `next`
        // again and takes it as the start of the following block.
        blocks += run.output.substr(at, next - at);
    }
    return blocks;
}

TEST(command_line, text_is_the_console_report) {
    // The dates cover a negative number, a far future one, a fraction and 1e400, which overflows a
    // double. The last is still reported and the console still exits with 0.
    const std::string blocks = console_blocks("2451545\n-1000.25\n4643045\n2451545.5\n1e400\n");
    // Without this, a scan that found no prompts would give an empty text, and runs that printed
    // nothing would match it.
    ASSERT_FALSE(blocks.empty());
    // Three ways to give the same five dates. A negative date works both bare and after `--`, and
    // the lines read for `-` include a blank one to be skipped and a last one with no newline.
    const struct {
        std::vector<std::string> arguments;
        std::string input;
    } runs[] = {
        {{"2451545", "-1000.25", "4643045", "2451545.5", "1e400"}, ""},
        {{"--format", "text", "2451545", "--", "-1000.25", "4643045", "2451545.5", "1e400"}, ""},
        {{"-"}, "2451545\n-1000.25\n\n4643045\n2451545.5\n1e400"},
    };
    for (const auto& r : runs) {
        const captured_run run = run_with_input(r.arguments, r.input);
        EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
        EXPECT_EQ(run.output, blocks) << r.arguments[0];
        EXPECT_EQ(run.result.error_output, "");
    }
    // A range: 100 days by 12 hours, the console fed the same dates.
    std::string lines;
    // Both ends of the range count: 100 days in half days are 201 dates, from 2451545 to 2451645.
    // Halves are exact in binary and to_string writes six decimals, so the console reads exactly
    // the values the range steps through.
    for (int i = 0; i <= 200; ++i) lines += std::to_string(2451545.0 + 0.5 * i) + "\n";
    const captured_run range =
        run_with_input({"--from", "2451545", "--to", "2451645", "--step", "12h"}, "");
    EXPECT_EQ(exit_status(range.result), 0) << range.result.error_output;
    EXPECT_EQ(range.output, console_blocks(lines));
}

// Checks the rows at both ends of a range, where rounding or overflow could drop or repeat one.
// The end is a row when a step lands on it, and equal ends give a single row.
TEST(command_line, writes_ranges_to_their_end) {
    // Doubles near 1e15 lie 0.125 apart, so the fourth case has 16 steps and 17 rows, each the
    // next double; 1000000000000000.1 is the shortest text for the one ending in .125. In the last
    // case the span is 2e308, which overflows to infinity if computed as to minus from, yet three
    // rows are wanted.
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } runs[] = {
        {{"--format", "csv", "--columns", "date_tt", "--from", "2025-03-01", "--to",
          "2025-03-01T01:00", "--step", "1h"},
         "date_tt\n2025-03-01T00:00:00.000\n2025-03-01T01:00:00.000\n"},
        {{"--format", "csv", "--columns", "date_tt", "--from", "2025-03-01T06:00", "--to",
          "2025-03-01T07:00", "--step", "30m"},
         "date_tt\n2025-03-01T06:00:00.000\n2025-03-01T06:30:00.000\n2025-03-01T07:00:00.000\n"},
        {{"--format", "json", "--columns", "jd_tt", "--from", "1e300", "--to", "1e300", "--step",
          "1"},
         "{\"jd_tt\":1e+300}\n"},
        // Steps of the spacing of doubles at the dates, and a span beyond the largest double.
        {{"--format", "csv", "--columns", "jd_tt", "--from", "1e15", "--to", "1.000000000000002e15",
          "--step", "0.125"},
         "jd_tt\n1e+15\n1000000000000000.1\n1000000000000000.2\n1000000000000000.4\n"
         "1000000000000000.5\n1000000000000000.6\n1000000000000000.8\n1000000000000000.9\n"
         "1000000000000001\n1000000000000001.1\n1000000000000001.2\n1000000000000001.4\n"
         "1000000000000001.5\n1000000000000001.6\n1000000000000001.8\n1000000000000001.9\n"
         "1000000000000002\n"},
        {{"--format", "json", "--columns", "jd_tt", "--from", "-1e308", "--to", "1e308", "--step",
          "1e308"},
         "{\"jd_tt\":-1e+308}\n{\"jd_tt\":0}\n{\"jd_tt\":1e+308}\n"},
    };
    for (const auto& r : runs) {
        const captured_run run = run_with_input(r.arguments, "");
        EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
        // Element 5 is the value after --from in each of these cases, which tells them apart in a
        // failure. A new case has to keep that argument order, or at least have six arguments.
        EXPECT_EQ(run.output, r.output) << r.arguments[5];
        EXPECT_EQ(run.result.error_output, "");
    }
}

TEST(command_line, writes_a_record_for_each_date) {
    // A second below 60 that rounds to 60 is the next minute; a date without a value is a
    // record of its own, also as the only column.
    const captured_run run =
        run_with_input({"--format", "csv", "--columns", "date_tt",
                        "2025-03-01T12:00:59.9999999999999999", "1e20", "2451546"},
                       "");
    EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
    // Three dates give three rows after the header. 1e20 has no calendar date and is written as a
    // quoted empty field, since in a one-column file a bare empty line could be taken for no
    // record at all. The rounded time carries into the minute, giving 12:01:00.000 and not
    // 12:00:60.000.
    EXPECT_EQ(run.output, "date_tt\n2025-03-01T12:01:00.000\n\"\"\n2000-01-02T12:00:00.000\n");
    EXPECT_EQ(run.result.error_output, "");
}

TEST(command_line, reads_input_lines_as_arguments) {
    // Blanks around a DATE, however many, are not part of it; a line of blanks alone is
    // skipped; the DATE on a line is read as the same text as an argument.
    const std::string long_date = "2451545." + std::string(300, '0');
    // Four lines go in: blanks alone, a date with 300 blanks on each side, the 308-character date,
    // and a tab with 100000 blanks and a carriage return. The last is far longer than the 1024
    // characters a DATE may have, so the limit must not count blanks.
    const captured_run lines = run_with_input(
        {"--format", "csv", "--columns", "jd_tt", "-"},
        std::string(300, ' ') + "\n" + std::string(300, ' ') + "2451546" + std::string(300, ' ') +
            "\n" + long_date + "\n\t" + std::string(100000, ' ') + "\r\n");
    EXPECT_EQ(exit_status(lines.result), 0) << lines.result.error_output;
    // Only the two lines with a date give rows, and the 300 zeros after the point leave the value
    // at 2451545.
    EXPECT_EQ(lines.output, "jd_tt\n2451546\n2451545\n");
    EXPECT_EQ(lines.result.error_output, "");
    const captured_run argument =
        run_with_input({"--format", "csv", "--columns", "jd_tt", "2451546", long_date}, "");
    // The same two dates as arguments must give the same bytes, so both ways of input have to
    // agree on how a DATE is read.
    EXPECT_EQ(argument.output, lines.output);
    // A file that an editor saved with a UTF-8 byte-order mark.
    const captured_run marked = run_with_input({"--format", "csv", "--columns", "jd_tt", "-"},
                                               "\xEF\xBB\xBF"
                                               "2451546\n2451545\n");
    // The literal above is closed after the mark because a hexadecimal escape takes in each hex
    // digit that follows; joined to the date, \xBF would swallow its digits.
    EXPECT_EQ(exit_status(marked.result), 0) << marked.result.error_output;
    EXPECT_EQ(marked.output, lines.output);
}

// Wanted outcome of a run that must fail.
struct error_case {
    // Arguments after the program's name; joined with blanks they also label a failure.
    std::vector<std::string> arguments;
    // The whole standard input; empty where the error lies in the arguments.
    std::string input;
    int status;
    // What must already be on standard output when the run fails. It is empty for errors in the
    // arguments, and holds the header and the good rows for a bad input line.
    std::string output;
    // The message with its newline but without TRY_HELP, which the loop adds.
    std::string error;
};

// Shared by the cases where the text is no date at all, as an argument or on an input line. Text
// shaped like a date but naming an impossible day or hour has a reason of its own.
const std::string NOT_A_DATE = "expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]";

// The refusal of a span of events beyond the years its kinds are searched in.
const std::string EVENT_YEARS =
    "the span of --events reaches beyond the years its kinds are searched in: the orbit's and "
    "the seasons' events (perihelion to descending_node, northern_spring_equinox to "
    "northern_winter_solstice) within 20000 years of J2000, the years -18000 to 22000, where "
    "the orbit stays like Mars's; the sky's (opposition to retrograde_ends, moon_conjunction) "
    "within 10000 years, "
    "the years -8000 to 12000, where ERFA gives the Earth\n";

TEST(command_line, reports_each_error) {
    const std::string bad_table = MARS_ORBIT_TEST_DATA "/leap-seconds-bad.list";
    const error_case cases[] = {
        {{"--bogus"}, "", 2, "", "mars_orbit: unknown option '--bogus'\n"},
        {{"-h"}, "", 2, "", "mars_orbit: unknown option '-h'\n"},
        {{"--format"},
         "",
         2,
         "",
         "mars_orbit: option --format needs a value (text|csv|json|table)\n"},
        {{"--format", "xml", "1"},
         "",
         2,
         "",
         "mars_orbit: bad value 'xml' for --format: expected text, csv, json or table\n"},
        {{"--version=2"}, "", 2, "", "mars_orbit: option --version takes no value\n"},
        {{"--from", "--to", "1", "--step", "1"},
         "",
         2,
         "",
         "mars_orbit: option --from needs a value (DATE)\n"},
        {{"--format", "csv", "--columns", "jd_tt,bogus", "1"},
         "",
         2,
         "",
         "mars_orbit: unknown column 'bogus' in --columns (--help lists them)\n"},
        {{"2451545x"}, "", 2, "", "mars_orbit: bad DATE '2451545x': " + NOT_A_DATE + "\n"},
        {{"2451545", "2025-02-30"},
         "",
         2,
         "",
         "mars_orbit: bad DATE '2025-02-30': no such day in the mixed calendar\n"},
        {{"1582-10-10"},
         "",
         2,
         "",
         "mars_orbit: bad DATE '1582-10-10': 1582-10-05 to 1582-10-14 do not exist in the mixed "
         "calendar (the Gregorian reform); --calendar gregorian has them\n"},
        {{"2025-01-01T24:00"},
         "",
         2,
         "",
         "mars_orbit: bad DATE '2025-01-01T24:00': the hour must be 00 to 23\n"},
        {{"--format", "csv"},
         "",
         2,
         "",
         "mars_orbit: no DATE given (DATE..., --from/--to/--step or - for standard input)\n"},
        {{"--from", "2451545", "--to", "2451000", "--step", "1"},
         "",
         2,
         "",
         "mars_orbit: bad range from '2451545' to '2451000' by '1': --to is before --from\n"},
        {{"--from", "0", "--to", "1", "--step", "-1h"},
         "",
         2,
         "",
         "mars_orbit: bad value '-1h' for --step: the step must be a positive number\n"},
        {{"--from", "0", "--to", "1e15", "--step", "1s"},
         "",
         2,
         "",
         "mars_orbit: bad range from '0' to '1e15' by '1s': the range has more than 1e12 rows\n"},
        {{"--from", "2451545", "--to", "2451545.0001", "--step", "1e-8s"},
         "",
         2,
         "",
         "mars_orbit: bad range from '2451545' to '2451545.0001' by '1e-8s': the step is too "
         "fine for the resolution of a double at these dates: rows would repeat\n"},
        {{"--from", "0", "--to", "1", "--step", "1e400"},
         "",
         2,
         "",
         "mars_orbit: bad value '1e400' for --step: the step is too large to be a number of "
         "days\n"},
        {{"--columns", "x", "1"},
         "",
         2,
         "",
         "mars_orbit: --columns needs --format csv, json or table\n"},
        // Standard input: the rows before the bad line are written.
        {{"--format", "csv", "--columns", "jd_tt", "-"},
         "2451545\n\n2451546\nbad\n2451547\n",
         2,
         "jd_tt\n2451545\n2451546\n",
         "mars_orbit: standard input, line 4: bad DATE 'bad': " + NOT_A_DATE + "\n"},
        {{"--format", "csv", "--columns", "jd_tt", "-"},
         "1\n" + std::string(70000, ' ') + "2451545." + std::string(1017, '0') + "\n",
         2,
         "jd_tt\n1\n",
         "mars_orbit: standard input, line 2: bad DATE '2451545." + std::string(52, '0') +
             "...': the DATE is longer than 1024 characters\n"},
        // A byte-order mark is skipped only at the very start of the input.
        {{"--format", "csv", "--columns", "jd_tt", "-"},
         "\xEF\xBB\xBF"
         "1\n\xEF\xBB\xBF"
         "2\n",
         2,
         "jd_tt\n1\n",
         "mars_orbit: standard input, line 2: bad DATE '\\xef\\xbb\\xbf2': " + NOT_A_DATE + "\n"},
        {{"--format", "json", "--columns", "jd_tt", "-"},
         "1\n2025-02-29\n",
         2,
         "{\"jd_tt\":1}\n",
         "mars_orbit: standard input, line 2: bad DATE '2025-02-29': no such day in the mixed "
         "calendar\n"},
        // The leap-second file: a bad line is named, a file that cannot be read too.
        {{"--leap-seconds", bad_table, "1"},
         "",
         2,
         "",
         "mars_orbit: leap-second file '" + bad_table +
             "', line 11: expected 'NTP-seconds TAI-UTC', a comment or a blank line\n"},
        {{"--leap-seconds", "/", "1"},
         "",
         2,
         "",
         "mars_orbit: leap-second file '/': cannot be read: Is a directory\n"},
        // A leap second that ERFA's table does not have, and a site column without a site.
        {{"--scale", "utc", "2029-12-31T23:59:60.5"},
         "",
         2,
         "",
         "mars_orbit: bad DATE '2029-12-31T23:59:60.5': the second must be below 60 (60 only "
         "in the last minute of a day that ends with a leap second)\n"},
        {{"--format", "table", "--columns", "altitude", "1"},
         "",
         2,
         "",
         "mars_orbit: column 'altitude' needs --site LAT,LON[,HEIGHT]\n"},
        // Events.
        {{"--events", "oppositions", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: unknown event 'oppositions' in --events (--help lists them)\n"},
        {{"--events", "opposition,", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: empty event name in --events 'opposition,'\n"},
        {{"--events", "all", "--from", "2025-01-01"},
         "",
         2,
         "",
         "mars_orbit: --events needs --from and --to: --to is missing\n"},
        {{"--events", "all", "--from", "2025-01-01", "--to", "2026-01-01", "--step", "1d"},
         "",
         2,
         "",
         "mars_orbit: --events takes a span, --from and --to: no DATE, '-' or --step\n"},
        {{"--events", "all", "--from", "2026-01-01", "--to", "2025-01-01"},
         "",
         2,
         "",
         "mars_orbit: --to is before --from\n"},
        {{"--events", "all", "--from", "-1e7", "--to", "1e7"},
         "",
         2,
         "",
         "mars_orbit: the span of --events is longer than 20000 years\n"},
        {{"--events", "all", "--from", "2025-01-01", "--to", "1e400"},
         "",
         2,
         "",
         "mars_orbit: bad DATE '1e400' for --to: the events need a finite date\n"},
        // The years each kind is searched in; beyond them a span is refused, not listed
        // empty.
        {{"--events", "perihelion,opposition", "--from", "12000-01-01", "--to", "12001-01-01"},
         "",
         2,
         "",
         "mars_orbit: " + EVENT_YEARS},
        {{"--events", "perihelion", "--from", "-60000-01-01", "--to", "-50000-01-01"},
         "",
         2,
         "",
         "mars_orbit: " + EVENT_YEARS},
        {{"--events", "northern_winter_solstice", "--from", "21990-01-01", "--to", "22010-01-01"},
         "",
         2,
         "",
         "mars_orbit: " + EVENT_YEARS},
        // Each kind named once: 'all' names every kind.
        {{"--events", "opposition,opposition", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: event 'opposition' named twice in --events 'opposition,opposition' ('all' "
         "names every kind)\n"},
        {{"--events", "all,perihelion", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: event 'perihelion' named twice in --events 'all,perihelion' ('all' names "
         "every kind)\n"},
        {{"--events", "all,all", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: 'all' in --events 'all,all' names again kinds named before it\n"},
        {{"--events", "aphelion,all", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: 'all' in --events 'aphelion,all' names again kinds named before it\n"},
        {{"--events", "all", "--events", "all", "--from", "2025-01-01", "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: option --events given twice: give it once\n"},
        {{"--format", "csv", "--columns", "jd_tt,value", "1"},
         "",
         2,
         "",
         "mars_orbit: column 'value' needs --events LIST\n"},
        // The angles of the event solar_longitude.
        {{"--solar-longitudes", "30", "1"},
         "",
         2,
         "",
         "mars_orbit: --solar-longitudes needs --events with the event solar_longitude\n"},
        {{"--events", "perihelion", "--solar-longitudes", "30", "--from", "2025-01-01", "--to",
          "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: --solar-longitudes needs the event solar_longitude in --events\n"},
        {{"--events", "solar_longitude", "--solar-longitudes", "30,360", "--from", "2025-01-01",
          "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: bad value '360' in --solar-longitudes '30,360': expected an angle in "
         "degrees, 0 to 360 (360 excluded)\n"},
        {{"--events", "solar_longitude", "--solar-longitudes", "0:360:5,15", "--from", "2025-01-01",
          "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: the angle 15 given twice in --solar-longitudes '0:360:5,15'\n"},
        {{"--events", "solar_longitude", "--solar-longitudes", "10:5:1", "--from", "2025-01-01",
          "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: bad value '10:5:1' in --solar-longitudes '10:5:1': expected 0 <= A < B <= "
         "360 and a step S above 0\n"},
        {{"--events", "solar_longitude", "--solar-longitudes", "0:360:0.01", "--from", "2025-01-01",
          "--to", "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: bad value '0:360:0.01' in --solar-longitudes '0:360:0.01': more angles "
         "than --solar-longitudes takes\n"},
        {{"--events", "solar_longitude", "--solar-longitudes", ",", "--from", "2025-01-01", "--to",
          "2026-01-01"},
         "",
         2,
         "",
         "mars_orbit: bad value '' in --solar-longitudes ',': expected an angle in degrees, 0 to "
         "360 (360 excluded)\n"},
    };
    for (const error_case& c : cases) {
        const captured_run run = run_with_input(c.arguments, c.input);
        std::string joined;
        for (const std::string& argument : c.arguments) joined += " " + argument;
        EXPECT_EQ(exit_status(run.result), c.status) << joined;
        EXPECT_EQ(run.output, c.output) << joined;
        EXPECT_EQ(run.result.error_output, c.error + TRY_HELP) << joined;
    }
}

TEST(command_line, lists_events_for_people_and_as_tables) {
    // The seasons and apsides of 2025 in text; the oppositions and closest approaches of
    // 2025-2027 in csv with other columns at their instants, in UTC.
    const captured_run text =
        run_with_input({"--events", "perihelion,aphelion,northern_summer_solstice", "--from",
                        "2025-01-01", "--to", "2026-01-01"},
                       "");
    EXPECT_EQ(exit_status(text.result), 0) << text.result.error_output;
    EXPECT_EQ(text.output,
              "2025-04-16T22:10:15.371  aphelion                  1.666064274  heliocentric "
              "distance (AU)\n"
              "2025-05-29T23:01:29.756  northern_summer_solstice  90.000000  solar longitude Ls "
              "(degree)\n");
    // In the aligned table, whose fixed decimals hold on every platform's last bits.
    const captured_run table = run_with_input(
        {"--events", "opposition,closest_approach", "--scale", "utc", "--format", "table",
         "--columns", "delta,magnitude", "--from", "2025-01-01", "--to", "2027-12-31"},
        "");
    EXPECT_EQ(exit_status(table.result), 0) << table.result.error_output;
    EXPECT_EQ(table.output,
              "         jd_utc                 date_utc                     event            value"
              "          delta  magnitude\n"
              "            day                     date                         -         by event"
              "             AU        mag\n"
              " 2460688.068119  2025-01-12T13:38:05.516          closest_approach      0.642278096"
              "    0.642272303      -1.42\n"
              " 2460691.610686  2025-01-16T02:39:23.274                opposition       116.210759"
              "    0.643667844      -1.44\n"
              " 2461456.160769  2027-02-19T15:51:30.423                opposition       150.768857"
              "    0.677931718      -1.28\n"
              " 2461456.509595  2027-02-20T00:13:48.997          closest_approach      0.677918455"
              "    0.677918233      -1.28\n");
    // JSON names the event as a string; a span without events is an empty listing.
    const captured_run json = run_with_input({"--events", "perihelion", "--format", "json",
                                              "--from", "2025-01-01", "--to", "2027-01-01"},
                                             "");
    // The instant to 1e-6 day: its last digits are the refinement's millisecond.
    EXPECT_EQ(json.output.rfind("{\"jd_tt\":2461125.795960", 0), 0U) << json.output;
    EXPECT_NE(json.output.find(",\"date_tt\":\"2026-03-26T07:06:10.960\",\"event\":\"perihelion\","
                               "\"value\":1.38125668"),
              std::string::npos)
        << json.output;
    const captured_run none = run_with_input(
        {"--events", "perihelion", "--from", "2025-01-01", "--to", "2025-02-01"}, "");
    EXPECT_EQ(exit_status(none.result), 0);
    EXPECT_EQ(none.output, "");
}

// The passages of Ls: in text with the angle reached, and a table stepped in Ls as one
// command, the spring equinox and Ls 0 at the same instant.
TEST(command_line, lists_the_passages_of_ls) {
    const captured_run text = run_with_input({"--events", "solar_longitude", "--solar-longitudes",
                                              "150", "--from", "2024-11-01", "--to", "2027-10-10"},
                                             "");
    EXPECT_EQ(exit_status(text.result), 0) << text.result.error_output;
    EXPECT_EQ(text.output,
              "2025-10-04T16:14:16.373  solar_longitude           38  the Mars Year of the "
              "passage, Ls 150.000000\n"
              "2027-08-22T15:49:14.763  solar_longitude           39  the Mars Year of the "
              "passage, Ls 150.000000\n");
    const captured_run table =
        run_with_input({"--events", "northern_spring_equinox,solar_longitude", "--solar-longitudes",
                        "0:20:10", "--format", "table", "--columns", "solar_longitude", "--from",
                        "2024-11-01", "--to", "2024-12-20"},
                       "");
    EXPECT_EQ(exit_status(table.result), 0) << table.result.error_output;
    EXPECT_EQ(table.output,
              "          jd_tt                   date_tt                     event            value"
              "  solar_longitude\n"
              "            day                      date                         -         by event"
              "           degree\n"
              " 2460626.897946   2024-11-12T09:33:02.571   northern_spring_equinox               38"
              "         0.000000\n"
              " 2460626.897946   2024-11-12T09:33:02.571           solar_longitude               38"
              "         0.000000\n"
              " 2460647.236233   2024-12-02T17:40:10.521           solar_longitude               38"
              "        10.000000\n");
}

// An event at either end of a span is in it, the span of no length at its instant too:
// the perihelion of 2001, found by a year's span, is the same row from a span that ends at
// it, one that begins at it and one that is nothing but it. (Sampled from each span's
// start, its instant moved with the span, and a span cut at it lost it on both sides.)
TEST(command_line, an_event_at_an_end_of_the_span_is_listed) {
    const std::string row =
        "jd_tt,date_tt,event,value\n"
        "2452194.8148944858,2001-10-12T07:33:26.884,perihelion,1.3814121523773177\n";
    const char* const spans[][2] = {{"2001-01-01", "2002-01-01"},
                                    {"2452164.8148944858", "2452194.8148944858"},
                                    {"2452194.8148944858", "2452224.8148944858"},
                                    {"2452194.8148944858", "2452194.8148944858"}};
    for (const auto& span : spans) {
        const captured_run run = run_with_input(
            {"--events", "perihelion", "--format", "csv", "--from", span[0], "--to", span[1]}, "");
        EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
        EXPECT_EQ(run.output, row) << span[0] << " " << span[1];
    }
    // A span of no length without an event is an empty listing.
    const captured_run none = run_with_input(
        {"--events", "perihelion", "--format", "csv", "--from", "2452194.8", "--to", "2452194.8"},
        "");
    EXPECT_EQ(exit_status(none.result), 0) << none.result.error_output;
    EXPECT_EQ(none.output, "jd_tt,date_tt,event,value\n");
}

// The row of a northern spring equinox reads the year that begins, Ls 0 and that Mars
// Year; beyond the Mars Years counted, the text says that the year is not counted (it
// printed "nan").
TEST(command_line, the_rows_of_a_spring_equinox) {
    const captured_run csv =
        run_with_input({"--events", "northern_spring_equinox", "--format", "csv", "--columns",
                        "solar_longitude,mars_year", "--from", "2024-01-01", "--to", "2025-01-01"},
                       "");
    EXPECT_EQ(exit_status(csv.result), 0) << csv.result.error_output;
    EXPECT_EQ(csv.output,
              "jd_tt,date_tt,event,value,solar_longitude,mars_year\n"
              "2460626.897946425,2024-11-12T09:33:02.571,northern_spring_equinox,38,"
              "9.295035852119327e-10,38\n");
    const captured_run text = run_with_input(
        {"--events", "northern_spring_equinox", "--from", "11357-01-01", "--to", "11360-01-01"},
        "");
    EXPECT_EQ(exit_status(text.result), 0) << text.result.error_output;
    EXPECT_EQ(text.output,
              "11357-09-26T08:35:44.274  northern_spring_equinox   5000  the Mars Year that "
              "begins\n"
              "11359-08-14T08:10:42.018  northern_spring_equinox   none  the Mars Year that "
              "begins: the Mars Years are counted from -5000 to 5000 only\n");
}

TEST(command_line, lists_the_events_of_a_site_among_the_others) {
    // Mars's rise, transit and set and the Sun's at Paris around the opposition of 2025,
    // in time order with the opposition; without the site the same kinds are refused.
    const captured_run text = run_with_input(
        {"--events", "rise,transit,set,sunrise,civil_dusk,opposition", "--site", "48.85,2.35,35",
         "--scale", "utc", "--from", "2025-01-15T12:00", "--to", "2025-01-16T12:00"},
        "");
    EXPECT_EQ(exit_status(text.result), 0) << text.result.error_output;
    EXPECT_EQ(text.output,
              "2025-01-15T15:52:23.613  rise                      49.053629  azimuth of Mars "
              "(degree)\n"
              "2025-01-15T16:57:46.407  civil_dusk                244.723051  azimuth of the Sun "
              "(degree)\n"
              "2025-01-16T00:04:27.600  transit                   66.255501  altitude of Mars "
              "(degree)\n"
              "2025-01-16T02:39:23.274  opposition                116.210759  Mars's apparent "
              "ecliptic longitude of date (degree)\n"
              "2025-01-16T07:37:50.823  sunrise                   121.654356  azimuth of the Sun "
              "(degree)\n"
              "2025-01-16T08:16:56.148  set                       311.057857  azimuth of Mars "
              "(degree)\n");
    // At 89 degrees north in June the Sun and Mars stay up: of the site's kinds the transit
    // alone, among the others (the Moon's conjunction), each row with the Sun's altitude.
    const captured_run polar =
        run_with_input({"--events", "all", "--site", "89,0", "--from", "2025-06-01", "--to",
                        "2025-06-02", "--format", "csv", "--columns", "altitude,sun_altitude"},
                       "");
    EXPECT_EQ(exit_status(polar.result), 0) << polar.result.error_output;
    EXPECT_EQ(polar.output,
              "jd_tt,date_tt,event,value,altitude,sun_altitude\n"
              "2460827.94585509,2025-06-01T10:42:01.880,moon_conjunction,-1.2863352878399505,"
              "15.700934416285605,23.060810225718694\n"
              "2460828.2059868444,2025-06-01T16:56:37.263,transit,16.720423197178977,"
              "16.720423197994872,22.41720683882027\n");
    const captured_run refused =
        run_with_input({"--events", "transit", "--from", "2025-06-01", "--to", "2025-06-02"}, "");
    EXPECT_EQ(exit_status(refused.result), 2);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.result.error_output,
              "mars_orbit: event 'transit' needs --site LAT,LON[,HEIGHT]\n"
              "Try 'mars_orbit --help'.\n");
}

TEST(command_line, writes_the_sky_for_people) {
    // The aligned table: names, units, right ascensions in time, declinations in arc,
    // numbers with their unit's decimals, blanks for what has no value (UTC before 1960).
    const captured_run run =
        run_with_input({"--format", "table", "--scale", "ut", "--site", "52.5,13.4,34", "--columns",
                        "date_utc,ra,dec,delta,magnitude,hour_angle,altitude_refracted",
                        "2025-01-16", "1950-01-01"},
                       "");
    EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
    EXPECT_EQ(run.output,
              "               date_utc              ra            dec          delta  magnitude"
              "      hour_angle  altitude_refracted\n"
              "                   date           h m s          ° ′ ″             AU        mag"
              "           h m s              degree\n"
              "2025-01-16T00:00:00.019   07h55m04.468s  +25°10′23.85″    0.643581972      -1.44"
              "   00h39m43.455s           61.602739\n"
              "                          12h14m40.434s  +01°08′52.42″    1.215523460       0.57"
              "  -04h38m13.076s           13.500487\n");
}

TEST(command_line, writes_the_constellation_by_name_in_tables) {
    // The IAU name in the aligned table, the abbreviation in CSV and JSON; the airmass with
    // the site, empty where Mars is below the horizon.
    const captured_run table = run_with_input(
        {"--format", "table", "--site", "52.5,13.4,34", "--columns",
         "date_tt,constellation,central_meridian,airmass", "2025-01-16", "2024-08-05T18:00"},
        "");
    EXPECT_EQ(exit_status(table.result), 0) << table.result.error_output;
    EXPECT_EQ(table.output,
              "                 date_tt        constellation  central_meridian     airmass\n"
              "                    date                    -          degree W           -\n"
              " 2025-01-16T00:00:00.000               Gemini        316.159962   1.1356042\n"
              " 2024-08-05T18:00:00.000               Taurus        314.334625            \n");
    const captured_run csv =
        run_with_input({"--format", "csv", "--columns", "constellation", "2025-01-16"}, "");
    EXPECT_EQ(csv.output, "constellation\nGem\n");
    const captured_run json =
        run_with_input({"--format", "json", "--columns", "constellation", "2025-01-16"}, "");
    EXPECT_EQ(json.output, "{\"constellation\":\"Gem\"}\n");
}

// The output with every number in it as N: which values a table has, whatever their digits.
std::string numbers_as_n(const std::string& output) {
    std::string shape;
    for (std::size_t i = 0; i < output.size();) {
        const std::size_t end = output.find_first_not_of("-+.0123456789e", i);
        const std::size_t stop = end == std::string::npos ? output.size() : end;
        if (stop > i && std::isdigit(static_cast<unsigned char>(output[stop - 1])) != 0) {
            shape += 'N';
            i = stop;
        } else {
            shape += output[i++];
        }
    }
    return shape;
}

TEST(command_line, warns_once_of_the_sky_far_from_the_span_of_erfas_earth) {
    const std::string outside =
        "mars_orbit: warning: the sky of dates outside 1900-2100 is less accurate: ERFA's Earth "
        "is fitted to DE405 over 1900-2100, its errors double by 1800 and 2200, grow tenfold by "
        "1500 and 2500 and sixtyfold by 1000 and 3000, and it parts from ERFA's other Earth by "
        "1.5' at 5000 years from J2000 and 11' at 10000\n";
    const std::string beyond =
        "mars_orbit: warning: the sky columns are empty for dates more than 10000 years from "
        "J2000 (outside the years -8000 to 12000), where ERFA's Earth no longer follows the "
        "Earth\n";
    const struct {
        std::vector<std::string> arguments;
        std::string shape;  // the output, its numbers as N
        std::string error;
    } cases[] = {
        // Within 1900-2100 (its ends included), and columns of the theory alone: no word.
        {{"--format", "csv", "--columns", "dec", "1900-01-01", "2100-01-01"}, "dec\nN\nN\n", ""},
        {{"--format", "csv", "--columns", "radius", "1e7"}, "radius\nN\n", ""},
        // Once, however many rows; the sky's columns empty beyond 10 000 years (null in
        // json; the last day within is the limit itself), the theory's as ever.
        {{"--format", "csv", "--columns", "dec", "2400000", "2400001"}, "dec\nN\nN\n", outside},
        {{"--format", "json", "--columns", "radius,dec,altitude", "--site", "-90,0", "1e7", "-2e6"},
         "{\"radius\":N,\"dec\":null,\"altitude\":null}\n"
         "{\"radius\":N,\"dec\":null,\"altitude\":null}\n",
         outside + beyond},
        {{"--format", "csv", "--columns", "dec", "--from", "6104044", "--to", "6104046", "--step",
          "1"},
         "dec\nN\nN\n\"\"\n",
         outside + beyond},
    };
    for (const auto& c : cases) {
        const captured_run run = run_with_input(c.arguments, "");
        std::string joined;
        for (const std::string& argument : c.arguments) joined += " " + argument;
        EXPECT_EQ(exit_status(run.result), 0) << joined;
        EXPECT_EQ(numbers_as_n(run.output), c.shape) << joined << "\n" << run.output;
        EXPECT_EQ(run.result.error_output, c.error) << joined;
    }
}

TEST(command_line, now_is_the_clock_in_every_scale) {
    // The clock is UTC: in UT it is taken as it reads (UT1 is UTC to 0.9 s), in TT it is
    // 69.184 s on (TT - UTC since 2017). The instants are compared to the clock read
    // around the run.
    const auto clock_jd = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return 2440587.5 +
               (static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec)) /
                   86400.0;
    };
    const struct {
        const char* scale;
        const char* column;
        double ahead;  // of the clock (s)
    } cases[] = {{"ut", "jd_ut", 0.0}, {"utc", "jd_utc", 0.0}, {"tt", "jd_tt", 69.184}};
    for (const auto& c : cases) {
        const double before = clock_jd();
        const captured_run run = run_with_input(
            {"--scale", c.scale, "--format", "csv", "--columns", c.column, "now"}, "");
        const double after = clock_jd();
        ASSERT_EQ(exit_status(run.result), 0) << run.result.error_output;
        const double jd =
            std::strtod(run.output.c_str() + std::string(c.column).size() + 1, nullptr);
        const double seconds = 1e-3;  // the rounding of the Julian dates, and more
        EXPECT_GE((jd - before) * 86400.0, c.ahead - seconds) << c.scale;
        EXPECT_LE((jd - after) * 86400.0, c.ahead + seconds) << c.scale;
    }
}

TEST(command_line, a_newer_leap_second_table_is_used) {
    // This table adds a leap second at the end of 2029. Without it the same DATE is refused, as a
    // case in reports_each_error shows.
    const std::string table = MARS_ORBIT_TEST_DATA "/leap-seconds-2030.list";
    const captured_run run =
        run_with_input({"--leap-seconds", table, "--scale", "utc", "--format", "csv", "--columns",
                        "date_utc,date_tt", "2029-12-31T23:59:60.5", "2030-01-01"},
                       "");
    EXPECT_EQ(exit_status(run.result), 0) << run.result.error_output;
    // TT is 69.184 s ahead of UTC during the leap second and 70.184 s after it. So 23:59:60.5
    // becomes 00:01:09.684 and the following midnight 00:01:10.184: half a second apart, as the
    // two instants are.
    EXPECT_EQ(run.output,
              "date_utc,date_tt\n2029-12-31T23:59:60.500,2030-01-01T00:01:09.684\n"
              "2030-01-01T00:00:00.000,2030-01-01T00:01:10.184\n");
}

TEST(command_line, help_lists_every_option_and_column) {
    const captured_run run = run_with_input({"--help"}, "");
    EXPECT_EQ(exit_status(run.result), 0);
    EXPECT_EQ(run.result.error_output, "");
    EXPECT_EQ(run.output.rfind("Usage: mars_orbit", 0), 0U) << run.output;
    for (const char* option :
         {"--calendar mixed|gregorian", "--scale tt|ut|utc", "--format text|csv|json|table",
          "--columns LIST", "--site LAT,LON[,HEIGHT]", "--leap-seconds FILE", "--from DATE",
          "--to DATE", "--step STEP", "--help", "--version"}) {
        EXPECT_NE(run.output.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    for (const char* column :
         {"jd_tt  *day", "date_tt  *date", "delta_t  *s ", "semimajor_axis  *AU ",
          "daily_motion  *degree/day", "eccentricity  *- ", "true_anomaly  *degree",
          "time_of_perihelion  *day", "z  *AU ", "jd_utc  *day", "ra  *degree", "light_time  *s ",
          "magnitude  *mag", "angular_diameter  *arcsec", "azimuth  *degree"}) {
        const std::string pattern(column);
        const std::string name = pattern.substr(0, pattern.find(' '));
        const std::size_t at = run.output.find("\n  " + name + " ");
        ASSERT_NE(at, std::string::npos) << name;
        const std::string line = run.output.substr(at + 1, run.output.find('\n', at + 1) - at - 1);
        const std::string unit = pattern.substr(pattern.find('*') + 1);
        EXPECT_NE(line.find(" " + unit), std::string::npos) << line;
    }
    // Fits a terminal; an example that goes on on the next line (indented further) ends
    // with the shell's '\\', so that it can be pasted.
    std::size_t start = 0;
    const std::size_t examples = run.output.find("\nExamples:\n");
    ASSERT_NE(examples, std::string::npos);
    while (start < run.output.size()) {
        const std::size_t end = run.output.find('\n', start);
        const std::string line = run.output.substr(start, end - start);
        EXPECT_LE(line.size(), 80U) << line;
        if (start > examples && end + 5 < run.output.size() &&
            run.output.compare(end + 1, 4, "    ") == 0) {
            EXPECT_EQ(line.back(), '\\') << line;
        }
        start = end + 1;
    }
}

TEST(command_line, version) {
    const captured_run run = run_with_input({"--version"}, "");
    EXPECT_EQ(exit_status(run.result), 0);
    // MARS_ORBIT_VERSION is joined to the literals around it, so the build must define it as a
    // quoted string.
    EXPECT_EQ(run.output, "mars_orbit " MARS_ORBIT_VERSION "\n");
    EXPECT_EQ(run.result.error_output, "");
}

TEST(command_line, failed_write_ends_with_status_1) {
    // On Linux /dev/full opens like any file, but each write to it fails with ENOSPC, which gives
    // a full disk without filling one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // A short report, a long range and the help text, as each must notice the failure. The short
    // ones may fail only when buffered output is flushed at the end, the range long before its
    // 1e11 rows are done.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"2451545"},
          std::vector<std::string>{"--format", "csv", "--from", "0", "--to", "1e11", "--step", "1"},
          std::vector<std::string>{"--help"}}) {
        run_options options;
        options.arguments = arguments;
        options.output_fd = full;
        // Far too short for the whole range, so a program that went on computing rows after the
        // failed write would be killed and exit_status would give -1.
        options.limit = std::chrono::seconds(60);
        const run_result result = run_program(options);
        EXPECT_EQ(exit_status(result), 1) << arguments[0];
        // One message and no more, even where many rows were still to be written.
        EXPECT_EQ(result.error_output,
                  "mars_orbit: cannot write standard output: No space left on device\n");
    }
    ::close(full);
}

TEST(command_line, failed_read_ends_with_status_1) {
    // A directory as standard input: the first read fails.
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening a directory for reading succeeds; it is read that fails on it, with EISDIR. The
    // error thus reaches the program while it reads and not at its start.
    ASSERT_GE(directory, 0);
    run_options options;
    options.arguments = {"--format", "csv", "--columns", "jd_tt", "-"};
    options.input_fd = directory;
    // output_fd is left at -1, as run_capturing requires, and the options are passed by value, so
    // its changes do not reach this copy.
    const captured_run run = run_capturing(options);
    ::close(directory);
    EXPECT_EQ(exit_status(run.result), 1);
    // The header goes out before the first read and stays when that read fails.
    EXPECT_EQ(run.output, "jd_tt\n");
    EXPECT_EQ(run.result.error_output, "mars_orbit: cannot read standard input: Is a directory\n");
}

TEST(command_line, ends_quietly_when_its_reader_goes) {
    // As `mars_orbit --from ... | head` does: the reader closes after the first piece, and
    // the program ends by SIGPIPE, as one that does not catch it, without a message.
    run_options options;
    options.arguments = {"--format", "csv", "--from", "0", "--to", "1e11", "--step", "1"};
    // Returning false on the first piece closes the reading end, and the next write to the pipe
    // raises SIGPIPE.
    options.on_output = [](const char*, std::size_t) { return false; };
    options.limit = std::chrono::seconds(60);
    const run_result result = run_program(options);
    // A run killed at its limit also ends by a signal, so this has to hold before the status is
    // worth decoding.
    ASSERT_TRUE(result.finished);
    // exit_status would give only -1 here, so the wait status is decoded directly to tell SIGPIPE
    // from another signal.
    EXPECT_TRUE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGPIPE) << result.status;
    EXPECT_EQ(result.error_output, "");
}

// Peak memory of a run of the program with these arguments and input, its output dropped.
long peak_memory_kib(const std::vector<std::string>& arguments, const std::string& input) {
    run_options options;
    options.arguments = arguments;
    // The lambda holds a reference to input, which is good because run_program waits for the run
    // before it returns. The result of write_all is ignored: a program that refuses a line may
    // exit before it has read all of it.
    options.write_input = [&input](int fd) { write_all(fd, input.data(), input.size()); };
    // Returning true keeps the pipe open; false would end the program by SIGPIPE before its memory
    // could grow.
    options.on_output = [](const char*, std::size_t) { return true; };
    const run_result result = run_program(options);
    // Only a run that ended by itself is asked for, not status 0, as the run on the overlong line
    // ends with 2.
    EXPECT_TRUE(result.finished);
    return result.peak_rss_kib;
}

TEST(command_line, memory_does_not_grow_with_rows_or_lines) {
    // Allowance for the noise of a resident set between two runs.
    constexpr long noise_kib = 2048;
    // Rows a minute apart, which the sky columns' fits serve quickly: 200 000 rows and 100.
    const auto range = [](const char* to) {
        return std::vector<std::string>{"--format", "csv",  "--columns", "all",    "--from",
                                        "2451545",  "--to", to,          "--step", "1m"};
    };
    if (!built_with_address_sanitizer) {
        // The short run is the baseline for the program's code, tables and buffers, so the bound
        // needs no absolute size. Only what grows with the number of rows can exceed the
        // allowance.
        EXPECT_LE(peak_memory_kib(range("2451683.8"), ""),
                  peak_memory_kib(range("2451545.07"), "") + noise_kib);
    }
    // One line of 20 MB on standard input: refused, without holding it.
    std::string huge;
    // Digits alone, so nothing but the length is wrong with the DATE. Held whole, the line would
    // take about 19 500 KiB, far above the allowance of 2048.
    huge.resize(20'000'000, '1');
    huge += '\n';
    const captured_run line = run_with_input({"-"}, huge);
    EXPECT_EQ(exit_status(line.result), 2);
    EXPECT_NE(line.result.error_output.find("line 1: bad DATE '111"), std::string::npos);
    EXPECT_NE(line.result.error_output.find("the DATE is longer than 1024 characters"),
              std::string::npos);
    if (!built_with_address_sanitizer) {
        // The baseline reads a short good line the same way, through `-`, so the two runs differ
        // only in the length of the line.
        EXPECT_LE(peak_memory_kib({"-"}, huge), peak_memory_kib({"-"}, "1\n") + noise_kib);
    }
}

// A feed of standard input in pieces: each piece is sent only once the output holds the
// answer to the pieces before it, as a program that writes a chunk and waits for its rows
// does.
struct fed_case {
    // Names the case in a failure message.
    const char* what;
    // What is written at once, without regard to line ends: a piece may stop in the middle of a
    // line.
    std::vector<std::string> pieces;
    std::vector<std::string> answers;  // answers[k]: the whole output once pieces[0..k] are in
};

TEST(command_line, rows_of_input_lines_come_before_more_input_is_read) {
    // A program that held rows back, for a fuller group or while a line is half read, would
    // never be sent the next piece.
    const fed_case cases[] = {
        {"whole lines",
         {"2451545\n", "2451546\n"},
         {"jd_tt\n2451545\n", "jd_tt\n2451545\n2451546\n"}},
        {"a line half read",
         {"2451545\n24515", "46\n"},
         {"jd_tt\n2451545\n", "jd_tt\n2451545\n2451546\n"}},
        {"a blank line, then half a line",
         {"2451545\n \t\n  245", "1546\n2451547"},
         {"jd_tt\n2451545\n", "jd_tt\n2451545\n2451546\n2451547\n"}},
    };
    for (const fed_case& c : cases) {
        // The input is written on a thread of its own while on_output takes the rows. `lock`
        // guards `output` between the two, and `changed` wakes the writer when more has come.
        std::mutex lock;
        std::condition_variable changed;
        std::string output;
        run_options options;
        options.arguments = {"--format", "csv", "--columns", "jd_tt", "-"};
        options.limit = std::chrono::seconds(30);
        options.write_input = [&](int fd) {
            for (std::size_t k = 0; k < c.pieces.size(); ++k) {
                // The first piece has nothing to wait for; each later one waits for the answer to
                // the piece before.
                if (k > 0) {
                    std::unique_lock<std::mutex> held(lock);
                    // The condition is tested before waiting and after each wake-up, so an answer
                    // that came early is not missed. The 20 s are shorter than the run's limit of
                    // 30 s: the writer gives up first, its return ends the input, and the run
                    // fails on its incomplete output rather than as hung.
                    if (!changed.wait_for(held, std::chrono::seconds(20),
                                          [&] { return output == c.answers[k - 1]; })) {
                        return;
                    }
                }
                // The lock is released by now. Held across a write that blocks on a full pipe, it
                // would stop on_output from taking rows, and both sides could wait for each other.
                write_all(fd, c.pieces[k].data(), c.pieces[k].size());
            }
        };
        options.on_output = [&](const char* data, std::size_t size) {
            const std::lock_guard<std::mutex> held(lock);
            // A piece of output may end anywhere, even within a row, so the pieces are joined and
            // the writer compares the whole text so far.
            output.append(data, size);
            changed.notify_all();
            return true;
        };
        const run_result result = run_program(options);
        EXPECT_EQ(exit_status(result), 0) << c.what;
        // The writer does not wait for the last answer, so it is checked here, after the run. In
        // the third case it includes 2451547, whose line has no newline and is complete only at
        // the end of the input.
        EXPECT_EQ(output, c.answers.back()) << c.what;
    }
}

}  // namespace
}  // namespace mars_orbit::testing
