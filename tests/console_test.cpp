// End to end: the real executable, fed real standard input, its exact output bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "console_text.hpp"

namespace mars_orbit::testing {
namespace {

// After the last line has been answered, end of input ends the prompt's line.
const std::string END = PROMPT + "\n";

// The report for 2451545.5, half a day after J2000. Its leading newline closes the line that the
// prompt left open. Two figures can be checked against the others: 336.1003 - 49.5589 gives the
// argument of perihelion, and 19.61795 + 336.1003 gives the mean longitude, both within the
// rounding of the printed digits.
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
    // The banner comes once and every block follows a prompt of its own. The prompt in END is the
    // one still waiting when input runs out, so a session of two lines shows three prompts.
    std::string text = BANNER;
    for (const std::string& block : blocks) text += PROMPT + block;
    return text + END;
}

// One run of the program: its input and the exact text expected on both output streams. The text
// in what only labels a failure.
struct session_case {
    const char* what;
    std::string input;
    std::string output;
    // A case that leaves this out demands an empty standard error, so an unexpected warning fails
    // it.
    std::string warnings{};  // what standard error must hold
};

TEST(console, sessions) {
    // In the long-line case the number ends at the blank before these 5000 nines. If the tail were
    // taken for a line of its own, a further prompt and block would appear in the output.
    const std::string long_tail(5000, '9');
    // Until a line gives a date, the previous date is J2000. An empty or blank line repeats the
    // date silently, while a line with other text but no number repeats it with a warning.
    const session_case cases[] = {
        {"empty input", "", BANNER + END},
        {"J2000", "2451545\n", session({J2000_BLOCK})},
        {"first line without a number uses J2000", "no date here\n", session({J2000_BLOCK}),
         "mars_orbit: line 1: no date on the line; the previous date is used\n"},
        {"empty line repeats the date", "2451545.5\n\n", session({HALF_DAY_BLOCK, HALF_DAY_BLOCK})},
        {"letters repeat the date", "2451545\nabc\ninf\n",
         session({J2000_BLOCK, J2000_BLOCK, J2000_BLOCK}),
         "mars_orbit: line 2: no date on the line; the previous date is used\n"
         "mars_orbit: line 3: no date on the line; the previous date is used\n"},
        {"blanks before the number", "   \t2451545.5\n", session({HALF_DAY_BLOCK})},
        {"a word after the number", "2451545.5 days\n", session({HALF_DAY_BLOCK})},
        {"exponent", "2.4515455e6\n", session({HALF_DAY_BLOCK})},
        {"last line without line end", "2451545.5\n2451545",
         session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"CR LF line ends", "2451545.5\r\n2451545\r\n", session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"long line whose number ends early: its tail is dropped, not read as a line",
         "2451545.5 " + long_tail + "\n2451545\n", session({HALF_DAY_BLOCK, J2000_BLOCK})},
        {"lines of blanks are empty lines", "2451545.5\n \t \n\r\n" + std::string(50, ' ') + "\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK, HALF_DAY_BLOCK, HALF_DAY_BLOCK})},
        {"19 characters exactly", "2451545.50000000000\n", session({HALF_DAY_BLOCK})},
        // A UTF-8 byte-order mark at the start of the input is not part of it.
        {"byte-order mark, then a date",
         "\xEF\xBB\xBF"
         "2451545.5\n",
         session({HALF_DAY_BLOCK})},
        {"byte-order mark, then an empty line", "\xEF\xBB\xBF\n", session({J2000_BLOCK})},
        {"byte-order mark alone", "\xEF\xBB\xBF", BANNER + END},
    };
    // Each case runs in a new process, so no date carries over from one to the next. EXPECT rather
    // than ASSERT lets the remaining cases run after a failure.
    for (const session_case& c : cases) {
        const captured_run run = run_with_input(c.input);
        EXPECT_EQ(run.output, c.output) << c.what;
        EXPECT_EQ(run.result.error_output, c.warnings) << c.what;
        // WEXITSTATUS means something only after a normal exit, hence the WIFEXITED test before
        // it. Lines without a date do not change the exit status of 0.
        EXPECT_TRUE(WIFEXITED(run.result.status) && WEXITSTATUS(run.result.status) == 0) << c.what;
    }
}

// Lines that are answered with the previous date and a warning on standard error.
struct warning_case {
    const char* what;
    std::string input;
    std::string output;
    std::string warnings;
};

// These three texts lack the "mars_orbit: line N: " prefix, which each case adds with its own line
// number, counted from 1. Refusing avoids a wrong date: "-2.4515451234567e+06" has 20 characters,
// and cut to 19 it would read as about -2.45.
const std::string TOO_LONG = "the date runs past 19 characters; the previous date is used\n";
// The limit lies between 19 and 20 blanks. After 19, a word gives NO_DATE and a digit, being the
// 20th character, gives TOO_LONG; with 20 blanks the line is refused for the blanks, whatever
// follows.
const std::string BLANKS_TOO_LONG =
    "the blanks before the date run past 19 characters; the previous date is used\n";
const std::string NO_DATE = "no date on the line; the previous date is used\n";

TEST(console, refused_lines_warn_on_standard_error) {
    const std::string tail(5000, '9');
    // Many cases first set 2451545.5, so that the repeated half-day block proves the previous date
    // was used and not the J2000 default. The NUL is added as a char because a std::string built
    // from a plain literal would stop at it.
    const warning_case cases[] = {
        {"exponent past the 19th character", "2451545\n-2.4515451234567e+06\n",
         session({J2000_BLOCK, J2000_BLOCK}), "mars_orbit: line 2: " + TOO_LONG},
        {"digits past the 19th character", "2451545.5\n2451545.123456789012345\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 2: " + TOO_LONG},
        {"a long number on a long line", "2451545.50000000000" + tail + "\n2451545\n",
         session({J2000_BLOCK, J2000_BLOCK}), "mars_orbit: line 1: " + TOO_LONG},
        {"exponent digit as the 20th character", "2451545.5\n2451545.5000000000e5\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 2: " + TOO_LONG},
        {"exponent sign and digit past the 19th", "2451545.5\n2451545.500000000e+5\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 2: " + TOO_LONG},
        {"a number that starts at the 20th character", std::string(19, ' ') + "7\n",
         session({J2000_BLOCK}), "mars_orbit: line 1: " + TOO_LONG},
        {"blanks past the 19th character", "2451545.5\n" + std::string(20, ' ') + "2451545\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 2: " + BLANKS_TOO_LONG},
        {"many blanks, then a word", std::string(70000, '\t') + "x\n2451545.5\n",
         session({J2000_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 1: " + BLANKS_TOO_LONG},
        {"a typo", "2451545.5\nO2451545\n", session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}),
         "mars_orbit: line 2: " + NO_DATE},
        {"a word, a NUL, inf", std::string("abc\n") + '\0' + "\ninf\n2451545.5\n",
         session({J2000_BLOCK, J2000_BLOCK, J2000_BLOCK, HALF_DAY_BLOCK}),
         "mars_orbit: line 1: " + NO_DATE + "mars_orbit: line 2: " + NO_DATE +
             "mars_orbit: line 3: " + NO_DATE},
        {"19 blanks, then a word", std::string(19, ' ') + "x\n", session({J2000_BLOCK}),
         "mars_orbit: line 1: " + NO_DATE},
        // A byte-order mark is skipped only at the very start of the input.
        {"byte-order mark on the second line",
         "2451545.5\n\xEF\xBB\xBF"
         "2451545\n",
         session({HALF_DAY_BLOCK, HALF_DAY_BLOCK}), "mars_orbit: line 2: " + NO_DATE},
        {"byte-order mark after a blank",
         " \xEF\xBB\xBF"
         "2451545\n",
         session({J2000_BLOCK}), "mars_orbit: line 1: " + NO_DATE},
        {"the start of a byte-order mark, then a date",
         "\xEF\xBB"
         "2451545\n",
         session({J2000_BLOCK}), "mars_orbit: line 1: " + NO_DATE},
        {"the first byte of a byte-order mark alone", "\xEF", session({J2000_BLOCK}),
         "mars_orbit: line 1: " + NO_DATE},
        // The number ends within the first 19 characters, whatever follows.
        {"bare exponent as the 19th character", "2451545.5000000000ex" + tail + "\n",
         session({HALF_DAY_BLOCK}), ""},
        {"exponent sign as the 20th character, no digit", "2451545.5000000000e+x\n",
         session({HALF_DAY_BLOCK}), ""},
        {"19 characters, then a word", "2451545.50000000000 days\n", session({HALF_DAY_BLOCK}), ""},
    };
    for (const warning_case& c : cases) {
        const captured_run run = run_with_input(c.input);
        EXPECT_EQ(run.output, c.output) << c.what;
        EXPECT_EQ(run.result.error_output, c.warnings) << c.what;
        // A refused line is not an error of the run: the program goes on to the next line and
        // still exits with 0.
        EXPECT_TRUE(WIFEXITED(run.result.status) && WEXITSTATUS(run.result.status) == 0) << c.what;
    }
}

TEST(console, text_in_an_earlier_piece_of_a_long_line_is_not_lost) {
    // A line of blanks with a word just before the end of the first 64 KiB block, and
    // blanks only in the next block up to its line end: the line is refused for the
    // blanks before the word, although its last piece is blank. From a file, so that the
    // program's reads are whole blocks.
    constexpr std::size_t block = 1 << 16;
    const std::string first = "2451545.5\n";
    // The first line takes 10 bytes and the blanks fill up to index 65533, so the x lands at 65534
    // and one blank ends the block at 65535. The 100 blanks and the line end then open the next
    // block.
    std::string input = first + std::string(block - first.size() - 2, ' ') + "x " +
                        std::string(100, ' ') + "\n2451545\n";
    // Guards the layout above: if the first line or the padding changes, the test stops here
    // instead of passing without covering the block boundary.
    ASSERT_EQ(input[block - 2], 'x');
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), file), input.size());
    // The program reads through the descriptor and cannot see what stdio still holds in its
    // buffer, so the data must reach the file first.
    ASSERT_EQ(std::fflush(file), 0);
    // Writing left the file position at the end. Without going back to the start, the program
    // would find no input.
    std::rewind(file);
    run_options options;
    options.input_fd = ::fileno(file);
    const captured_run run = run_capturing(options);
    // The descriptor belongs to this stream, so it is closed only after the run has finished.
    std::fclose(file);
    EXPECT_EQ(run.output, session({HALF_DAY_BLOCK, HALF_DAY_BLOCK, J2000_BLOCK}));
    // This is the check that catches a lost x. A line taken for blank would also repeat the
    // half-day block, so the output would be the same and only the warning would be missing.
    EXPECT_EQ(run.result.error_output, "mars_orbit: line 2: " + BLANKS_TOO_LONG);
    EXPECT_TRUE(WIFEXITED(run.result.status) && WEXITSTATUS(run.result.status) == 0);
}

// With standard error sent where standard output goes, each warning comes between the
// prompt for its line and the report for it, however the input arrives.
TEST(console, warnings_are_in_order_with_the_reports) {
    run_options options;
    const std::string input = "2451545\nabc\n2451545.5\n2451545.123456789012345\n";
    options.write_input = [&input](int fd) { write_all(fd, input.data(), input.size()); };
    std::string merged;
    // Output may arrive in pieces of any size, so they are joined before comparing.
    options.on_output = [&merged](const char* data, std::size_t size) {
        merged.append(data, size);
        return true;
    };
    // Two separate streams would not show which text was written first; a single one keeps the
    // order.
    options.error_to_output = true;
    const run_result result = run_program(options);
    EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0);
    EXPECT_EQ(merged, BANNER + PROMPT + J2000_BLOCK + PROMPT + "mars_orbit: line 2: " + NO_DATE +
                          J2000_BLOCK + PROMPT + HALF_DAY_BLOCK + PROMPT +
                          "mars_orbit: line 4: " + TOO_LONG + HALF_DAY_BLOCK + END);
}

TEST(console, byte_order_mark_read_in_pieces_is_skipped) {
    // The mark comes a byte at a time, each in a read of its own.
    run_options options;
    options.write_input = [](int fd) {
        // The last piece is split after \xBF because a hex escape takes in all the hex digits that
        // follow it, and the date would become part of the escape.
        for (const char* piece : {"\xEF", "\xBB",
                                  "\xBF"
                                  "2451545.5\n"}) {
            // The pause gives the program time to read one piece before the next is written.
            // Without it the bytes could gather in the pipe and arrive in a single read.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            write_all(fd, piece, std::strlen(piece));
        }
    };
    const captured_run run = run_capturing(options);
    EXPECT_EQ(run.output, session({HALF_DAY_BLOCK}));
    EXPECT_EQ(run.result.error_output, "");
    EXPECT_TRUE(WIFEXITED(run.result.status) && WEXITSTATUS(run.result.status) == 0);
}

// The first line of the report for each input line.
struct epoch_case {
    std::string input;
    const char* epoch_line;
};

TEST(console, echoed_epoch) {
    using namespace std::string_literals;
    // Reading stops at the first character that cannot continue a decimal number: "1d6" gives 1
    // and "0x1A" gives 0. A zero prints without a sign, even when -1e-400 underflows to it. The
    // 19-digit number is accepted but shows the nearest double, as doubles of that size are 256
    // apart. The s suffix keeps the text after the NUL.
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
        {"1234567890123456789", "Mars, epoch 1234567890123456768.000, equinox J2000.0"},
        // Past 19 characters a number is refused, not cut: the date stays J2000.
        {"123456789012345678901234", "Mars, epoch 2451545.000, equinox J2000.0"},
        {"5\0"
         "9"s,
         "Mars, epoch 5.000, equinox J2000.0"},
        {"7\xe9"
         "1",
         "Mars, epoch 7.000, equinox J2000.0"},
    };
    for (const epoch_case& c : cases) {
        const captured_run run = run_with_input(c.input + "\n");
        // Only the start of the output is compared, up to the end of the epoch line; the elements
        // below it are left to other tests.
        const std::string want = BANNER + PROMPT + "\n" + c.epoch_line + "\n";
        EXPECT_EQ(run.output.substr(0, want.size()), want) << c.input;
    }
}

TEST(console, perihelion_is_not_reduced) {
    // This date is 2191500 days, or 60 Julian centuries, after J2000, far enough for the
    // perihelion to pass 360. The argument follows from the unreduced value: 362.1117 - 28.5794 =
    // 333.5323. With 2.1117 instead, the difference would be negative.
    const captured_run run = run_with_input("4643045\n");
    EXPECT_NE(run.output.find("Node           28.5794\n"
                              "Perihelion     362.1117\n"
                              "Arg perihelion 333.53227\n"),
              std::string::npos)
        << run.output;
}

TEST(console, elements_without_real_value_print_as_nan) {
    // 1e400 overflows to infinity, which is accepted as a date and not refused. Every element must
    // then print as plain nan, without a sign, and the session ends as usual.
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
    // The dates rise by one day per line, so each report has its own epoch and the last is 2451545
    // + 19999 = 2471544, plus .25.
    for (int i = 0; i < 20000; ++i) input += std::to_string(2451545 + i) + ".25\n";
    const captured_run run = run_with_input(input);
    std::size_t reports = 0;
    // Stepping at past the start of each match keeps find from returning the same one forever.
    for (std::size_t at = 0; (at = run.output.find("Mars, epoch ", at)) != std::string::npos; ++at)
        ++reports;
    EXPECT_EQ(reports, 20000u);
    // The count alone would not show that the final line was answered with its own date.
    EXPECT_NE(run.output.find("Mars, epoch 2471544.250, equinox"), std::string::npos);
    EXPECT_EQ(run.output.substr(run.output.size() - END.size()), END);
}

}  // namespace
}  // namespace mars_orbit::testing
