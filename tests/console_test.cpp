// End to end: the real executable, fed real standard input, its exact output bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "child_process.hpp"

namespace mars_orbit::testing {
namespace {

const std::string BANNER = "\n\n\tOrbit of Mars\n\n";
const std::string PROMPT = "Julian date ? ";
// After the last line has been answered, end of input ends the prompt's line.
const std::string END = PROMPT + "\n";

const std::string J2000_BLOCK =
    "\nMars, epoch 2451545.000, equinox J2000.0\n"
    "Inclination    1.84982\n"
    "Node           49.5589\n"
    "Perihelion     336.1003\n"
    "Arg perihelion 286.54142\n"
    "Semimajor axis 1.5236790\n"
    "Daily motion   0.5240394\n"
    "Eccentricity   0.0933137\n"
    "Mean anomaly   19.35599\n"
    "Mean longitude 355.45630\n\n";

const std::string HALF_DAY_BLOCK =
    "\nMars, epoch 2451545.500, equinox J2000.0\n"
    "Inclination    1.84982\n"
    "Node           49.5589\n"
    "Perihelion     336.1003\n"
    "Arg perihelion 286.54145\n"
    "Semimajor axis 1.5236798\n"
    "Daily motion   0.5240390\n"
    "Eccentricity   0.0933142\n"
    "Mean anomaly   19.61795\n"
    "Mean longitude 355.71830\n\n";

// The whole output of a session whose lines gave these blocks.
std::string session(std::initializer_list<std::string> blocks) {
    std::string text = BANNER;
    for (const std::string& block : blocks) text += PROMPT + block;
    return text + END;
}

struct session_case {
    const char* what;
    std::string input;
    std::string output;
};

TEST(console, sessions) {
    const std::string long_tail(5000, '9');
    const session_case cases[] = {
        {"empty input", "", BANNER + END},
        {"J2000", "2451545\n", session({J2000_BLOCK})},
        {"first line without a number uses J2000", "no date here\n", session({J2000_BLOCK})},
        {"empty line repeats the date", "2451545.5\n\n", session({HALF_DAY_BLOCK, HALF_DAY_BLOCK})},
        {"letters repeat the date", "2451545\nabc\ninf\n",
         session({J2000_BLOCK, J2000_BLOCK, J2000_BLOCK})},
        {"blanks before the number", "   \t2451545.5\n", session({HALF_DAY_BLOCK})},
        {"a word after the number", "2451545.5 days\n", session({HALF_DAY_BLOCK})},
        {"exponent", "2.4515455e6\n", session({HALF_DAY_BLOCK})},
        {"last line without line end", "2451545.5\n2451545",
         session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"CR LF line ends", "2451545.5\r\n2451545\r\n", session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"long line: its tail is dropped, not read as a line",
         "2451545.50000000000" + long_tail + "\n2451545\n", session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"19 characters exactly", "2451545.50000000000\n", session({HALF_DAY_BLOCK})},
    };
    for (const session_case& c : cases) {
        const captured_run run = run_with_input(c.input);
        EXPECT_EQ(run.output, c.output) << c.what;
        EXPECT_EQ(run.result.error_output, "") << c.what;
        EXPECT_TRUE(WIFEXITED(run.result.status) && WEXITSTATUS(run.result.status) == 0) << c.what;
    }
}

// The first line of the report for each input line.
struct epoch_case {
    std::string input;
    const char* epoch_line;
};

TEST(console, echoed_epoch) {
    using namespace std::string_literals;
    const epoch_case cases[] = {
        {"1d6", "Mars, epoch 1.000, equinox J2000.0"},
        {"0x1A", "Mars, epoch 0.000, equinox J2000.0"},
        {"-1000.25", "Mars, epoch -1000.250, equinox J2000.0"},
        {"-0", "Mars, epoch 0.000, equinox J2000.0"},
        {"-0e5", "Mars, epoch 0.000, equinox J2000.0"},
        {"-1e-400", "Mars, epoch 0.000, equinox J2000.0"},
        {"2451545.0015",
         "Mars, epoch 2451545.001, equinox J2000.0"},  // the double is below the tie
        {"1e400", "Mars, epoch inf, equinox J2000.0"},
        {"-1e400", "Mars, epoch -inf, equinox J2000.0"},
        {"123456789012345678901234", "Mars, epoch 1234567890123456768.000, equinox J2000.0"},
        {"5\0"
         "9"s,
         "Mars, epoch 5.000, equinox J2000.0"},
        {"7\xe9"
         "1",
         "Mars, epoch 7.000, equinox J2000.0"},
    };
    for (const epoch_case& c : cases) {
        const captured_run run = run_with_input(c.input + "\n");
        const std::string want = BANNER + PROMPT + "\n" + c.epoch_line + "\n";
        EXPECT_EQ(run.output.substr(0, want.size()), want) << c.input;
    }
}

TEST(console, perihelion_is_not_reduced) {
    const captured_run run = run_with_input("4643045\n");
    EXPECT_NE(run.output.find("Node           28.5794\n"
                              "Perihelion     362.1117\n"
                              "Arg perihelion 333.53227\n"),
              std::string::npos)
        << run.output;
}

TEST(console, elements_without_real_value_print_as_nan) {
    const captured_run run = run_with_input("1e400\n");
    const std::string want = BANNER + PROMPT +
                             "\nMars, epoch inf, equinox J2000.0\n"
                             "Inclination    nan\n"
                             "Node           nan\n"
                             "Perihelion     nan\n"
                             "Arg perihelion nan\n"
                             "Semimajor axis nan\n"
                             "Daily motion   nan\n"
                             "Eccentricity   nan\n"
                             "Mean anomaly   nan\n"
                             "Mean longitude nan\n\n" +
                             END;
    EXPECT_EQ(run.output, want);
}

TEST(console, one_report_per_line_in_batch) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += std::to_string(2451545 + i) + ".25\n";
    const captured_run run = run_with_input(input);
    std::size_t reports = 0;
    for (std::size_t at = 0; (at = run.output.find("Mars, epoch ", at)) != std::string::npos; ++at)
        ++reports;
    EXPECT_EQ(reports, 20000u);
    EXPECT_NE(run.output.find("Mars, epoch 2471544.250, equinox"), std::string::npos);
    EXPECT_EQ(run.output.substr(run.output.size() - END.size()), END);
}

}  // namespace
}  // namespace mars_orbit::testing
