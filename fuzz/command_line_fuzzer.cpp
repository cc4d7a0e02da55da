// Fuzz target for the command line's option parser, its DATE and STEP readers, its ranges
// and its reader of DATEs on standard input, fed arbitrary bytes.
//
// The input is split at NUL bytes into arguments. Checks, for every input:
//  - parse_command_line either accepts the arguments, with a table that holds together
//    (columns known and in use only for csv and json, the local solar times only with a
//    Mars longitude in -360 .. 360, dates from the source it names, a range of 1 to 1e12
//    rows of growing finite dates, on the UTC clock with --scale utc), or refuses them
//    with a message of one line;
//  - parse_date_argument and parse_step on each argument, in both calendars, either
//    accept it (a DATE that is all a number is that number, bit for bit, as the console
//    reads it; a step is a positive finite number of days) or give a reason, leaving the
//    result alone;
//  - make_range on the first arguments read as dates and a step either refuses them with
//    a reason or gives rows that end within the tolerance of the end, each a date of its
//    own;
//  - the whole input, read as standard input by write_rows_from_input, gives a row for
//    each line that holds a DATE as an argument would (blanks around it trimmed, lines of
//    blanks skipped, a byte-order mark at the very start dropped) up to the first line
//    that does not, and then a message naming that line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "number_grammar.hpp"

namespace {

namespace command_line = mars_orbit::command_line;
using mars_orbit::calendar_system;

// Stops the run with a message: libFuzzer then saves the input that caused it.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// A reason or message is some text, on one line.
void check_message(std::string_view message, const char* what) {
    check(!message.empty() && message.find('\n') == std::string_view::npos, what);
}

bool same_bits(double x, double y) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return a == b;
}

// Checks the DATE and STEP readers on one text, in both calendars.
void check_readers(std::string_view text) {
    for (const calendar_system calendar : {calendar_system::mixed, calendar_system::gregorian}) {
        constexpr double untouched = -7.25;
        double jd = untouched;
        const char* reason = command_line::parse_date_argument(text, calendar, jd);
        if (reason != nullptr) {
            check_message(reason, "parse_date_argument refused without a reason");
            check(same_bits(jd, untouched), "parse_date_argument changed the date it refused");
            continue;
        }
        check(!std::isnan(jd), "parse_date_argument gave NaN");
        check(text.size() <= command_line::date_length_limit, "a DATE past the length limit");
        double number = 0.0;
        if (mars_orbit::text_io::scan_date(text.data(), text.size(), number) == text.size()) {
            check(same_bits(jd, number), "a DATE that is a number is not that number");
        }
    }
    constexpr double untouched = -7.25;
    double days = untouched;
    const char* reason = command_line::parse_step(text, days);
    if (reason != nullptr) {
        check_message(reason, "parse_step refused without a reason");
        check(same_bits(days, untouched), "parse_step changed the step it refused");
    } else {
        check(days > 0.0 && std::isfinite(days), "parse_step gave a step that is not positive");
    }
}

// Checks a range from, to, step: refused with a reason, or rows that end at the end.
void check_range(double from, double to, double step) {
    command_line::date_range range{0.0, 0.0, 0};
    const char* reason = command_line::make_range(range, from, to, step);
    if (reason != nullptr) {
        check_message(reason, "make_range refused without a reason");
        return;
    }
    check(range.count >= 1 && static_cast<double>(range.count) <= command_line::max_range_rows,
          "a range with no rows or too many");
    const double tolerance = command_line::range_tolerance(from, to, step);
    const double last = command_line::range_date(range, range.count - 1);
    check(std::isfinite(last) && last - to <= tolerance, "the last row passes the end");
    // The row after the last passes the end, or would only repeat the last date.
    const double next = command_line::range_date(range, range.count);
    check(next - to > tolerance || next == last, "the row after the last does not pass the end");
    // Every row is a date of its own: all of a short range, the first and the last
    // thousand of a long one.
    const std::uint64_t ends = std::min<std::uint64_t>(range.count, 1000);
    const auto check_rows = [&range](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t i = begin; i < end; ++i) {
            check(command_line::range_date(range, i) > command_line::range_date(range, i - 1),
                  "two rows of the range are the same date");
        }
    };
    check_rows(1, ends);
    check_rows(range.count - ends + 1, range.count);
}

// Checks the parse of the whole command line.
void check_command_line(const std::vector<std::string>& arguments) {
    std::vector<const char*> args;
    args.reserve(arguments.size());
    for (const std::string& argument : arguments) args.push_back(argument.c_str());
    command_line::command_line_options options;
    std::string error;
    if (!command_line::parse_command_line(args, options, error)) {
        check_message(error, "parse_command_line refused without a message");
        return;
    }
    check(error.empty(), "parse_command_line accepted with a message");
    if (options.action != command_line::command::table) return;
    const command_line::table_format& table = options.table;
    check(table.columns_used >= 1 && table.columns_used <= command_line::column_count,
          "a table without columns");
    const bool has_mars_longitude = !std::isnan(table.mars_longitude);
    check(!has_mars_longitude || (table.mars_longitude >= -360.0 && table.mars_longitude <= 360.0),
          "a Mars longitude beyond -360 .. 360");
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        check(static_cast<std::size_t>(table.columns[i]) < command_line::column_count,
              "an unknown column");
        check(has_mars_longitude || command_line::info(table.columns[i]).group !=
                                        command_line::column_group::mars_local,
              "a local solar time without --mars-longitude");
    }
    switch (options.source) {
        case command_line::date_source::arguments:
            check(!options.dates.empty(), "a table of DATEs without one");
            break;
        case command_line::date_source::range: {
            check(options.dates.empty(), "a range with DATEs as well");
            // With UTC, a range of the UTC clock's readings, its first row FROM itself.
            const bool utc = table.scale == command_line::time_scale::utc;
            const command_line::date_range& range = utc ? options.utc_range.clock : options.range;
            check(range.count >= 1 && std::isfinite(range.first) && range.step > 0.0,
                  "a range that does not hold together");
            check(!utc || (std::isfinite(options.utc_range.from) &&
                           options.utc_range.to >= options.utc_range.from),
                  "a UTC range whose ends do not hold together");
            break;
        }
        case command_line::date_source::standard_input:
            check(options.dates.empty(), "standard input with DATEs as well");
            break;
    }
}

// Output of the standard-input check, in static storage (the streams are large).
command_line::input_stream input;
command_line::output_stream output;
char written[1 << 22];

// Reads text as standard input in csv with the column jd_tt, and compares the rows and
// the outcome with the lines read one by one as arguments.
void check_standard_input(std::string_view text) {
    command_line::table_format table = command_line::default_table_format();
    table.format = command_line::output_format::csv;
    table.columns_used = 1;
    table.columns[0] = command_line::column_named("jd_tt");
    mars_orbit::text_io::open_input_memory(input, text.data(), text.size());
    mars_orbit::text_io::open_output_memory(output, written, sizeof written);
    std::string error;
    const bool ok = command_line::write_rows_from_input(input, output, table, error);
    mars_orbit::text_io::flush_output(output);
    check(output.error == 0, "the rows of the input did not fit the output");
    const std::string_view rows(written, output.memory_used);

    // The model: each line, blanks around it trimmed, read as an argument, after a UTF-8
    // byte-order mark at the very start, which is not part of the input.
    std::string expected;
    std::string expected_error;
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (unsigned long long number = 1; at < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const auto blank = [](char ch) {
            return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
        };
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && blank(line.back())) line.remove_suffix(1);
        if (line.empty()) continue;
        double jd = 0.0;
        if (command_line::parse_date_argument(line, calendar_system::mixed, jd) != nullptr) {
            expected_error = "standard input, line " + std::to_string(number) + ": bad DATE ";
            break;
        }
        // A date that is not finite has an empty field, quoted as the row's only one.
        char digits[command_line::number_capacity];
        if (std::isfinite(jd)) {
            expected.append(digits, command_line::format_number(digits, jd));
        } else {
            expected += "\"\"";
        }
        expected += '\n';
    }
    check(ok == expected_error.empty(), "standard input and the lines as arguments disagree");
    check(rows == expected, "the rows of standard input are not those of the lines");
    if (!ok) {
        check_message(error, "a bad line of standard input without a message");
        check(error.compare(0, expected_error.size(), expected_error) == 0,
              "the message of a bad line does not name it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The arguments: the input split at NUL bytes, at most 64 of them.
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at <= text.size() && arguments.size() < 64;) {
        const std::size_t end = std::min(text.find('\0', at), text.size());
        arguments.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& argument : arguments) check_readers(argument);
    check_command_line(arguments);

    // The first three arguments as the ends and the step of a range, where they read.
    if (arguments.size() >= 3) {
        double from = 0.0;
        double to = 0.0;
        double step = 0.0;
        if (command_line::parse_date_argument(arguments[0], calendar_system::mixed, from) ==
                nullptr &&
            command_line::parse_date_argument(arguments[1], calendar_system::mixed, to) ==
                nullptr &&
            command_line::parse_step(arguments[2], step) == nullptr) {
            check_range(from, to, step);
        }
    }

    check_standard_input(text);
    return 0;
}
