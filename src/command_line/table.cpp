// The rows of a table: the values of every column for one date, and their text in CSV,
// JSON Lines, an aligned table or the console's report block.
#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <version>

#include "command_line.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"
#include "report.hpp"

namespace mars_orbit::command_line {

table_format default_table_format() noexcept {
    table_format table;
    for (const column c : default_columns) table.columns[table.columns_used++] = c;
    return table;
}

group_set groups_of_columns(const table_format& table) noexcept {
    group_set groups = 0;
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        groups |= group_bit(info(table.columns[i]).group);
    }
    return groups;
}

group_set groups_of(const table_format& table) noexcept {
    return table.format == output_format::text ? 0 : groups_of_columns(table);
}

bool shows_the_sun(const table_format& table) noexcept {
    const column* end = table.columns + table.columns_used;
    return std::find(table.columns, end, column_named("sun_altitude")) != end;
}

namespace {}  // namespace

// ---------------------------------------------------------------------------------------
// Numbers and dates.

std::size_t format_number_by_printf(char* text, double value) noexcept {
    // The decimal digits d1 d2 .. dn and exponent of value = d1.d2..dn x 10^exponent,
    // from the shortest of 15, 16 and 17 significant digits that reads back the same.
    // Any decimal of 15 digits or fewer survives a trip through a normal double, so the
    // 15-digit rounding, its trailing zeros dropped, is the shortest form when one that
    // short exists.
    // Subnormal numbers have fewer significant bits, and may need fewer digits still.
    char scientific[number_capacity];
    const int fewest = std::fabs(value) < DBL_MIN ? 1 : 15;
    for (int digits = fewest; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        if (digits == 17 || std::strtod(scientific, nullptr) == value) break;
    }
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative) ++p;
    char mantissa[number_capacity] = {'0'};
    std::size_t n = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') mantissa[n++] = *p;
    }
    const auto exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10));
    while (n > 1 && mantissa[n - 1] == '0') --n;
    if (n == 0) n = 1;

    // Both layouts, the shorter kept (fixed on a tie), as std::to_chars chooses.
    char fixed[2 * number_capacity + 330];
    std::size_t f = 0;
    if (negative) fixed[f++] = '-';
    if (exponent < 0) {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = -1; i > exponent; --i) fixed[f++] = '0';
        for (std::size_t i = 0; i < n; ++i) fixed[f++] = mantissa[i];
    } else if (static_cast<std::size_t>(exponent) + 1 >= n) {
        // A whole number: std::to_chars writes all its exact digits, as "%.0f" does.
        f = static_cast<std::size_t>(std::snprintf(fixed, sizeof fixed, "%.0f", value));
    } else {
        const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
        for (std::size_t i = 0; i < integer_digits; ++i) fixed[f++] = mantissa[i];
        if (n > integer_digits) {
            fixed[f++] = '.';
            for (std::size_t i = integer_digits; i < n; ++i) fixed[f++] = mantissa[i];
        }
    }
    char exponential[number_capacity];
    std::size_t s = 0;
    if (negative) exponential[s++] = '-';
    exponential[s++] = mantissa[0];
    if (n > 1) {
        exponential[s++] = '.';
        for (std::size_t i = 1; i < n; ++i) exponential[s++] = mantissa[i];
    }
    s += static_cast<std::size_t>(std::snprintf(exponential + s, sizeof exponential - s, "e%c%02d",
                                                exponent < 0 ? '-' : '+',
                                                exponent < 0 ? -exponent : exponent));
    if (f <= s) {
        std::memcpy(text, fixed, f);
        return f;
    }
    std::memcpy(text, exponential, s);
    return s;
}

std::size_t format_number(char* text, double value) noexcept {
// libc++ has the shortest to_chars for double from version 14 on, but announces
// __cpp_lib_to_chars only once it also has from_chars; Apple's needs a recent system.
#if (defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L) || \
    (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000 && !defined(__APPLE__))
    return static_cast<std::size_t>(std::to_chars(text, text + number_capacity, value).ptr - text);
#else
    return format_number_by_printf(text, value);
#endif
}

namespace {

// Writes value (>= 0) with at least `width` digits, zero-padded, at text; returns the end.
char* put_digits(char* text, long long value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *text++ = digits[--n];
    return text;
}

// Writes the calendar time t, whose second is a whole number of milliseconds (below 61),
// as YYYY-MM-DDThh:mm:ss.sss at text; returns the number of characters.
std::size_t put_calendar_time(char* text, const calendar_time& t) {
    const long long milliseconds = std::llround(t.second * 1000.0);
    char* p = text;
    if (t.year < 0) *p++ = '-';
    p = put_digits(p, t.year < 0 ? -static_cast<long long>(t.year) : t.year, 4);
    *p++ = '-';
    p = put_digits(p, t.month, 2);
    *p++ = '-';
    p = put_digits(p, t.day, 2);
    *p++ = 'T';
    p = put_digits(p, t.hour, 2);
    *p++ = ':';
    p = put_digits(p, t.minute, 2);
    *p++ = ':';
    p = put_digits(p, milliseconds / 1000, 2);
    *p++ = '.';
    p = put_digits(p, milliseconds % 1000, 3);
    return static_cast<std::size_t>(p - text);
}

}  // namespace

std::size_t format_date(char* text, double jd, calendar_system calendar) noexcept {
    calendar_time t{};
    if (!calendar_from_julian_date(t, jd, calendar)) return 0;
    // The second is a whole number of milliseconds, below 60.
    return put_calendar_time(text, t);
}

namespace {

// Writes the UTC Julian date jd as YYYY-MM-DDThh:mm:ss.sss into text[0 .. date_capacity-1],
// with a 60th second during a leap second. Returns the number of characters, or 0 if jd
// has no UTC date.
std::size_t format_utc_date(char* text, double jd) {
    calendar_time t{};
    if (!utc_calendar_time(t, jd)) return 0;
    return put_calendar_time(text, t);
}

// Writes the date value of the column kind (date or utc_date); returns its length or 0.
std::size_t format_date_of_kind(char* text, column_kind kind, double value,
                                calendar_system calendar) {
    return kind == column_kind::utc_date ? format_utc_date(text, value)
                                         : format_date(text, value, calendar);
}

// The name of the event whose kind is the value (its event_kind as a number); none in a
// build without the sky library, which has the events.
std::string_view event_text(double value) {
    return event_name(static_cast<event_kind>(value));
}

// The abbreviation of the constellation whose index is the value (constellation_index),
// or with full the IAU name; none for an index that is no constellation's.
std::string_view constellation_text(double value, bool full) {
    const int index = static_cast<int>(value);
    const char* text = full ? constellation_name(index) : constellation_abbreviation(index);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

bool is_date_kind(column_kind kind) {
    return kind == column_kind::date || kind == column_kind::utc_date;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rows.

namespace {

// Appends the value of the column c of row: its text, or nothing (and returns false) if
// it has none. Dates and events in quotes when quote_dates (JSON).
bool put_value(output_stream& out, column c, const row_values& row, calendar_system calendar,
               bool quote_dates) {
    char text[cell_capacity];
    const std::size_t n = format_cell(text, c, row, calendar);
    if (n == 0) return false;
    const bool quoted_text =
        quote_dates && (is_date_kind(info(c).kind) || info(c).kind == column_kind::event ||
                        info(c).kind == column_kind::constellation);
    if (quoted_text) text_io::put_literal(out, "\"");
    text_io::put_text(out, text, n);
    if (quoted_text) text_io::put_literal(out, "\"");
    return true;
}

}  // namespace

std::size_t format_cell(char* text, column c, const row_values& row,
                        calendar_system calendar) noexcept {
    const double value = row.value[static_cast<std::size_t>(c)];
    if (!std::isfinite(value)) return 0;
    if (info(c).kind == column_kind::event || info(c).kind == column_kind::constellation) {
        const std::string_view name = info(c).kind == column_kind::event
                                          ? event_text(value)
                                          : constellation_text(value, false);
        const std::size_t n = std::min(name.size(), cell_capacity);
        std::memcpy(text, name.data(), n);
        return n;
    }
    if (is_date_kind(info(c).kind)) return format_date_of_kind(text, info(c).kind, value, calendar);
    return format_number(text, value);
}

void write_csv_header(output_stream& out, const table_format& table) {
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        if (i > 0) text_io::put_literal(out, ",");
        const std::string_view name = info(table.columns[i]).name;
        text_io::put_text(out, name.data(), name.size());
    }
    text_io::put_literal(out, "\n");
}

void write_csv_row(output_stream& out, const table_format& table, const row_values& row) {
    bool any = false;
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        if (i > 0) text_io::put_literal(out, ",");
        any = put_value(out, table.columns[i], row, table.calendar, false) || any;
    }
    // A row of one empty field would be an empty line, which CSV readers skip: the field
    // is quoted, so that every date has its record.
    if (!any && table.columns_used == 1) text_io::put_literal(out, "\"\"");
    text_io::put_literal(out, "\n");
}

void write_json_row(output_stream& out, const table_format& table, const row_values& row) {
    text_io::put_literal(out, "{");
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        if (i > 0) text_io::put_literal(out, ",");
        text_io::put_literal(out, "\"");
        const std::string_view name = info(table.columns[i]).name;
        text_io::put_text(out, name.data(), name.size());
        text_io::put_literal(out, "\":");
        if (!put_value(out, table.columns[i], row, table.calendar, true)) {
            text_io::put_literal(out, "null");
        }
    }
    text_io::put_literal(out, "}\n");
}

// ---------------------------------------------------------------------------------------
// The aligned table.

namespace {

// How --format table writes the numbers of a unit: decimals, the period of a quantity
// that turns (0 for none), and the widest integer part (with its sign) of the values a
// column of the unit holds.
struct unit_layout {
    std::string_view unit;
    int decimals;
    int period;
    int integer_width;
};

// clang-format off
constexpr unit_layout UNIT_LAYOUTS[] = {
//   unit          decimals  period  integer width
    {"day",        6,        0,      8},   // Julian dates: 0.09 s
    {"degree",     6,        360,    4},   // 0.004"; the angles in [0, 360) turn
    {"degree E",   6,        360,    4},
    {"degree W",   6,        360,    4},
    {"hour",       6,        24,     2},   // the clocks on Mars, [0, 24): 0.004 s
    {"degree/day", 9,        0,      2},
    {"AU",         9,        0,      3},   // 150 m
    {"s",          3,        0,      6},
    {"arcsec",     3,        0,      4},
    {"mag",        2,        0,      3},
    {"mag/arcsec2", 3,       0,      3},
    {"arcsec/hour", 4,       0,      5},   // 0.36 mas a second
    {"km/s",       6,        0,      3},   // 1 mm/s
    {"integer",    0,        0,      7},   // the Mars Year
    {"sol count",  0,        0,      7},   // the sols of a mission
    {"-",          7,        0,      2},
};
// clang-format on

// Decimals and width of the numbers of a unit not in the table (sol, and the values of
// the events, whose layout is their kind's).
constexpr unit_layout OTHER_UNIT = {"", 6, 0, 8};

constexpr const unit_layout& layout_of(std::string_view unit) {
    for (const unit_layout& layout : UNIT_LAYOUTS) {
        if (layout.unit == unit) return layout;
    }
    return OTHER_UNIT;
}

// Characters of an angle written as time (-12h34m56.789s) and as arc (+12°34′56.78″), and
// the unit shown for them.
constexpr std::size_t TIME_ANGLE_WIDTH = 14;
constexpr std::size_t ARC_ANGLE_WIDTH = 13;
// A date of a year from -9999 to 99999 to the millisecond (-4712-01-01T12:00:00.000),
// and one in UTC, which begins in 1960, to 9999; one further from year 0 is written to
// the second or the minute (format_table_date).
constexpr std::size_t DATE_WIDTH = 24;
constexpr std::size_t UTC_DATE_WIDTH = 23;
// The longest name of an event, northern_summer_solstice.
constexpr std::size_t EVENT_WIDTH = 24;
// The longest name of a constellation, Triangulum Australe.
constexpr std::size_t CONSTELLATION_WIDTH = 19;
constexpr std::string_view TIME_ANGLE_UNIT = "h m s";
// A clock of Mars (LMST, LTST, MTC) written as hh:mm:ss, and the unit shown for it.
constexpr std::size_t CLOCK_WIDTH = 8;
constexpr std::string_view CLOCK_UNIT = "hh:mm:ss";
constexpr std::string_view ARC_ANGLE_UNIT = "° ′ ″";
// Blanks between columns.
constexpr std::size_t COLUMN_GAP = 2;
// The fewest characters any number column has: room for the widest exponent form of the
// fewest digits, -1e+308.
constexpr std::size_t NARROWEST_NUMBER = 7;

// The width of the values of a layout: the integer part, then the point and decimals.
constexpr std::size_t values_width(int integer_width, int decimals) {
    return static_cast<std::size_t>(integer_width) +
           (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
}

constexpr bool number_columns_hold_any_number() {
    return std::all_of(std::begin(column_table), std::end(column_table), [](const column_info& c) {
        const unit_layout& layout = layout_of(c.unit);
        return c.kind != column_kind::number ||
               std::max(values_width(layout.integer_width, layout.decimals), c.name.size()) >=
                   NARROWEST_NUMBER;
    });
}
static_assert(number_columns_hold_any_number());

// A count of the turns of a quantity, written with the turn that the quantity, as the
// table rounds it, has begun: the Mars Year of an Ls that reads 0.000000 (359.9999997)
// is the year that begins.
struct counted_turns {
    column count;
    column turning;
};

constexpr counted_turns COUNTED_TURNS[] = {
    {column_named("mars_year"), column_named("solar_longitude")},
};

// Returns the number of characters (code points) of the UTF-8 text.
std::size_t text_width(std::string_view text) {
    std::size_t width = 0;
    for (const char ch : text) {
        if ((static_cast<unsigned char>(ch) & 0xc0) != 0x80) ++width;
    }
    return width;
}

// The unit shown in the header of column c.
std::string_view shown_unit(column c) {
    switch (info(c).kind) {
        case column_kind::time_angle:
            return TIME_ANGLE_UNIT;
        case column_kind::arc_angle:
            return ARC_ANGLE_UNIT;
        case column_kind::clock:
            return CLOCK_UNIT;
        default:
            return info(c).unit;
    }
}

// Writes the angle (degrees) as [-]hhhmmmss.sssc: sign when negative, then hours,
// minutes and seconds of time to the millisecond. With wrap (a right ascension, in
// [0, 360)) 24h is 0h; without (an hour angle, in [-180, 180)) +12h is -12h.
std::size_t format_time_angle(char* text, double degrees, bool wrap) {
    constexpr double MILLISECONDS_PER_DEGREE = 240000.0;  // of time: 4 minutes a degree
    constexpr long long MILLISECONDS_PER_DAY = 86400000;
    long long ms = std::llround(std::fabs(degrees) * MILLISECONDS_PER_DEGREE);
    bool negative = degrees < 0.0;
    if (wrap) ms %= MILLISECONDS_PER_DAY;
    if (!wrap && ms == MILLISECONDS_PER_DAY / 2) negative = true;
    char* p = text;
    if (negative && ms != 0) *p++ = '-';
    p = put_digits(p, ms / 3600000, 2);
    *p++ = 'h';
    p = put_digits(p, ms / 60000 % 60, 2);
    *p++ = 'm';
    p = put_digits(p, ms / 1000 % 60, 2);
    *p++ = '.';
    p = put_digits(p, ms % 1000, 3);
    *p++ = 's';
    return static_cast<std::size_t>(p - text);
}

// Writes the time of day (hours, [0, 24)) as hh:mm:ss, rounded to the second: a time that
// rounds to 24:00:00 is 00:00:00, as the clock never reads 24.
std::size_t format_clock(char* text, double hours) {
    constexpr long long SECONDS_PER_DAY = 86400;
    const long long s = std::llround(std::fabs(hours) * 3600.0) % SECONDS_PER_DAY;
    char* p = text;
    p = put_digits(p, s / 3600, 2);
    *p++ = ':';
    p = put_digits(p, s / 60 % 60, 2);
    *p++ = ':';
    p = put_digits(p, s % 60, 2);
    return static_cast<std::size_t>(p - text);
}

// Writes the angle (degrees) as +dd°mm′ss.ss″, to the hundredth of an arcsecond.
std::size_t format_arc_angle(char* text, double degrees) {
    constexpr double CENTIARCSECONDS_PER_DEGREE = 360000.0;
    const long long cas = std::llround(std::fabs(degrees) * CENTIARCSECONDS_PER_DEGREE);
    char* p = text;
    *p++ = degrees < 0.0 && cas != 0 ? '-' : '+';
    p = put_digits(p, cas / 360000, 2);
    for (const char ch : std::string_view("°")) *p++ = ch;
    p = put_digits(p, cas / 6000 % 60, 2);
    for (const char ch : std::string_view("′")) *p++ = ch;
    p = put_digits(p, cas / 100 % 60, 2);
    *p++ = '.';
    p = put_digits(p, cas % 100, 2);
    for (const char ch : std::string_view("″")) *p++ = ch;
    return static_cast<std::size_t>(p - text);
}

// Writes the date value of the column kind (date or utc_date) as format_date writes it
// if that fits in width characters; else, further from year 0, to the second
// (YYYYYYYY-MM-DDThh:mm:ss) or the minute (YYYYYYYYYY-MM-DDThh:mm), rounded. Returns its
// length, or 0 for a date beyond the calendar.
std::size_t format_table_date(char* text, column_kind kind, double jd, calendar_system calendar,
                              std::size_t width) {
    constexpr double SECONDS_PER_DAY = 86400.0;
    std::size_t n = format_date_of_kind(text, kind, jd, calendar);
    if (n <= width) return n;
    // Without ".sss", rounded to the second: the date half a second later, cut there.
    n = format_date_of_kind(text, kind, jd + 0.5 / SECONDS_PER_DAY, calendar);
    if (n > 0 && n - 4 <= width) return n - 4;
    // Without ":ss.sss", rounded to the minute.
    n = format_date_of_kind(text, kind, jd + 30.0 / SECONDS_PER_DAY, calendar);
    return n > 0 ? n - 7 : 0;
}

// Returns whether value, written with the decimals, reads the period or more.
bool rounds_to_period(double value, int decimals, int period) {
    char text[number_capacity + 330];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return period > 0 && std::strtod(text, nullptr) >= period;
}

// Appends text right-aligned in width characters, after the gap unless it is the first.
void put_cell(output_stream& out, std::string_view text, std::size_t width, bool first) {
    constexpr char blanks[] = "                                        ";
    std::size_t pad = (first ? 0 : COLUMN_GAP) + width - std::min(width, text_width(text));
    while (pad > 0) {
        const std::size_t n = std::min(pad, sizeof blanks - 1);
        text_io::put_text(out, blanks, n);
        pad -= n;
    }
    text_io::put_text(out, text.data(), text.size());
}

}  // namespace

number_layout event_value_layout(event_kind k) noexcept {
    switch (k) {
        case event_kind::perihelion:
        case event_kind::aphelion:
        case event_kind::closest_approach:
            return {9, 0};  // AU, to 150 m
        case event_kind::northern_spring_equinox:
        case event_kind::solar_longitude:
            return {0, 0};  // the Mars Year that begins, or of the passage
        case event_kind::mars_sunrise:
        case event_kind::mars_sunset:
        case event_kind::mars_noon:
            return {6, 24};  // LTST (hours), as the clocks' columns
        case event_kind::solar_conjunction_begins:
        case event_kind::solar_conjunction_ends:
        case event_kind::transit:
            return {6, 0};  // the elongation, or Mars's altitude at a transit (degrees)
        default:
            return {6, 360};  // longitudes and Ls, to 0.004"
    }
}

std::size_t format_fixed(char* text, double value, number_layout layout,
                         std::size_t width) noexcept {
    width = std::clamp(width, NARROWEST_NUMBER, fixed_capacity);
    // A value of a quantity that turns that rounds to a whole turn is the turn's start.
    if (rounds_to_period(value, layout.decimals, layout.period)) value -= layout.period;
    char written[number_capacity + 330];
    int n = std::snprintf(written, sizeof written, "%.*f", layout.decimals, value);
    // Fewer decimals, then an exponent with as many digits as fit, for a wide value.
    for (int decimals = layout.decimals - 1; decimals >= 0 && std::cmp_greater(n, width);
         --decimals) {
        n = std::snprintf(written, sizeof written, "%.*f", decimals, value);
    }
    for (int digits = 16; digits >= 0 && std::cmp_greater(n, width); --digits) {
        n = std::snprintf(written, sizeof written, "%.*e", digits, value);
    }
    if (n <= 0) return 0;
    auto length = std::min(static_cast<std::size_t>(n), fixed_capacity);
    // No sign on a value that reads zero.
    if (written[0] == '-' && std::strspn(written + 1, "0.") == length - 1) {
        std::memmove(written, written + 1, --length);
    }
    std::memcpy(text, written, length);
    return length;
}

double shown_number(column c, double value) noexcept {
    if (!std::isfinite(value)) return value;
    const unit_layout& unit = layout_of(info(c).unit);
    char text[fixed_capacity + 1];
    const std::size_t n = format_fixed(text, value, {unit.decimals, unit.period}, fixed_capacity);
    text[n] = '\0';
    return std::strtod(text, nullptr);
}

std::size_t table_column_width(column c) noexcept {
    const column_info& i = info(c);
    std::size_t values = 0;
    switch (i.kind) {
        case column_kind::date:
            values = DATE_WIDTH;
            break;
        case column_kind::utc_date:
            values = UTC_DATE_WIDTH;
            break;
        case column_kind::time_angle:
            values = TIME_ANGLE_WIDTH;
            break;
        case column_kind::arc_angle:
            values = ARC_ANGLE_WIDTH;
            break;
        case column_kind::event:
            values = EVENT_WIDTH;
            break;
        case column_kind::constellation:
            values = CONSTELLATION_WIDTH;
            break;
        case column_kind::clock:
            values = CLOCK_WIDTH;
            break;
        case column_kind::number: {
            const unit_layout& layout = layout_of(i.unit);
            values = values_width(layout.integer_width, layout.decimals);
            break;
        }
    }
    return std::max({values, i.name.size(), text_width(shown_unit(c))});
}

void write_table_row(output_stream& out, const table_format& table, const row_values& row) {
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        const column c = table.columns[i];
        const std::size_t width = table_column_width(c);
        double value = row.value[static_cast<std::size_t>(c)];
        char text[date_capacity + fixed_capacity];
        std::size_t n = 0;
        if (std::isfinite(value)) {
            switch (info(c).kind) {
                case column_kind::date:
                case column_kind::utc_date:
                    n = format_table_date(text, info(c).kind, value, table.calendar, width);
                    break;
                case column_kind::time_angle:
                    // Right ascensions are in [0, 360); hour angles in [-180, 180).
                    n = format_time_angle(text, value, c != column_named("hour_angle"));
                    break;
                case column_kind::arc_angle:
                    n = format_arc_angle(text, value);
                    break;
                case column_kind::clock:
                    n = format_clock(text, value);
                    break;
                case column_kind::event: {
                    const std::string_view name = event_text(value);
                    n = std::min(name.size(), sizeof text);
                    std::memcpy(text, name.data(), n);
                    break;
                }
                case column_kind::constellation: {
                    const std::string_view name = constellation_text(value, true);
                    n = std::min(name.size(), sizeof text);
                    std::memcpy(text, name.data(), n);
                    break;
                }
                case column_kind::number: {
                    const unit_layout& unit = layout_of(info(c).unit);
                    number_layout layout{unit.decimals, unit.period};
                    const double event = row.value[static_cast<std::size_t>(column_named("event"))];
                    if (c == column_named("value") && std::isfinite(event)) {
                        layout = event_value_layout(static_cast<event_kind>(event));
                    }
                    for (const counted_turns& turns : COUNTED_TURNS) {
                        const unit_layout& turning = layout_of(info(turns.turning).unit);
                        if (c == turns.count &&
                            rounds_to_period(row.value[static_cast<std::size_t>(turns.turning)],
                                             turning.decimals, turning.period)) {
                            value += 1.0;
                        }
                    }
                    // The Mars Year after the last one counted is not counted either.
                    if (c == column_named("mars_year") && value > mars_year_last) break;
                    n = format_fixed(text, value, layout, width);
                    break;
                }
            }
        }
        put_cell(out, std::string_view(text, n), width, i == 0);
    }
    text_io::put_literal(out, "\n");
}

std::string notes_text(const row_notes& notes) {
    std::string text;
    if (notes.earth_outside_span) {
        text +=
            "mars_orbit: warning: the sky of dates outside 1900-2100 is less accurate: ERFA's "
            "Earth is fitted to DE405 over 1900-2100, its errors double by 1800 and 2200, grow "
            "tenfold by 1500 and 2500 and sixtyfold by 1000 and 3000, and it parts from "
            "ERFA's other Earth by 1.5' at 5000 years from J2000 and 11' at 10000\n";
    }
    if (notes.beyond_sky_limit) {
        text +=
            "mars_orbit: warning: the sky columns are empty for dates more than 10000 years "
            "from J2000 (outside the years -8000 to 12000), where ERFA's Earth no longer "
            "follows the Earth\n";
    }
    return text;
}

void warn_if_past_expiry(const table_format& table, double jd_tt) {
    static std::atomic<bool> warned{false};
    if (!(jd_tt > table.leap_seconds_expiry_tt)) return;
    if (table.scale != time_scale::utc && (groups_of(table) & group_bit(column_group::utc)) == 0) {
        return;
    }
    if (warned.exchange(true)) return;
    double jd_utc = NOT_A_NUMBER;
    calendar_time t{};
    utc_from_tt(table.leap_seconds_expiry_tt, jd_utc);
    if (!utc_calendar_time(t, jd_utc)) return;
    std::fprintf(stderr,
                 "mars_orbit: warning: leap-second file '%.*s' expired on %04d-%02d-%02d: UTC "
                 "after that may lack a leap second announced since\n",
                 static_cast<int>(table.leap_seconds_file.size()), table.leap_seconds_file.data(),
                 t.year, t.month, t.day);
}

void write_values(output_stream& out, const table_format& table, const row_values& row) {
    if (table.format == output_format::csv) {
        write_csv_row(out, table, row);
    } else if (table.format == output_format::json) {
        write_json_row(out, table, row);
    } else {
        write_table_row(out, table, row);
    }
}

void write_row(output_stream& out, const table_format& table, const orbital_elements& el,
               double jd_ut, const row_context* context) {
    warn_if_past_expiry(table, el.epoch);
    if (table.format == output_format::text) {
        text_io::write_report(out, el);
        return;
    }
    row_values row;
    // The longitude on Mars of the local solar times is the table's.
    row_context with_longitude = context != nullptr ? *context : row_context{};
    with_longitude.mars_longitude = table.mars_longitude;
    with_longitude.sun = shows_the_sun(table);
    with_longitude.on_mars = table.has_mars_site ? &table.on_mars : nullptr;
    with_longitude.sol_epoch = table.sol_epoch;
    compute_row(row, el, jd_ut, groups_of(table), &with_longitude);
    write_values(out, table, row);
}

void write_table_start(output_stream& out, const table_format& table) {
    if (table.format == output_format::csv) write_csv_header(out, table);
    if (table.format != output_format::table) return;
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        put_cell(out, info(table.columns[i]).name, table_column_width(table.columns[i]), i == 0);
    }
    text_io::put_literal(out, "\n");
    for (std::size_t i = 0; i < table.columns_used; ++i) {
        put_cell(out, shown_unit(table.columns[i]), table_column_width(table.columns[i]), i == 0);
    }
    text_io::put_literal(out, "\n");
}

namespace {

// Where write_rows writes its rows.
struct row_writer {
    output_stream* out;
    const table_format* table;
};

// Writes the row (elements el, values row) to the row_writer at context.
void write_computed_row(void* context, const orbital_elements& el, const row_values& row) {
    const row_writer& writer = *static_cast<const row_writer*>(context);
    warn_if_past_expiry(*writer.table, el.epoch);
    if (writer.table->format == output_format::text) {
        text_io::write_report(*writer.out, el);
    } else {
        write_values(*writer.out, *writer.table, row);
    }
}

}  // namespace

void write_rows(output_stream& out, const table_format& table, std::span<const double> dates,
                row_notes* notes) {
    // The fits of the Earth and its orientation, kept from one group of rows to the next.
    static thread_local sky_fit fit{};
    row_request request;
    request.scale = table.scale;
    request.groups = groups_of(table);
    request.site = table.has_site ? &table.site : nullptr;
    request.dut1 = table.dut1;
    request.sun = shows_the_sun(table);
    request.mars_longitude = table.mars_longitude;
    request.on_mars = table.has_mars_site ? &table.on_mars : nullptr;
    request.sol_epoch = table.sol_epoch;
    request.notes = notes;
    row_writer writer{&out, &table};
    for (std::size_t start = 0; start < dates.size() && out.error == 0; start += row_group) {
        const std::size_t n = std::min(row_group, dates.size() - start);
        compute_rows(dates.subspan(start, n), request, fit, write_computed_row, &writer);
    }
}

}  // namespace mars_orbit::command_line
