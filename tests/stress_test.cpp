// Stress tests of the real executable: input no terminal would send in a day, through a
// pipe. The program must end normally, give one report per input line and keep its peak
// resident memory small, whatever the lines hold.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.hpp"

namespace {

using mars_orbit::testing::built_with_address_sanitizer;
using mars_orbit::testing::run_options;
using mars_orbit::testing::run_program;
using mars_orbit::testing::run_result;
using mars_orbit::testing::write_all;

// The peak resident memory the program may use, in KiB.
constexpr long rss_limit_kib = 8L * 1024;

// Counts the occurrences of a pattern in a stream handed over in pieces, and keeps the
// stream's last bytes.
class stream_scan {
  public:
    explicit stream_scan(std::string_view pattern) : pattern_(pattern) {}

    // Takes the next piece of the stream.
    void feed(const char* data, std::size_t size) {
        window_.append(data, size);
        for (std::size_t at = window_.find(pattern_); at != std::string::npos;
             at = window_.find(pattern_, at + 1)) {
            ++count_;
        }
        // Keep fewer bytes than the pattern, so no occurrence is counted twice.
        const std::size_t keep = pattern_.size() - 1;
        if (window_.size() > keep) window_.erase(0, window_.size() - keep);
        tail_.append(data, size);
        if (tail_.size() > 64) tail_.erase(0, tail_.size() - 64);
    }

    std::uint64_t count() const { return count_; }
    const std::string& tail() const { return tail_; }

  private:
    std::string pattern_;
    std::string window_;
    std::string tail_;
    std::uint64_t count_ = 0;
};

// A random byte that is not a line end; NUL, CR and bytes above 127 included. One byte
// in four is drawn from the characters of numbers, so that many lines hold dates.
char random_byte(std::mt19937_64& random) {
    static constexpr std::string_view number_chars = "0123456789..eE+- \t";
    const std::uint64_t draw = random();
    if ((draw & 3) == 0) return number_chars[(draw >> 8) % number_chars.size()];
    const char byte = static_cast<char>(draw >> 16);
    return byte == '\n' ? '\r' : byte;
}

// Runs the program on the given input writer, collecting all output when keep_all.
struct stress_run {
    run_result result;
    stream_scan reports{"Mars, epoch "};
    stream_scan negative_nan{"-nan"};
    std::string output;
};

void run_stress(stress_run& run, std::function<void(int)> write_input, bool keep_all) {
    run_options options;
    options.write_input = std::move(write_input);
    options.on_output = [&run, keep_all](const char* data, std::size_t size) {
        run.reports.feed(data, size);
        run.negative_nan.feed(data, size);
        if (keep_all) run.output.append(data, size);
        return true;
    };
    options.limit = std::chrono::seconds(900);
    run.result = run_program(options);
}

// Checks that text is a series of warnings, one a line, for lines in increasing order
// from 1 to at most last_line, and returns their number.
std::uint64_t count_warnings(const std::string& text, std::uint64_t last_line) {
    static constexpr std::string_view kinds[] = {
        "no date on the line; the previous date is used",
        "the date runs past 19 characters; the previous date is used",
        "the blanks before the date run past 19 characters; the previous date is used",
    };
    std::uint64_t count = 0;
    std::uint64_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "standard error does not end with a line end";
            break;
        }
        const std::string_view line(text.data() + at, end - at);
        constexpr std::string_view head = "mars_orbit: line ";
        std::uint64_t number = 0;
        const char* const digits = line.data() + std::min(head.size(), line.size());
        const std::from_chars_result r = std::from_chars(digits, line.data() + line.size(), number);
        const std::size_t after = static_cast<std::size_t>(r.ptr - line.data());
        const bool numbered = line.substr(0, head.size()) == head && r.ec == std::errc() &&
                              line.substr(after, 2) == ": ";
        const std::string_view rest = numbered ? line.substr(after + 2) : "";
        if (!numbered || std::find(std::begin(kinds), std::end(kinds), rest) == std::end(kinds) ||
            number <= previous || number > last_line) {
            ADD_FAILURE() << "not a warning in order: " << line;
            break;
        }
        previous = number;
        ++count;
        at = end + 1;
    }
    return count;
}

// Checks the end of a run that should have finished normally and lightly; its warnings
// are checked elsewhere.
void expect_normal_end(const stress_run& run) {
    ASSERT_TRUE(run.result.finished) << "killed after the time limit";
    ASSERT_TRUE(WIFEXITED(run.result.status)) << "status " << run.result.status;
    EXPECT_EQ(WEXITSTATUS(run.result.status), 0);
    EXPECT_EQ(run.negative_nan.count(), 0u);
    if (!built_with_address_sanitizer) {
        EXPECT_LT(run.result.peak_rss_kib, rss_limit_kib)
            << "peak resident memory " << run.result.peak_rss_kib << " KiB";
    }
    std::printf("peak resident memory: %ld KiB\n", run.result.peak_rss_kib);
}

TEST(StressTest, HundredMegabyteLineWithoutLineEndIsItsFirstNineteenCharacters) {
    constexpr std::size_t line_size = 100u << 20;
    std::mt19937_64 random(20000101);
    std::string head = "2451545.5 ";
    while (head.size() < 19) head += random_byte(random);

    stress_run longer;
    run_stress(
        longer,
        [head, seed = random()](int fd) {
            std::mt19937_64 bytes(seed);
            std::vector<char> chunk(1 << 20);
            if (!write_all(fd, head.data(), head.size())) return;
            for (std::size_t done = head.size(); done < line_size; done += chunk.size()) {
                for (char& byte : chunk) byte = random_byte(bytes);
                const std::size_t n = std::min(chunk.size(), line_size - done);
                if (!write_all(fd, chunk.data(), n)) return;
            }
        },
        true);
    expect_normal_end(longer);
    EXPECT_EQ(longer.result.error_output, "");
    EXPECT_EQ(longer.reports.count(), 1u);
    EXPECT_NE(longer.output.find("Mars, epoch 2451545.500, equinox J2000.0\n"), std::string::npos);

    stress_run shorter;
    run_stress(
        shorter, [head](int fd) { write_all(fd, head.data(), head.size()); }, true);
    ASSERT_TRUE(shorter.result.finished);
    EXPECT_EQ(longer.output, shorter.output);
}

TEST(StressTest, MillionLinesOfRandomBytesGiveOneReportEach) {
    constexpr std::uint64_t line_count = 1000000;
    stress_run run;
    run_stress(
        run,
        [](int fd) {
            std::mt19937_64 random(19700101);
            std::string block;
            for (std::uint64_t line = 0; line < line_count; ++line) {
                const std::uint64_t length = random() % 41;
                for (std::uint64_t i = 0; i < length; ++i) block += random_byte(random);
                // The last line has no line end and is still a line.
                if (line + 1 < line_count) block += '\n';
                if (block.size() >= (1u << 16) || line + 1 == line_count) {
                    if (!write_all(fd, block.data(), block.size())) return;
                    block.clear();
                }
            }
        },
        false);
    expect_normal_end(run);
    EXPECT_EQ(run.reports.count(), line_count);
    // Most lines of random bytes hold no date, and each of those says so.
    const std::uint64_t warnings = count_warnings(run.result.error_output, line_count);
    EXPECT_GT(warnings, line_count / 2);
    EXPECT_LT(warnings, line_count);
    std::printf("%lu of %lu lines warned of\n", static_cast<unsigned long>(warnings),
                static_cast<unsigned long>(line_count));
    const std::string_view end = "\n\nJulian date ? \n";
    EXPECT_EQ(run.reports.tail().substr(run.reports.tail().size() - end.size()), end);
}

}  // namespace
