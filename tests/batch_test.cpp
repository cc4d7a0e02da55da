// Batch use: a file of many dates through the real executable, through the session on
// memory streams, and printed independently with printf from the plain evaluation; all
// three must be the same bytes. Also the memory streams' own edges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "console.hpp"
#include "elements_detail.hpp"
#include "report.hpp"

namespace {

using namespace mars_orbit::console;
using namespace mars_orbit::text_io;
using mars_orbit::orbital_elements;

constexpr char BANNER[] = "\n\n\tOrbit of Mars\n\n";
constexpr char PROMPT[] = "Julian date ? ";

// The report of el as printf prints it with the program's formats (NaN as "nan").
std::string printf_report(const orbital_elements& el) {
    char text[2048];
    const int n = std::snprintf(text, sizeof text,
                                "\nMars, epoch %.3f, equinox J2000.0\n"
                                "Inclination    %.5f\nNode           %.4f\nPerihelion     %.4f\n"
                                "Arg perihelion %.5f\nSemimajor axis %.7f\nDaily motion   %.7f\n"
                                "Eccentricity   %.7f\nMean anomaly   %.5f\nMean longitude %.5f\n\n",
                                el.epoch, el.inclination, el.node, el.node + el.arg_perihelion,
                                el.arg_perihelion, el.semimajor_axis, el.daily_motion,
                                el.eccentricity, el.mean_anomaly, el.mean_longitude);
    std::string report(text, static_cast<std::size_t>(n));
    // The program prints every NaN as "nan", whatever its sign bit.
    for (std::size_t at; (at = report.find("-nan")) != std::string::npos;) report.erase(at, 1);
    return report;
}

// A batch file's lines: dates over J2000 +- 10 Julian millennia written in several ways,
// with now and then a line that holds no number, and the session they should give,
// printed with printf from the plain evaluation.
// The prompt and then the report of the plain evaluation at the Julian date date, as the
// session writes them for one line.
std::string prompted_report(double date) {
    orbital_elements el;
    mars_orbit::detail::mars_elements_plain(el, date);
    return PROMPT + printf_report(el);
}

struct batch {
    std::string input;
    std::string expected;
};

batch make_batch(std::size_t lines) {
    batch b;
    b.expected = BANNER;
    std::mt19937_64 engine(1969);
    std::uniform_real_distribution<double> offset(-3652500.0, 3652500.0);
    double date = mars_orbit::J2000;
    for (std::size_t i = 0; i < lines; ++i) {
        const double jd = mars_orbit::J2000 + offset(engine);
        char line[64];
        switch (i % 7) {
            case 0:
            case 1:
            case 2:
                std::snprintf(line, sizeof line, "%.5f", jd);
                break;
            case 3:
                std::snprintf(line, sizeof line, "  \t%.2f days", jd);
                break;
            case 4:
                std::snprintf(line, sizeof line, "%.9e", jd);
                break;
            case 5:
                std::snprintf(line, sizeof line, "%s", i % 2 ? "" : "no date");
                break;
            default:
                std::snprintf(line, sizeof line, "%+.1f", jd);
                break;
        }
        b.input += line;
        b.input += '\n';
        // Lines are short enough to be read whole; those without a digit keep the date.
        char* end = nullptr;
        const double parsed = std::strtod(line, &end);
        if (end != line) date = parsed;
        b.expected += prompted_report(date);
    }
    b.expected += PROMPT;
    b.expected += "\n";
    return b;
}

// Runs the session on the text input, from memory into memory of the given capacity.
// Returns what reached the memory; ok tells what run_session returned.
std::string session_in_memory(const std::string& input, std::size_t capacity, bool& ok,
                              int& error) {
    const auto in = std::make_unique<input_stream>();
    const auto out = std::make_unique<output_stream>();
    std::vector<char> memory(capacity);
    open_input_memory(*in, input.data(), input.size());
    open_output_memory(*out, memory.data(), memory.size());
    ok = run_session(*in, *out);
    error = out->error;
    return std::string(memory.data(), out->memory_used);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the executable gave on a file as its standard input and a file as its output.
struct file_run {
    mars_orbit::testing::run_result result;
    std::string output;
};

// Runs mars_orbit < input > output, with files as a shell's redirections give them.
file_run run_on_files(const std::string& text) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string stem = "mars_orbit_batch_" + std::to_string(::getpid());
    const std::filesystem::path input = dir / (stem + ".in");
    const std::filesystem::path output = dir / (stem + ".out");
    std::ofstream(input, std::ios::binary) << text;
    const int input_fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int output_fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    file_run run{};
    if (input_fd < 0 || output_fd < 0) {
        ADD_FAILURE() << "cannot open " << input << " or " << output;
    } else {
        mars_orbit::testing::run_options options;
        options.input_fd = input_fd;
        options.output_fd = output_fd;
        run.result = mars_orbit::testing::run_program(options);
    }
    if (input_fd >= 0) ::close(input_fd);
    if (output_fd >= 0) ::close(output_fd);
    run.output = read_file(output);
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    return run;
}

TEST(Batch, ExecutableMemorySessionAndPrintfGiveTheSameBytes) {
    // 20,000 lines: several input blocks, with lines across their ends, and many output
    // blocks.
    const batch b = make_batch(20000);
    const file_run run = run_on_files(b.input);
    const std::string& from_executable = run.output;
    ASSERT_TRUE(run.result.finished && WIFEXITED(run.result.status) &&
                WEXITSTATUS(run.result.status) == 0)
        << "status " << run.result.status;

    bool ok = false;
    int error = -1;
    const std::string from_memory = session_in_memory(b.input, 16u << 20, ok, error);
    EXPECT_TRUE(ok);
    EXPECT_EQ(error, 0);

    ASSERT_EQ(from_executable.size(), b.expected.size());
    EXPECT_TRUE(from_executable == b.expected) << "the executable differs from printf";
    EXPECT_TRUE(from_memory == b.expected) << "the memory session differs from printf";
}

// A batch of lines of every kind, of lengths that put line ends on both sides of every
// 64 KiB block end: its expected output, printed with printf from the plain evaluation,
// and its expected warnings.
struct mixed_batch {
    std::string input;
    std::string expected;
    std::string warnings;
};

mixed_batch make_mixed_batch(std::size_t lines) {
    static constexpr const char* no_date = "no date on the line; the previous date is used\n";
    static constexpr const char* too_long =
        "the date runs past 19 characters; the previous date is used\n";
    mixed_batch b;
    b.expected = BANNER;
    std::mt19937_64 engine(2718);
    std::uniform_real_distribution<double> offset(-3652500.0, 3652500.0);
    double date = mars_orbit::J2000;
    for (std::size_t i = 0; i < lines; ++i) {
        const double jd = mars_orbit::J2000 + offset(engine);
        const std::uint64_t draw = engine();
        char number[64];
        std::snprintf(number, sizeof number, "%.*f", static_cast<int>(draw % 8), jd);
        std::string line = number;
        const char* warning = nullptr;
        bool dated = true;
        switch ((draw >> 8) % 12) {
            case 0:  // a long tail after a number that ends in time
                line += ' ';
                line.append((draw >> 16) % 3000, 'x');
                break;
            case 1:  // digits past the 19th character: refused
                line.append(20, '5');
                line.append((draw >> 16) % 3000, '7');
                warning = too_long;
                dated = false;
                break;
            case 2:
                line = "inf";
                warning = no_date;
                dated = false;
                break;
            case 3:
                line = (draw >> 16) % 2 ? "1e400" : "-1e400";
                break;
            case 4:
                line = (draw >> 16) % 2 ? "" : "  \t\r";
                dated = false;
                break;
            case 5:
                line.insert(0, "garbage ");
                warning = no_date;
                dated = false;
                break;
            default:
                break;
        }
        b.input += line;
        b.input += '\n';
        if (dated) date = std::strtod(line.c_str(), nullptr);
        if (warning != nullptr) {
            b.warnings.append("mars_orbit: line ").append(std::to_string(i + 1)).append(": ");
            b.warnings.append(warning);
        }
        b.expected += prompted_report(date);
    }
    b.expected += PROMPT;
    b.expected += "\n";
    return b;
}

TEST(Batch, MixedLinesAcrossBlockEndsGiveTheSameBytes) {
    // Some 30 input blocks of 64 KiB.
    const mixed_batch b = make_mixed_batch(8000);
    ASSERT_GT(b.input.size(), std::size_t{30} << 16);
    const file_run run = run_on_files(b.input);
    ASSERT_TRUE(run.result.finished && WIFEXITED(run.result.status) &&
                WEXITSTATUS(run.result.status) == 0)
        << "status " << run.result.status;
    EXPECT_TRUE(run.output == b.expected) << "the executable differs from printf";
    EXPECT_EQ(run.result.error_output, b.warnings);

    bool ok = false;
    int error = -1;
    const std::string from_memory = session_in_memory(b.input, 64u << 20, ok, error);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(from_memory == b.expected) << "the memory session differs from printf";
}

TEST(Batch, OutputBeyondTheMemoryIsAFailedWrite) {
    const batch b = make_batch(2000);  // some 600 KB of output
    // Less than one block, exactly one block, and several blocks and a bit.
    for (const std::size_t capacity :
         {std::size_t{1000}, std::size_t{1} << 16, (std::size_t{3} << 16) + 123}) {
        bool ok = true;
        int error = 0;
        const std::string got = session_in_memory(b.input, capacity, ok, error);
        EXPECT_FALSE(ok) << capacity;
        EXPECT_EQ(error, ENOSPC) << capacity;
        EXPECT_EQ(got, b.expected.substr(0, capacity)) << capacity;
    }
}

TEST(Batch, MemoryInputEdges) {
    struct {
        const char* name;
        std::string input;
        std::string expected;
    } const cases[] = {
        {"no input", "", std::string(BANNER) + PROMPT + "\n"},
        {"last line without a line end", "2451545",
         std::string(BANNER) + PROMPT + printf_report([] {
             orbital_elements el;
             mars_orbit::detail::mars_elements_plain(el, 2451545.0);
             return el;
         }()) +
             PROMPT + "\n"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        int error = -1;
        EXPECT_EQ(session_in_memory(c.input, 4096, ok, error), c.expected) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }
}

// Before the reader waits for input, what has been written is handed on: the prompt is
// out before the line is read, and nothing of the next report is.
TEST(Batch, OutputIsHandedOnBeforeEachRead) {
    const auto in = std::make_unique<input_stream>();
    const auto out = std::make_unique<output_stream>();
    std::vector<char> memory(256);
    const std::string input = "2451545\n";
    open_input_memory(*in, input.data(), input.size());
    open_output_memory(*out, memory.data(), memory.size());
    write_prompt(*out);
    input_line line;
    ASSERT_TRUE(read_line(*in, line, *out));
    EXPECT_EQ(std::string(memory.data(), out->memory_used), PROMPT);
    EXPECT_STREQ(line.text, "2451545");
    write_prompt(*out);
    EXPECT_FALSE(read_line(*in, line, *out));
    EXPECT_EQ(std::string(memory.data(), out->memory_used), std::string(PROMPT) + PROMPT);
}

}  // namespace
