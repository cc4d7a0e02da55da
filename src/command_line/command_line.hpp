// The command line: tables of the elements, of quantities derived from them and of Mars's
// place in the sky for dates given as arguments, as a range or on standard input, in
// text, CSV, JSON Lines or an aligned table for people.
// It uses the theory and the sky library only through their public headers, the rows
// (rows.hpp: the column table and the values of a row), and the shared streams, number
// grammar and report of text_io; what it adds is argv, the DATE grammar and the writing.
//
// Everything but run() is free of system calls and writes to a console output_stream
// (a file descriptor or memory), so the same DATE grammar and row formats serve another
// front end (a web page's CSV download, say) unchanged.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "rows.hpp"
#include "streams.hpp"
// By path, so that a front end without the sky library still has its records.
#include "mars_orbit/sky.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::command_line {

using text_io::input_stream;
using text_io::output_stream;

// The rows (rows.hpp): the column table, the groups and the values of a row.
using rows::all_groups;
using rows::column;
using rows::column_count;
using rows::column_group;
using rows::column_group_count;
using rows::column_info;
using rows::column_kind;
using rows::column_named;
using rows::column_table;
using rows::compute_row;
using rows::compute_rows;
using rows::group_bit;
using rows::group_set;
using rows::info;
using rows::row_context;
using rows::row_group;
using rows::row_inputs;
using rows::row_notes;
using rows::row_request;
using rows::row_sink;
using rows::row_values;
using rows::to_both_scales;
using rows::to_tt;
namespace column_values = rows::column_values;

// The columns of a table when --columns is not given.
// clang-format off
inline constexpr column default_columns[] = {
    column_named("jd_tt"),
    column_named("date_tt"),
    column_named("inclination"),
    column_named("node"),
    column_named("longitude_of_perihelion"),
    column_named("arg_perihelion"),
    column_named("semimajor_axis"),
    column_named("daily_motion"),
    column_named("eccentricity"),
    column_named("mean_anomaly"),
    column_named("mean_longitude"),
};
// clang-format on

// ---------------------------------------------------------------------------------------
// What a table looks like.

// The time scale in which the dates are given: the sky library's (mars_orbit/utc.hpp), so
// that the command line and the library's UT1 of a date (ut1_of_date) share it.
using mars_orbit::time_scale;

// The form of the output.
enum class output_format : unsigned char {
    text,   // the console's ten-line block per date
    csv,    // a header line, then one comma-separated row per date
    json,   // one JSON object per date and line (JSON Lines)
    table,  // an aligned table for people: names and units, then a row per date
};

// Everything that decides the bytes of a table, apart from its dates.
struct table_format {
    output_format format = output_format::text;
    calendar_system calendar = calendar_system::mixed;  // of DATE input and date columns
    time_scale scale = time_scale::tt;                  // of every DATE
    column columns[column_count] = {};                  // for csv, json and table, in order
    std::size_t columns_used = 0;                       // entries of columns in use
    // --mars-longitude: planetocentric east longitude on Mars (degrees), NaN if not given.
    double mars_longitude = NOT_A_NUMBER;
    bool has_site = false;       // whether --site was given
    sky_site site = {};          // with has_site: the site, its air from --pressure, --temperature
    double dut1 = 0.0;           // --dut1: UT1 - UTC (s) where UT1 comes from UTC
    bool has_mars_site = false;  // whether --mars-site was given
    mars_site on_mars = {};      // with has_mars_site: the site on Mars (planetocentric)
    // --sol-epoch: the instant of sol 0 of the column local_sol (Julian date, TT), or NaN.
    double sol_epoch = NOT_A_NUMBER;
    // The instant of the DATE "now": the system clock when the program started, as a UTC
    // Julian date (NaN: "now" is refused).
    double now_jd_utc = NOT_A_NUMBER;
    // The --leap-seconds file (or empty) and its expiry (a Julian date, TT; NaN: none),
    // past which a row that uses UTC brings one warning on standard error.
    std::string_view leap_seconds_file;
    double leap_seconds_expiry_tt = NOT_A_NUMBER;
};

// Returns a table_format with the defaults: text, mixed calendar, TT, default_columns.
table_format default_table_format() noexcept;

// Returns the groups that the columns of table use, whatever its format.
group_set groups_of_columns(const table_format& table) noexcept;

// Returns the groups that the columns of table use (none for text).
group_set groups_of(const table_format& table) noexcept;

// Returns whether the columns of table hold the Sun's place from the site (sun_altitude),
// which the rows then compute.
bool shows_the_sun(const table_format& table) noexcept;

// Returns the lines ("mars_orbit: warning: ...\n") that tell what notes holds, the
// accuracy of the sky where its rows are and why columns are empty; "" if nothing.
std::string notes_text(const row_notes& notes);

// ---------------------------------------------------------------------------------------
// Writing.

// Room for the text of any number format_number writes.
inline constexpr std::size_t number_capacity = 32;

// Writes the finite value into text[0 .. number_capacity-1] with the fewest significant
// digits that read back as the same double, in fixed notation or with an exponent
// ("1e+22", "2.5e-07"), whichever is shorter, fixed on a tie: the form of std::to_chars
// without a precision. Returns the number of characters (no NUL).
std::size_t format_number(char* text, double value) noexcept;

// The same form found with snprintf and strtod alone: the fewest of 15, 16 or 17
// significant digits that read back the same. Used where the standard library has no
// shortest std::to_chars for double; it writes the same text as that, except that in the
// rare case where a 16-digit form exists that is not the nearest 16-digit one, it writes
// 17 digits.
std::size_t format_number_by_printf(char* text, double value) noexcept;

// Room for the text of any date format_date writes.
inline constexpr std::size_t date_capacity = 40;

// Writes the instant jd (Julian date, days) as YYYY-MM-DDThh:mm:ss.sss in the calendar
// into text[0 .. date_capacity-1]: at least four digits of astronomical year, '-' before
// a negative year, rounded to the millisecond. Returns the number of characters, or 0 if
// jd is not finite or its year is beyond calendar_year_limit.
std::size_t format_date(char* text, double jd, calendar_system calendar) noexcept;

// Room for the text of any cell that format_cell writes.
inline constexpr std::size_t cell_capacity = 40;
static_assert(cell_capacity >= date_capacity && cell_capacity >= number_capacity);

// Writes the value of the column c of row as csv and json have it into
// text[0 .. cell_capacity-1]: a number as format_number, a date as format_date (in the
// calendar; a UTC date with its leap second), an event by its name. Returns the number of
// characters, or 0 for a value that has none (not finite, or a date beyond the calendar).
std::size_t format_cell(char* text, column c, const row_values& row,
                        calendar_system calendar) noexcept;

// Appends the CSV header line: the names of the columns of table, comma-separated.
void write_csv_header(output_stream& out, const table_format& table);

// Appends one CSV line of the values of table's columns: numbers as format_number,
// dates as format_date, an empty field for a value that is not finite; a row of one
// column whose field is empty is written "" (a quoted empty field), so that it is a
// record and not an empty line.
void write_csv_row(output_stream& out, const table_format& table, const row_values& row);

// Appends one JSON Lines object {"name":value,...} of table's columns: numbers as
// format_number, dates as strings, null for a value that is not finite.
void write_json_row(output_stream& out, const table_format& table, const row_values& row);

// How a number is written for people (--format table, the events' lines of text): its
// decimals, and the period of a quantity that turns (360 for an angle in [0, 360), 24 for
// a clock in [0, 24)) or 0.
struct number_layout {
    int decimals;
    int period;
};

// Returns the layout of the value of an event of kind k: a distance in AU to 9 decimals,
// the Mars Year (the spring equinox's) as an integer, the angles to 6 decimals.
number_layout event_value_layout(event_kind k) noexcept;

// Room for the text of any number format_fixed writes.
inline constexpr std::size_t fixed_capacity = 64;

// Writes the value into text[0 .. fixed_capacity-1] with the layout's decimals, as
// printf's %f rounds (and writes what is not finite), in at most width characters (at
// most fixed_capacity, at least 7):
//  - a value of a quantity that turns that rounds to the period is written as 0 (a clock
//    never reads 24, an angle never 360);
//  - a value that rounds to zero has no sign;
//  - a value too wide for the width loses decimals, then is written with an exponent and
//    as many digits as fit (1.000000000e+20).
// Returns the number of characters (no NUL).
std::size_t format_fixed(char* text, double value, number_layout layout,
                         std::size_t width) noexcept;

// Returns the value of the number column c as --format table shows it: rounded to the
// decimals of its unit, and a whole turn of a quantity that turns as 0 (Ls 359.9999997 is
// 0), so that what is derived from the value shown (the season of an Ls) agrees with it.
// A value that is not finite is returned as it is.
double shown_number(column c, double value) noexcept;

// Appends one line of the aligned table of table's columns (--format table): each value
// right-aligned in its column (table_column_width), numbers as format_fixed writes them
// with the decimals of their unit (an event's value with its kind's), dates as
// format_date (further than year -9999 or 99999 from year 0, to the second or the minute,
// so as to fit), right ascensions and hour angles as hours, minutes and seconds of time
// (12h34m56.789s; an hour angle of +12h is -12h), declinations as degrees, arcminutes and
// arcseconds (+12°34′56.78″), blanks for a value that is not finite. A Mars Year is the
// one that its Ls, as the table rounds it, has begun: the year that begins at an Ls that
// reads 0.000000.
void write_table_row(output_stream& out, const table_format& table, const row_values& row);

// Appends the values of one row in table's format: a CSV line, a JSON Lines object or a
// line of the aligned table (not for text, whose report is of the elements).
void write_values(output_stream& out, const table_format& table, const row_values& row);

// Returns the width (characters) of column c in --format table: the widest of its name,
// its unit and its values.
std::size_t table_column_width(column c) noexcept;

// Says once on standard error (once in the process) that the row of the date jd_tt (TT)
// is past the expiry of the --leap-seconds file (table.leap_seconds_expiry_tt), if it is
// and the row uses UTC: its scale, or a column of UTC. write_row and write_rows call it
// for every row; a listing that writes its rows otherwise (the events' text) calls it for
// each of them.
void warn_if_past_expiry(const table_format& table, double jd_tt);

// Appends the row for the elements el and the date jd_ut (UT) of the same instant in
// table's format: the console's report block for text, else a CSV, JSON or table line.
void write_row(output_stream& out, const table_format& table, const orbital_elements& el,
               double jd_ut, const row_context* context = nullptr);

// Appends what comes before the rows: the CSV header for csv, the names and units of the
// columns for table, nothing otherwise.
void write_table_start(output_stream& out, const table_format& table);

// Computes and appends the rows of the dates (Julian dates in table.scale), in groups of
// row_group, marking in notes (unless null) what their sky met. Stops early once out has
// failed.
void write_rows(output_stream& out, const table_format& table, std::span<const double> dates,
                row_notes* notes = nullptr);

// ---------------------------------------------------------------------------------------
// Reading dates.

// Most characters of a DATE, as an argument or a line of standard input (blanks around
// it on a line not counted): far more than any date needs, so that the text of a longer
// one is never held whole.
inline constexpr std::size_t date_length_limit = 1024;

// Reads the whole text as a DATE: a Julian date in the console's number grammar, or a
// calendar date YYYY-MM-DD optionally followed by Thh:mm, Thh:mm:ss or Thh:mm:ss.fff
// (any number of decimals), with an astronomical year of at least one digit and an
// optional sign, in the calendar. Returns nullptr and sets jd (days) on success; else a
// short reason (static text), jd unchanged. A calendar date that does not exist (a day
// beyond the month, one of the ten days the reform left out, 24:00, 12:60, a second of
// 60 or more as written) is refused, and so is a text longer than date_length_limit. The
// instant is the one written, rounded once: a second below 60 that rounds to 60 as a
// double (59.99999999999999999) is the next minute.
const char* parse_date_argument(std::string_view text, calendar_system calendar,
                                double& jd) noexcept;

// What is wrong with a DATE, as read_date finds it: the first fault from the left, so a
// form's fault (the field's digits, a separator) before a range's (hour 24, month 13), and
// both before a date that does not exist in the calendar (a day beyond its month, one of
// the ten days the reform left out) or in UTC.
enum class date_fault : unsigned char {
    none,
    empty,              // no text
    too_long,           // longer than date_length_limit
    not_a_date,         // neither a Julian date nor the start of a calendar date
    year_too_far,       // the year is beyond calendar_year_limit
    month_digits,       // the month has not two digits
    day_separator,      // no '-' after the month
    day_digits,         // the day has not two digits
    time_separator,     // something other than 'T' after the day
    hour_digits,        // the hour has not two digits
    minute_separator,   // no ':' after the hour
    minute_digits,      // the minute has not two digits
    second_separator,   // something other than ':' after the minute
    second_digits,      // the second has not two digits
    fraction_digits,    // no digits after the second's decimal point
    text_after_second,  // more text after the second
    hour_range,         // the hour is above 23
    minute_range,       // the minute is above 59
    second_range,       // the second is 60 or more (61 or more in UTC)
    month_range,        // the month is not 01 to 12
    reform,             // one of 1582-10-05 to 1582-10-14 in the mixed calendar
    no_such_day,        // a day its month does not have
    past_calendar_end,  // the instant rounds past the end of the calendar
    utc_before_1960,    // a UTC date before 1960, where UTC does not exist
    no_leap_second,     // a UTC second of 60 on a day that ends without a leap second
    utc_day_end,        // a UTC time past the end of a day that a step of UTC shortens (a
                        // negative leap second, 1968-01-31) or lengthens by a fraction of a
                        // second (1971-12-31), past its last minute's 60 s and the step
    utc_past_calendar,  // a UTC date past 999999999.5, where ERFA's calendar of UTC ends
};

// Reads the whole text as a DATE in the scale, as parse_date_in_scale does but for "now".
// Returns date_fault::none and sets jd (days); else the fault, jd unchanged. fields gets
// the calendar date and time of a calendar date as far as they were read (zeros beyond),
// for the words of a fault.
date_fault read_date(std::string_view text, calendar_system calendar, time_scale scale, double& jd,
                     calendar_time& fields) noexcept;

// The command line's reason (static text) for a fault of read_date in the calendar and
// scale; nullptr for date_fault::none. For date_fault::utc_day_end, utc_day_end_reason
// says more.
const char* date_fault_reason(date_fault fault, calendar_system calendar,
                              time_scale scale) noexcept;

// The reason for the fault date_fault::utc_day_end of the UTC calendar time t (its fields
// as read_date gives them): where the day ends and by what step of UTC. The text is valid
// until the next call on the same thread.
const char* utc_day_end_reason(const calendar_time& t) noexcept;

// Reads the whole text as a DATE in the scale, as parse_date_argument does, and besides:
//  - "now" is the instant now_jd_utc (a UTC Julian date), in the scale; refused if NaN;
//  - with time_scale::utc, a calendar date is a UTC one (the Gregorian calendar, where
//    UTC is), whose second may be 60.xxx on a day that ends with a leap second, and a
//    date before 1960, where UTC does not exist, is refused with a pointer to ut;
//  - in the other scales a second of 60 is refused, as by parse_date_argument.
// Without the sky library, "now" and the utc scale are refused.
const char* parse_date_in_scale(std::string_view text, calendar_system calendar, time_scale scale,
                                double now_jd_utc, double& jd) noexcept;

// Reads the whole text as a site LAT,LON[,HEIGHT]: geodetic latitude and east longitude
// in degrees, height in metres above the WGS84 ellipsoid (0 if not given), each in the
// number grammar of a Julian date and within the ranges of site_valid; blanks and tabs
// may follow a comma ("48.8566, 2.3522", as map applications copy a place). Returns nullptr
// and sets site; else a short reason, site unchanged.
const char* parse_site(std::string_view text, sky_site& site) noexcept;

// Reads the whole text as a step: a positive number of days, or a number followed by
// the unit d (days), h (hours), m (minutes) or s (seconds). Returns nullptr and sets
// days on success; else a short reason, days unchanged.
const char* parse_step(std::string_view text, double& days) noexcept;

// What is wrong with a STEP, as read_step finds it.
enum class step_fault : unsigned char {
    none,
    not_a_step,    // not a number, or a number followed by anything but d, h, m or s
    not_positive,  // zero or negative
    too_large,     // beyond the range of a double
    too_small,     // below the smallest double once in days
};

// Reads the whole text as a step, as parse_step does. Returns step_fault::none and sets
// days; else the fault, days unchanged.
step_fault read_step(std::string_view text, double& days) noexcept;

// The dates first + i * step for i = 0 .. count-1.
struct date_range {
    double first;         // Julian date (days)
    double step;          // days, > 0
    std::uint64_t count;  // >= 1
};

// Most rows a range may have.
inline constexpr double max_range_rows = 1e12;

// Returns how far (days) a row of the range from `from` to `to` by `step` (days) may pass
// `to` and still be a row: 1e-9 of a step, and the rounding of the ends, the step and the
// row dates to doubles (a few units in the last place of the larger end, at most half a
// step), so that an end that is a whole number of steps from the start is a row.
double range_tolerance(double from, double to, double step) noexcept;

// Sets out to the dates range_date(i) from `from` by `step` (days) that do not pass `to`
// by more than range_tolerance; a row past the quotient of the span by the step that only
// repeats the date before it (the rounding of a coarse date holds it still) is not one.
// Returns nullptr on success; else a short reason: an end that is not finite, `to` before
// `from`, a step that is not positive, more than max_range_rows rows, or two rows that
// are the same date (a step too fine for the resolution of a double at the dates).
const char* make_range(date_range& out, double from, double to, double step) noexcept;

// Returns the i-th date of the range, the double nearest to first + i * step: computed
// from first and i with one rounding, so that no rounding accumulates and a product
// beyond the largest double (-1e308 + 2 * 1e308) is still its date.
inline double range_date(const date_range& range, std::uint64_t i) noexcept {
    return std::fma(static_cast<double>(i), range.step, range.first);
}

// Returns whether two neighbouring rows of the range are the same date (double): exactly,
// in a time that does not grow with the number of rows.
bool rows_repeat(const date_range& range) noexcept;

// A range of UTC dates stepped on the UTC clock: the rows are the instants at which the
// clock reads FROM + i * STEP (a day of the clock is 86 400 s whatever its step, so that
// 06:00 follows 00:00 by 6 h on the clock and by 6 h and the leap second on the day of
// one). The first row is FROM itself (which may be in a leap second); a reading that a
// negative step removes (the clock never shows it) is no row, nor is one after TO.
struct utc_clock_range {
    date_range clock;  // the readings, Julian dates of the clock (utc_clock_from_utc)
    double from;       // FROM, the first row (UTC Julian date)
    double to;         // TO (UTC Julian date)
    double tolerance;  // how far (days) a row may pass TO: the clock's range_tolerance
};

// Sets out to the range of UTC Julian dates from `from` to `to` by `step` (days of the
// clock), as make_range does with the clock's readings. Returns nullptr on success; else a
// short reason (make_range's, or an end that is not a time of UTC).
const char* make_utc_range(utc_clock_range& out, double from, double to, double step) noexcept;

// Puts into dates the rows of the range among its readings start .. start + n - 1, in
// order (some readings may be no row). Returns the number of rows put.
std::size_t utc_range_rows(const utc_clock_range& range, std::uint64_t start, std::uint64_t n,
                           double* dates) noexcept;

// Reads one DATE per line of in until its end, skipping empty lines and lines of blanks
// alone (blanks, tabs and a CR around a DATE are ignored, however many), judging each
// DATE as parse_date_argument does, and appends their rows to out in groups. Before any
// read of the input (which may wait), the rows of every line read so far are written,
// whatever the input block still holds. Returns true at the end of the input or once out
// has failed; false at the first line that is not a DATE, after writing the rows before
// it, with error set to "standard input, line N: ...".
bool write_rows_from_input(input_stream& in, output_stream& out, const table_format& table,
                           std::string& error, row_notes* notes = nullptr);

// ---------------------------------------------------------------------------------------
// The command line.

// What the command line asks for.
enum class command : unsigned char { table, events, help, version };

// Where the dates of the table come from.
enum class date_source : unsigned char { arguments, range, standard_input };

// The arguments as read, each on its own: the options that stand alone (the calendar, the
// scale, the format, the longitude on Mars, the site) already in the table, the others as
// given (a text whose data() is null was not given), for interpret_command_line to read
// together once the table's calendar, scale and site are known.
struct command_line_arguments {
    command action = command::table;  // command::help or command::version where they stood
    table_format table = default_table_format();
    std::string_view leap_seconds;             // --leap-seconds FILE, or empty
    std::vector<std::string_view> date_texts;  // the DATEs, as given
    bool standard_input = false;               // '-' given
    std::string_view columns;                  // --columns LIST
    std::string_view events;                   // --events LIST
    std::string_view solar_longitudes;         // --solar-longitudes LIST
    std::string_view sol_epoch;                // --sol-epoch DATE
    std::string_view conjunction_elongation;   // --conjunction-elongation DEG
    std::string_view from;                     // --from DATE
    std::string_view to;                       // --to DATE
    std::string_view step;                     // --step STEP
    std::string_view pressure;                 // --pressure HPA
    std::string_view temperature;              // --temperature C
    std::string_view dut1;                     // --dut1 SECONDS
};

// A parsed command line: what the run does.
struct command_line_options {
    command action = command::table;
    table_format table = default_table_format();
    date_source source = date_source::arguments;
    std::vector<double> dates;       // with date_source::arguments: the DATEs, in table.scale
    date_range range = {};           // with date_source::range, in table.scale (TT or UT)
    utc_clock_range utc_range = {};  // with date_source::range and time_scale::utc
    std::string_view leap_seconds;   // --leap-seconds FILE, or empty
    // With command::events: the kinds asked for, and the span (Julian dates, TT).
    event_set events = 0;
    double events_from = 0.0;
    double events_to = 0.0;
    // The angles of Ls of the event solar_longitude (degrees, increasing), or none for
    // every_30_degrees_of_ls.
    std::vector<double> solar_longitudes;
    // The threshold of solar_conjunction_begins and _ends (degrees).
    double conjunction_elongation = default_conjunction_elongation;
};

// Reads the arguments (argv without the program's name) one by one into out: the options'
// form (known, given once, with a value where they take one) and the values that stand
// alone. Returns true and fills out; false with error set to a one-line message saying
// what is wrong and where (without the program's name). --help and --version end the
// reading where they stand. The texts of out point into args.
bool read_command_line(std::span<const char* const> args, command_line_arguments& out,
                       std::string& error);

// Interprets the arguments read by read_command_line: the columns (with the site and the
// longitude on Mars), the DATEs, the range or the events' span (in the table's calendar
// and scale; now_jd_utc is the instant of the DATE "now", a UTC Julian date, NaN refusing
// it), and which source of dates is used. Returns true and fills out; false with error as
// read_command_line. A leap-second table given by --leap-seconds is to be put in use before
// (the UTC dates are read with it).
bool interpret_command_line(const command_line_arguments& args, command_line_options& out,
                            std::string& error, double now_jd_utc = NOT_A_NUMBER);

// Reads and interprets the arguments (read_command_line, then interpret_command_line with
// the leap-second table in use). Returns true and fills out; false with error.
bool parse_command_line(std::span<const char* const> args, command_line_options& out,
                        std::string& error, double now_jd_utc = NOT_A_NUMBER);

// Most bytes of a leap-seconds.list file: a hundred times the IETF file of 2017.
inline constexpr std::size_t leap_second_file_limit = 1 << 20;

// Reads an IETF leap-seconds.list file from in (named name in messages) and puts its
// table in use (use_leap_seconds). Lines are read with bounded memory, each at most
// leap_second_line_limit characters (a longer line is refused as soon as its limit is
// passed), at most leap_second_capacity entries and leap_second_file_limit bytes in all.
// Returns true with expiry_jd_utc set to the file's expiry (its "#@" line, a UTC Julian
// date; NaN without one); else false with error set to a one-line message "leap-second
// file 'NAME', line N: ..." naming the lines concerned (or about the file as a whole),
// the table in use unchanged.
bool read_leap_seconds(input_stream& in, output_stream& out, std::string_view name,
                       std::string& error, double& expiry_jd_utc);

// The part of interpret_command_line for --events LIST: reads the list and the span (--from
// and --to, in the table's calendar and scale, into out.events_from and out.events_to in
// TT), refuses DATEs, '-' and --step, and sets the columns of the listing: the date in the
// scale, event and value, then those asked for. Returns true and sets out.action to
// command::events; false with error.
// Reads --solar-longitudes LIST into angles: comma-separated angles (degrees, [0, 360))
// in the DATE's number grammar, or A:B:S for A + i S below B (0 <= A < B <= 360, S > 0),
// sorted; at most solar_longitudes_limit, none twice. Returns false with error.
// Reads text as a longitude on Mars: a number in the DATE's number grammar, -360 to 360,
// planetocentric east, or with the suffix E (east) or W (west: 222.6W is -222.6, the
// place of 137.4). Returns false, longitude unchanged, for any other text.
bool read_mars_longitude(std::string_view text, double& longitude) noexcept;

bool parse_solar_longitudes(std::string_view list, std::vector<double>& angles, std::string& error);

bool parse_events(std::string_view list, std::string_view from, std::string_view to,
                  std::string_view step, bool dates_given, bool columns_given, double now_jd_utc,
                  command_line_options& out, std::string& error);

// Writes the listing of the events that options asks for: in text, a line per event (its
// date in the scale, name, value and what the value is); in csv, json and table, a row of
// the table's columns at its instant, marking in notes (unless null) what their sky met.
// Stops early once out has failed. Returns the status of the search.
event_search_status write_events(output_stream& out, const command_line_options& options,
                                 row_notes* notes = nullptr);

// Returns text in single quotes for a message, as typed where it is printable ASCII or
// valid UTF-8 (10°, Zürich); control characters, bytes that are not valid UTF-8, the
// characters that are invisible or break or reorder a line (U+FEFF, U+2028, U+202E, ...),
// quotes and backslashes as \xNN (each byte); cut after 60 characters with "...", so that a message
// stays on one line.
std::string quoted(std::string_view text);

// Appends the --help text: usage, every option and every column with its unit.
void write_help(output_stream& out);

// Appends the --version line: "mars_orbit " and the version.
void write_version(output_stream& out);

// The program run with arguments (argc > 1): parses them, writes the table to standard
// output, reading standard input for '-'. Returns the exit status: 0, 1 if standard
// output could not be written, 2 for a bad command line or a bad DATE on standard input
// (a one-line message and a pointer to --help on standard error).
int run(int argc, char** argv);

}  // namespace mars_orbit::command_line
