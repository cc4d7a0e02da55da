// The C interface of the WebAssembly module behind the web page: the console's report
// text; the values of the command line's table columns for a date, with the points of the
// drawing; the calendar conversions; and a table over a span as the command line's CSV.
//
// Everything is exchanged through static buffers whose addresses the page asks for once:
// numbers in arrays of doubles, text as bytes (UTF-8, ASCII in fact) in one text buffer,
// which also carries the page's text arguments. Nothing is allocated; the module has no
// exceptions and no threads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

#include "command_line.hpp"
#include "mars_orbit/calendar.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "number_grammar.hpp"
#include "report.hpp"

#define WASM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using namespace mars_orbit;
namespace cl = mars_orbit::command_line;

constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Most rows of one table on the page, and room for their CSV text (bytes): a row of the
// default columns takes at most about 260 bytes.
constexpr std::size_t max_rows = 20000;
constexpr std::size_t text_capacity = 400 * (max_rows + 1);

// The points of the drawing that compute gives after the columns, in this order.
enum drawing_point : int {
    perihelion_point,
    aphelion_point,
    ascending_node_point,
    descending_node_point,
    drawing_point_count
};
constexpr std::string_view drawing_point_names[] = {"perihelion", "aphelion", "ascending_node",
                                                    "descending_node"};
static_assert(std::size(drawing_point_names) == drawing_point_count);

// compute's values: every column of the table, then x, y, z (AU) of each drawing point.
constexpr std::size_t value_count = cl::column_count + 3 * drawing_point_count;

char text[text_capacity];
std::size_t text_length;
double values[value_count];
double points[2 * max_rows];  // x, y (AU) of each point, ecliptic J2000.0
double calendar_fields[6];    // year, month, day, hour, minute, second
double parsed_date;           // the number read by read_julian_date

text_io::output_stream text_stream;

// The calendar of the page's code: 0 mixed, anything else proleptic Gregorian.
calendar_system calendar_of(int code) {
    return code == 0 ? calendar_system::mixed : calendar_system::gregorian;
}

// The time scale of the page's code: 0 TT, anything else UT.
cl::time_scale scale_of(int code) {
    return code == 0 ? cl::time_scale::tt : cl::time_scale::ut;
}

// Returns the elements moved to the mean anomaly M (degrees), all else unchanged.
orbital_elements at_mean_anomaly(const orbital_elements& elements, double mean_anomaly) {
    orbital_elements moved = elements;
    moved.mean_anomaly = mean_anomaly;
    return moved;
}

// Returns the mean anomaly (degrees) at the true anomaly nu (radians) of an orbit of
// eccentricity e: E from tan(E/2) = sqrt((1 - e) / (1 + e)) tan(nu/2), then Kepler's
// equation M = E - e sin E.
double mean_anomaly_at_true_anomaly(double nu, double e) {
    const double E = 2.0 * std::atan2(std::sqrt(1.0 - e) * std::sin(nu / 2.0),
                                      std::sqrt(1.0 + e) * std::cos(nu / 2.0));
    return (E - e * std::sin(E)) * DEGREES_PER_RADIAN;
}

// Writes the rectangular position (AU) of the elements as drawing point p of values.
void store_point(drawing_point p, const orbital_elements& elements) {
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    double* const v = values + cl::column_count + 3 * p;
    v[0] = r.x;
    v[1] = r.y;
    v[2] = r.z;
}

// The ends and step of a table, read from the text buffer's three lines by the command
// line's own readers. Returns nullptr, or the reason (static text) with what it concerns.
const char* read_span(cl::date_range& range, calendar_system calendar, const char*& what) {
    const std::string_view all(text, text_length);
    const std::size_t first_end = all.find('\n');
    const std::size_t second_end =
        first_end == std::string_view::npos ? first_end : all.find('\n', first_end + 1);
    if (second_end == std::string_view::npos) {
        what = "span";
        return "expected three lines: from, to and step";
    }
    const std::string_view from_text = all.substr(0, first_end);
    const std::string_view to_text = all.substr(first_end + 1, second_end - first_end - 1);
    const std::string_view step_text = all.substr(second_end + 1);
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;
    what = "from";
    if (const char* reason = cl::parse_date_argument(from_text, calendar, from)) return reason;
    what = "to";
    if (const char* reason = cl::parse_date_argument(to_text, calendar, to)) return reason;
    what = "step";
    if (const char* reason = cl::parse_step(step_text, step)) return reason;
    what = "span";
    return cl::make_range(range, from, to, step);
}

}  // namespace

// Returns the address of the text buffer, where every text result goes and where the
// page puts its text arguments.
WASM_EXPORT(text_address) char* text_address() {
    return text;
}

// Returns the size of the text buffer (bytes).
WASM_EXPORT(text_capacity) std::size_t text_capacity_of() {
    return text_capacity;
}

// Returns the length (bytes) of the text buffer's content.
WASM_EXPORT(text_size) std::size_t text_size() {
    return text_length;
}

// Sets the length (bytes) of the text buffer's content, after the page wrote it.
WASM_EXPORT(set_text_size) void set_text_size(std::size_t length) {
    text_length = length < text_capacity ? length : text_capacity;
}

// Returns the address of the values that compute fills (value_count doubles).
WASM_EXPORT(values_address) double* values_address() {
    return values;
}

// Returns the address of the points of orbit_points and table (x, y pairs, AU).
WASM_EXPORT(points_address) double* points_address() {
    return points;
}

// Returns the address of the calendar fields of calendar_from_jd: year, month, day, hour,
// minute, second.
WASM_EXPORT(calendar_address) double* calendar_address() {
    return calendar_fields;
}

// Writes into the text buffer the names of compute's values, comma-separated, in their
// order: the command line's column names, then x, y, z of each drawing point as
// perihelion_x, perihelion_y, ... Returns the number of values.
WASM_EXPORT(value_names) int value_names() {
    text_io::open_output_memory(text_stream, text, text_capacity);
    const char* comma = "";
    for (const cl::column_info& c : cl::column_table) {
        text_io::put_text(text_stream, comma, *comma ? 1 : 0);
        text_io::put_text(text_stream, c.name.data(), c.name.size());
        comma = ",";
    }
    for (const std::string_view name : drawing_point_names) {
        for (const char* axis : {"_x", "_y", "_z"}) {
            text_io::put_literal(text_stream, ",");
            text_io::put_text(text_stream, name.data(), name.size());
            text_io::put_text(text_stream, axis, 2);
        }
    }
    text_io::flush_output(text_stream);
    text_length = text_stream.memory_used;
    return static_cast<int>(value_count);
}

// Writes into the text buffer the console's ten-line report for the Julian date jd (TT),
// byte for byte. Returns its length (bytes).
WASM_EXPORT(report) std::size_t report(double jd) {
    orbital_elements elements;
    mars_elements(elements, jd);
    text_io::open_output_memory(text_stream, text, text_capacity);
    text_io::write_report(text_stream, elements);
    text_io::flush_output(text_stream);
    text_length = text_stream.memory_used;
    return text_length;
}

// Fills the values for the Julian date `date` in the time scale `scale` (0 TT, 1 UT):
// every column of the command line's table, as its row has them, then the points of
// perihelion, aphelion and the two nodes (AU), ecliptic and equinox J2000.0.
WASM_EXPORT(compute) void compute(double date, int scale) {
    double jd_tt = NOT_A_NUMBER;
    double jd_ut = NOT_A_NUMBER;
    cl::to_both_scales(date, scale_of(scale), jd_tt, jd_ut);
    orbital_elements el;
    mars_elements(el, jd_tt);
    cl::row_values row;
    cl::compute_row(row, el, jd_ut);
    for (std::size_t i = 0; i < cl::column_count; ++i) values[i] = row.value[i];
    // The ascending node is where the true anomaly is -omega, the descending node half a
    // turn further.
    const double nu_node = -el.arg_perihelion * RADIANS_PER_DEGREE;
    const double e = el.eccentricity;
    store_point(perihelion_point, at_mean_anomaly(el, 0.0));
    store_point(aphelion_point, at_mean_anomaly(el, 180.0));
    store_point(ascending_node_point,
                at_mean_anomaly(el, mean_anomaly_at_true_anomaly(nu_node, e)));
    store_point(descending_node_point,
                at_mean_anomaly(el, mean_anomaly_at_true_anomaly(nu_node + std::numbers::pi, e)));
}

// Fills points with n points (2 <= n <= the table's most rows) of the orbit of the
// elements at the Julian date jd (TT), at mean anomalies 360 i / n degrees, projected on
// the ecliptic. Returns the number of points written (0 for a bad n).
WASM_EXPORT(orbit_points) int orbit_points(double jd, int n) {
    if (n < 2 || static_cast<std::size_t>(n) > max_rows) return 0;
    orbital_elements el;
    mars_elements(el, jd);
    for (int i = 0; i < n; ++i) {
        rectangular_position p;
        heliocentric_rectangular(p, at_mean_anomaly(el, 360.0 * i / n));
        points[2 * i] = p.x;
        points[2 * i + 1] = p.y;
    }
    return n;
}

// Reads the text buffer's content as a Julian date in the console's number grammar, white
// space around it allowed, into the parsed value. Returns 1 if the whole text is one
// number, 0 if not (the parsed value is then NaN).
WASM_EXPORT(read_julian_date) int read_julian_date() {
    parsed_date = NOT_A_NUMBER;
    double date = 0.0;
    std::size_t used = text_io::scan_date(text, text_length, date);
    if (used == 0) return 0;
    while (used < text_length && (text[used] == ' ' || text[used] == '\t')) ++used;
    if (used != text_length) return 0;
    parsed_date = date;
    return 1;
}

// Returns the number that read_julian_date read.
WASM_EXPORT(parsed_value) double parsed_value() {
    return parsed_date;
}

// Returns the Julian date of a calendar date and time in the calendar `calendar` (0 mixed,
// 1 proleptic Gregorian), or NaN if that date or time does not exist.
WASM_EXPORT(jd_from_calendar)
double jd_from_calendar(int year, int month, int day, int hour, int minute, double second,
                        int calendar) {
    const calendar_time t = {year, month, day, hour, minute, second};
    double jd = NOT_A_NUMBER;
    if (!julian_date_checked(jd, t, calendar_of(calendar))) return NOT_A_NUMBER;
    return jd;
}

// Fills the calendar fields with the calendar date and time (to the millisecond) of the
// Julian date jd in the calendar `calendar` (0 mixed, 1 proleptic Gregorian). Returns 1, or
// 0 (fields unchanged) when jd is not finite or beyond the calendar's range.
WASM_EXPORT(calendar_from_jd) int calendar_from_jd(double jd, int calendar) {
    calendar_time t;
    if (!calendar_from_julian_date(t, jd, calendar_of(calendar))) return 0;
    calendar_fields[0] = t.year;
    calendar_fields[1] = t.month;
    calendar_fields[2] = t.day;
    calendar_fields[3] = t.hour;
    calendar_fields[4] = t.minute;
    calendar_fields[5] = t.second;
    return 1;
}

// Returns the most rows of one table.
WASM_EXPORT(table_rows_limit) std::size_t table_rows_limit() {
    return max_rows;
}

// Makes the table of the span that the text buffer holds as three lines, from, to and
// step, in the command line's forms (DATE, DATE, STEP), in the calendar (0 mixed, 1
// proleptic Gregorian) and the time scale (0 TT, 1 UT): writes the CSV of the command
// line's default columns into the text buffer, and Mars's position (x, y, AU) at each row
// into points. Returns the number of rows; or -1 for a span the command line refuses,
// with "what: reason" in the text buffer (what is from, to, step or span); or -2 for more
// rows than the table holds.
WASM_EXPORT(table) int table(int calendar, int scale) {
    cl::date_range range = {};
    const char* what = "";
    if (const char* reason = read_span(range, calendar_of(calendar), what)) {
        text_io::open_output_memory(text_stream, text, text_capacity);
        text_io::put_text(text_stream, what, std::string_view(what).size());
        text_io::put_literal(text_stream, ": ");
        text_io::put_text(text_stream, reason, std::string_view(reason).size());
        text_io::flush_output(text_stream);
        text_length = text_stream.memory_used;
        return -1;
    }
    if (range.count > max_rows) return -2;

    cl::table_format format = cl::default_table_format();
    format.format = cl::output_format::csv;
    format.calendar = calendar_of(calendar);
    format.scale = scale_of(scale);
    text_io::open_output_memory(text_stream, text, text_capacity);
    cl::write_table_start(text_stream, format);
    double dates[cl::row_group];
    for (std::uint64_t start = 0; start < range.count; start += cl::row_group) {
        const std::uint64_t n =
            range.count - start < cl::row_group ? range.count - start : cl::row_group;
        for (std::uint64_t i = 0; i < n; ++i) {
            dates[i] = cl::range_date(range, start + i);
            double jd_tt = NOT_A_NUMBER;
            double jd_ut = NOT_A_NUMBER;
            cl::to_both_scales(dates[i], format.scale, jd_tt, jd_ut);
            orbital_elements el;
            mars_elements(el, jd_tt);
            rectangular_position p;
            heliocentric_rectangular(p, el);
            points[2 * (start + i)] = p.x;
            points[2 * (start + i) + 1] = p.y;
        }
        cl::write_rows(text_stream, format, std::span<const double>(dates, n));
    }
    text_io::flush_output(text_stream);
    text_length = text_stream.memory_used;
    return static_cast<int>(range.count);
}
