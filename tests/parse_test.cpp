// The number grammar of typed dates and the line reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "console.hpp"

namespace mars_orbit::console {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double UNCHANGED = -7777.0;  // the date in force before the line is parsed

struct parse_case {
    std::string line;
    double date;  // UNCHANGED where the line holds no number
};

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
    }
}

TEST(parse_date, zero_is_always_positive) {
    for (const char* line : {"-0", "-0.000", "-0e5", "0", "-1e-400", "1e-400", "-.0e-99"}) {
        double date = UNCHANGED;
        EXPECT_TRUE(parse_date(line, std::strlen(line), date)) << line;
        EXPECT_EQ(date, 0.0) << line;
        EXPECT_FALSE(std::signbit(date)) << line;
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

// Feeds text to read_line from memory and collects the lines it returns, each as the
// characters kept, followed by "|cut" and "+text" or "+blank" when the line went on.
std::vector<std::string> lines_of(const std::string& text) {
    static input_stream in;
    static output_stream out;
    char nowhere[1];
    open_input_memory(in, text.data(), text.size());
    open_output_memory(out, nowhere, sizeof nowhere);
    std::vector<std::string> lines;
    input_line line;
    while (read_line(in, line, out)) {
        EXPECT_EQ(line.text[line.length], '\0');
        EXPECT_TRUE(line.cut || !line.cut_text);
        std::string kept(line.text, line.length);
        if (line.cut) kept += line.cut_text ? "|cut+text" : "|cut+blank";
        lines.push_back(kept);
    }
    EXPECT_EQ(in.error, 0);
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
        // An empty text holds no line at all; it stands for an empty line here.
        if (!c.line.empty()) {
            ASSERT_TRUE(read_line(in, line, out));
        }
        double date = UNCHANGED;
        EXPECT_EQ(line_date(line, date), c.kind);
        EXPECT_EQ(date, c.date);
        const bool warned = c.kind != line_kind::date && c.kind != line_kind::blank;
        EXPECT_EQ(line_warning(c.kind) != nullptr, warned);
    }
}

}  // namespace
}  // namespace mars_orbit::console
