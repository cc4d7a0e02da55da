// The number grammar of typed dates and the line reader.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "number_grammar.hpp"

namespace mars_orbit::console {
namespace {

using namespace text_io;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double UNCHANGED = -7777.0;  // the date in force before the line is parsed

struct parse_case {
    std::string line;
    double date;  // UNCHANGED where the line holds no number
};

bool same_bits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Memory whose end is followed by a page that may not be touched, so that a read past a
// text placed at its very end faults (under AddressSanitizer too, which does not watch
// such memory itself). The parser reads its text eight characters at a time where it can.
class guarded_end {
  public:
    guarded_end() {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t room = (size + page - 1) / page * page;
        void* const memory = ::mmap(nullptr, room + page, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        base_ = static_cast<char*>(memory);
        mapped_ = room + page;
        if (::mprotect(base_ + room, page, PROT_NONE) != 0) return;
        end_ = base_ + room;
    }
    ~guarded_end() {
        if (base_ != nullptr) ::munmap(base_, mapped_);
    }
    guarded_end(const guarded_end&) = delete;
    guarded_end& operator=(const guarded_end&) = delete;

    // Copies text so that its last character is the last readable byte, and returns where
    // the copy starts; nullptr if the memory could not be had or the text is too long.
    const char* place(std::string_view text) {
        if (end_ == nullptr || text.size() > size) return nullptr;
        char* const first = end_ - text.size();
        std::memcpy(first, text.data(), text.size());
        return first;
    }

    static constexpr std::size_t size = 1 << 16;  // the longest text it takes (bytes)

  private:
    char* base_ = nullptr;
    std::size_t mapped_ = 0;
    char* end_ = nullptr;  // the first byte that may not be read
};

// The guarded memory shared by the cases.
guarded_end& guarded() {
    static guarded_end memory;
    return memory;
}

// The short conversion, where it takes a number, must give the general one's double bit
// for bit and stop at the same place, and scan_date must agree with the general scan on
// every text. Returns whether the short conversion took the text.
bool expect_short_matches_general_in_place(std::string_view text) {
    double general = UNCHANGED;
    double fast = UNCHANGED;
    double short_only = UNCHANGED;
    const std::size_t general_end = scan_date_general(text.data(), text.size(), general);
    EXPECT_EQ(scan_date(text.data(), text.size(), fast), general_end) << '"' << text << '"';
    EXPECT_TRUE(same_bits(fast, general)) << '"' << text << '"';
    const std::size_t short_end = scan_date_short(text.data(), text.size(), short_only);
    if (short_end == 0) {
        EXPECT_TRUE(same_bits(short_only, UNCHANGED)) << '"' << text << '"';
        return false;
    }
    EXPECT_EQ(short_end, general_end) << '"' << text << '"';
    EXPECT_TRUE(same_bits(short_only, general)) << '"' << text << '"';
    return true;
}

// The same, with the text where it is and again at the very end of guarded memory.
bool expect_short_matches_general(std::string_view text) {
    const bool taken = expect_short_matches_general_in_place(text);
    const char* const copy = guarded().place(text);
    EXPECT_NE(copy, nullptr) << "no guarded memory";
    if (copy != nullptr) {
        EXPECT_EQ(expect_short_matches_general_in_place({copy, text.size()}), taken);
    }
    return taken;
}

TEST(parse_date, table_of_lines) {
    using namespace std::string_literals;
    const parse_case cases[] = {
        {"2451545", 2451545.0},
        {"   2451545.5", 2451545.5},
        {"\t\v\f\r 2451545.5", 2451545.5},
        {"2451545.5 and a word", 2451545.5},
        {"2.4515455e6", 2451545.5},
        {"2.4515455E+6", 2451545.5},
        {"24515455e-1", 2451545.5},
        {"5", 5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"+.5", 0.5},
        {"-.5", -0.5},
        {"+7", 7.0},
        {"-1000.25", -1000.25},
        {"1d6", 1.0},
        {"0x1A", 0.0},
        {"5e", 5.0},
        {"5e+", 5.0},
        {"5E-x", 5.0},
        {"5.e3", 5000.0},
        {"1.5.5", 1.5},
        {"12 34", 12.0},
        {"1e0005", 100000.0},
        {"0.1", 0.1},
        {"1234567890123456789", 1234567890123456789.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1e308", 1e308},
        {"1e309", INF},
        {"-1e999999", -INF},
        {"9e99999999999999999", INF},
        {"", UNCHANGED},
        {"   ", UNCHANGED},
        {"abc", UNCHANGED},
        {"inf", UNCHANGED},
        {"-inf", UNCHANGED},
        {"nan", UNCHANGED},
        {"infinity", UNCHANGED},
        {".", UNCHANGED},
        {"-", UNCHANGED},
        {"+-5", UNCHANGED},
        {"- 5", UNCHANGED},
        {"e5", UNCHANGED},
        {".e5", UNCHANGED},
        {"x5", UNCHANGED},
        {"\0"
         "5"s,
         UNCHANGED},
        {"5\0"
         "7"s,
         5.0},
        {"5\xb7"
         "3",
         5.0},
        {"\xa0"
         "5",
         UNCHANGED},
    };
    for (const parse_case& c : cases) {
        double date = UNCHANGED;
        const bool found = parse_date(c.line.data(), c.line.size(), date);
        EXPECT_EQ(found, c.date != UNCHANGED) << '"' << c.line << '"';
        EXPECT_EQ(date, c.date) << '"' << c.line << '"';
        expect_short_matches_general(c.line);
    }
}

TEST(parse_date, zero_is_always_positive) {
    for (const char* line : {"-0", "-0.000", "-0e5", "0", "-1e-400", "1e-400", "-.0e-99"}) {
        double date = UNCHANGED;
        EXPECT_TRUE(parse_date(line, std::strlen(line), date)) << line;
        EXPECT_EQ(date, 0.0) << line;
        EXPECT_FALSE(std::signbit(date)) << line;
        expect_short_matches_general(line);
    }
}

TEST(parse_date, conversion_is_correctly_rounded) {
    // Halfway cases between neighbouring doubles (to even), digits beyond a double's
    // precision, the limits of the range, and numbers that value = value * 10 + digit
    // followed by a scaling gets wrong.
    const struct {
        const char* line;
        double date;
    } cases[] = {
        {"9007199254740993", 9007199254740992.0},  // tie: rounds to even
        {"9007199254740995", 9007199254740996.0},  // tie: rounds to even
        {"2451545.0000000001", 2451545.0},
        {"0.30000000000000004", 0.30000000000000004},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"2.4703282292062327e-324", 0.0},  // just below half the smallest subnormal
        {"2.4703282292062328e-324", 4.9406564584124654e-324},
        {"1.7976931348623158e308", 1.7976931348623157e308},
        {"1.7976931348623159e308", INF},
        {"123456789012345678e-5", 1234567890123.45678},
        {"0.1e1", 1.0},
    };
    for (const auto& c : cases) {
        double date = UNCHANGED;
        ASSERT_TRUE(parse_date(c.line, std::strlen(c.line), date)) << c.line;
        EXPECT_EQ(date, c.date) << c.line;
        expect_short_matches_general(c.line);
    }
}

// Where the digits are read eight at a time: runs that end at the 7th, 8th, 9th, 16th
// and 17th character, texts shorter than eight, 15 and 16 significant digits, 22 and 23
// decimals, signs and blanks before the number, and the characters just outside '0' to '9'
// (and bytes above 0x7f, whose sums carry) right after a run.
TEST(parse_date, digits_read_eight_at_a_time) {
    using namespace std::string_literals;
    const struct {
        std::string line;
        double date;       // UNCHANGED where the line holds no number
        std::size_t end;   // where the number ends
        bool short_taken;  // the short conversion takes it
    } cases[] = {
        {"5", 5.0, 1, true},
        {"-5.5", -5.5, 4, true},
        {"2451545", 2451545.0, 7, true},
        {"2451545.", 2451545.0, 8, true},
        {"12345678", 12345678.0, 8, true},
        {"123456789", 123456789.0, 9, true},
        {"2451545.5", 2451545.5, 9, true},
        {"2451545.1234567", 2451545.1234567, 15, true},
        {"2451545.12345678", 2451545.12345678, 16, true},
        {"2451545.123456789", 2451545.123456789, 17, false},
        {"1234567812345678", 1234567812345678.0, 16, false},
        {"123456781234567", 123456781234567.0, 15, true},
        {"12345678.1234567", 12345678.1234567, 16, true},
        {"12345678.12345678", 12345678.12345678, 17, false},
        {"1234567.8901234", 1234567.8901234, 15, true},
        {"0000000.00000001", 1e-8, 16, true},
        {"00000000.00000001", 1e-8, 17, false},
        {"999999999999999", 999999999999999.0, 15, true},
        {"9999999999999999", 9999999999999999.0, 16, false},
        {"9999999.99999999", 9999999.99999999, 16, true},
        {"99999999.99999999", 99999999.99999999, 17, false},
        {".1234567890123456789012", 0.1234567890123456789012, 23, false},
        {".12345678901234567890123", 0.12345678901234567890123, 24, false},
        {"0.0000000000000000000001", 1e-22, 24, false},
        {"   -2451545.25", -2451545.25, 14, true},
        {"\t+2451545.25", 2451545.25, 12, true},
        {"-0.00000000", 0.0, 11, true},
        {"+-2451545", UNCHANGED, 0, false},
        {"2451545.5e1", 24515455.0, 11, false},
        {"2451545E-1", 245154.5, 10, false},
        {"2451545.12345678e1", 24515451.2345678, 18, false},
        {"2451545.e1", 24515450.0, 10, false},
        {"2451545.5e", 2451545.5, 9, true},
        {"2451545.12345678E+", 2451545.12345678, 16, true},
        {"2451545.12345678x", 2451545.12345678, 16, true},
        {"2451545/5", 2451545.0, 7, true},
        {"2451545:5", 2451545.0, 7, true},
        {"2451545.5/", 2451545.5, 9, true},
        {"2451545.5:", 2451545.5, 9, true},
        {"2451545.1234567/", 2451545.1234567, 15, true},
        {"2451545\2605", 2451545.0, 7, true},
        {"2451545.\2715", 2451545.0, 8, true},
        {"24\37751545", 24.0, 2, true},
        {"2451545.5\37299", 2451545.5, 9, true},
        {"2451545\0005"s, 2451545.0, 7, true},
        {"2451545..5", 2451545.0, 8, true},
        {"/2451545", UNCHANGED, 0, false},
        {".", UNCHANGED, 0, false},
        {"-.", UNCHANGED, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.line + '"');
        double date = UNCHANGED;
        EXPECT_EQ(scan_date(c.line.data(), c.line.size(), date), c.end);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(expect_short_matches_general(c.line), c.short_taken);
    }
}

// Random texts around the bounds of the short conversion: 1 to 20 digits with the point
// anywhere (or none), leading zeros, a sign, blanks, now and then an exponent or a tail.
TEST(parse_date, short_conversion_matches_the_general_one_on_random_lines) {
    std::mt19937_64 random(20260101);
    constexpr int line_count = 1000000;
    int taken = 0;
    for (int i = 0; i < line_count; ++i) {
        std::string text;
        const std::uint64_t draw = random();
        if (draw % 8 == 0) text += ' ';
        if (draw % 5 == 0) text += (draw >> 3) % 2 ? '-' : '+';
        const int digits = 1 + static_cast<int>((draw >> 8) % 20);
        const int point = static_cast<int>((draw >> 16) % (digits + 2)) - 1;  // -1: none
        const int zeros = (draw >> 24) % 4 == 0 ? static_cast<int>((draw >> 26) % 4) : 0;
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += d < zeros ? '0' : static_cast<char>('0' + random() % 10);
        }
        if (point == digits) text += '.';
        if ((draw >> 32) % 16 == 0) {
            text += 'e';
            text += std::to_string(static_cast<int>(random() % 40) - 20);
        }
        if ((draw >> 40) % 16 == 0) text += " x";
        taken += expect_short_matches_general(text) ? 1 : 0;
        if (::testing::Test::HasFailure()) break;
    }
    // Most of these lines are short numbers, so the short path was well exercised.
    EXPECT_GT(taken, line_count / 2);
}

// The form a file of dates most often holds: fixed notation with a few decimals.
TEST(parse_date, short_conversion_takes_the_common_forms) {
    std::mt19937_64 random(1969);
    std::uniform_real_distribution<double> offset(-3652500.0, 3652500.0);
    for (int i = 0; i < 200000; ++i) {
        char text[64];
        const int decimals = static_cast<int>(random() % 8);
        std::snprintf(text, sizeof text, "%.*f", decimals, J2000 + offset(random));
        EXPECT_TRUE(expect_short_matches_general(text)) << text;
        if (::testing::Test::HasFailure()) break;
    }
}

// Sets the global locale to one whose decimal point is a comma, and back to "C" when done.
class comma_locale {
  public:
    comma_locale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                active_ = true;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~comma_locale() { std::setlocale(LC_ALL, "C"); }
    comma_locale(const comma_locale&) = delete;
    comma_locale& operator=(const comma_locale&) = delete;
    bool active() const { return active_; }

  private:
    bool active_ = false;
};

TEST(parse_date, decimal_point_whatever_the_global_locale) {
    const comma_locale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const struct {
        const char* line;
        double date;
    } cases[] = {
        {"2451545.5", 2451545.5},
        {"2451545,5", 2451545.0},  // a comma ends the number, as in every locale
        {"-.25e2", -25.0},
        {"1.7976931348623159e308", INF},
    };
    for (const auto& c : cases) {
        double date = UNCHANGED;
        ASSERT_TRUE(parse_date(c.line, std::strlen(c.line), date)) << c.line;
        EXPECT_EQ(date, c.date) << c.line;
    }
}

// Feeds text to the line reader from memory and collects the lines it returns, each as
// the characters kept, followed by "|cut" and "+text" or "+blank" when the line went on.
// The lines are taken by read_line alone, or as the session takes them: from the input
// block while their line ends are there, by read_line otherwise.
std::vector<std::string> lines_of(const std::string& text, bool from_block) {
    static input_stream in;
    static output_stream out;
    char nowhere[1];
    open_input_memory(in, text.data(), text.size());
    open_output_memory(out, nowhere, sizeof nowhere);
    std::vector<std::string> lines;
    input_line line;
    for (;;) {
        const bool taken = from_block && take_buffered_line(in, line);
        if (!taken && !read_line(in, line, out)) break;
        if (!taken) {
            EXPECT_EQ(line.text, line.kept);
            EXPECT_EQ(line.text[line.length], '\0');
        }
        EXPECT_TRUE(line.cut || !line.cut_text);
        std::string kept(line.text, line.length);
        if (line.cut) kept += line.cut_text ? "|cut+text" : "|cut+blank";
        lines.push_back(kept);
    }
    EXPECT_EQ(in.error, 0);
    return lines;
}

// The lines of text, which both ways of taking them must give alike.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines = lines_of(text, false);
    EXPECT_EQ(lines_of(text, true), lines);
    return lines;
}

TEST(read_line, splits_lines_and_keeps_their_heads) {
    using V = std::vector<std::string>;
    const std::string long_line(1000, '7');
    EXPECT_EQ(lines_of(""), V{});
    EXPECT_EQ(lines_of("\n"), V{""});
    EXPECT_EQ(lines_of("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(lines_of("no line end"), V{"no line end"});
    EXPECT_EQ(lines_of("1234567890123456789\n2\n"), (V{"1234567890123456789", "2"}));
    EXPECT_EQ(lines_of("1234567890123456789012\n2\n"), (V{"1234567890123456789012", "2"}));
    EXPECT_EQ(lines_of("12345678901234567890123\n2\n"),
              (V{"1234567890123456789012|cut+text", "2"}));
    EXPECT_EQ(lines_of(long_line + "\n" + long_line),
              (V{long_line.substr(0, 22) + "|cut+text", long_line.substr(0, 22) + "|cut+text"}));
    EXPECT_EQ(lines_of(std::string("5").append(30, ' ').append("\t\r\n")),
              (V{std::string("5").append(21, ' ').append("|cut+blank")}));
    EXPECT_EQ(lines_of(std::string(40, ' ') + "x"), (V{std::string(22, ' ') + "|cut+text"}));
    EXPECT_EQ(lines_of(std::string("a\r\n\0b\n", 6)), (V{"a\r", std::string("\0b", 2)}));
    // Lines across the end of a 64 KiB input block, and text only in the next block.
    EXPECT_EQ(lines_of(std::string(65530, '9') + "\n1234567890123\n5"),
              (V{std::string(22, '9') + "|cut+text", "1234567890123", "5"}));
    EXPECT_EQ(lines_of(std::string(70000, ' ') + "x\n"), (V{std::string(22, ' ') + "|cut+text"}));
    EXPECT_EQ(lines_of(std::string(70000, ' ') + "\n"), (V{std::string(22, ' ') + "|cut+blank"}));
}

// What a whole line gives: its kind, and its date where it has one.
struct line_case {
    std::string line;
    line_kind kind;
    double date;  // UNCHANGED where the line gives none
};

TEST(line_date, kinds_of_lines) {
    const std::string blanks19(19, ' ');
    const std::string blanks20(20, ' ');
    const line_case cases[] = {
        {"2451545.5", line_kind::date, 2451545.5},
        {"", line_kind::blank, UNCHANGED},
        {" \t\r", line_kind::blank, UNCHANGED},
        {std::string(100, ' '), line_kind::blank, UNCHANGED},
        {"abc", line_kind::no_date, UNCHANGED},
        {"O2451545", line_kind::no_date, UNCHANGED},
        {blanks19 + "x", line_kind::no_date, UNCHANGED},
        {blanks19 + "-.x", line_kind::no_date, UNCHANGED},
        {blanks19 + "-.5", line_kind::date_too_long, UNCHANGED},
        {blanks19 + "7", line_kind::date_too_long, UNCHANGED},
        {blanks20 + "7", line_kind::blanks_too_long, UNCHANGED},
        {blanks20 + "abc", line_kind::blanks_too_long, UNCHANGED},
        {std::string(60, '\t') + "7", line_kind::blanks_too_long, UNCHANGED},
        {"1234567890123456789", line_kind::date, 1234567890123456789.0},
        {"1234567890123456789 and more", line_kind::date, 1234567890123456789.0},
        {"12345678901234567890", line_kind::date_too_long, UNCHANGED},
        {"1234567890123456789.", line_kind::date_too_long, UNCHANGED},
        {"1234567890123456789e", line_kind::date, 1234567890123456789.0},
        {"1234567890123456789e+", line_kind::date, 1234567890123456789.0},
        {"1234567890123456789e+x", line_kind::date, 1234567890123456789.0},
        {"1234567890123456789e1", line_kind::date_too_long, UNCHANGED},
        {"1234567890123456789e-1", line_kind::date_too_long, UNCHANGED},
        {"123456789012345678e+9", line_kind::date_too_long, UNCHANGED},
        {"123456789012345678e+", line_kind::date, 123456789012345678.0},
        {"-2.4515451234567e+06", line_kind::date_too_long, UNCHANGED},
        {"   -2.45154512345e+6", line_kind::date_too_long, UNCHANGED},
        {"  -2.4515451234e+6xyz", line_kind::date, -2451545.1234},
        {"2451545.5" + std::string(5000, 'x'), line_kind::date, 2451545.5},
        {"2451545.5" + std::string(5000, '0'), line_kind::date_too_long, UNCHANGED},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE('"' + c.line.substr(0, 40) + '"');
        static input_stream in;
        static output_stream out;
        char nowhere[1];
        open_input_memory(in, c.line.data(), c.line.size());
        open_output_memory(out, nowhere, sizeof nowhere);
        input_line line{};
        line.text = line.kept;
        // An empty text holds no line at all; it stands for an empty line here.
        if (!c.line.empty()) {
            ASSERT_TRUE(read_line(in, line, out));
        }
        double date = UNCHANGED;
        EXPECT_EQ(line_date(line, date), c.kind);
        EXPECT_EQ(date, c.date);
        // The same characters as the reader's input block may hold them: at its very end.
        input_line at_end = line;
        at_end.text = guarded().place({line.text, line.length});
        ASSERT_NE(at_end.text, nullptr);
        double date_at_end = UNCHANGED;
        EXPECT_EQ(line_date(at_end, date_at_end), c.kind);
        EXPECT_EQ(date_at_end, c.date);
        const bool warned = c.kind != line_kind::date && c.kind != line_kind::blank;
        EXPECT_EQ(line_warning(c.kind) != nullptr, warned);
    }
}

}  // namespace
}  // namespace mars_orbit::console
