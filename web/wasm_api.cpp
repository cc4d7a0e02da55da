// The C interface of the WebAssembly module behind the web page: the console's report
// text, the elements with the quantities derived from them and the points of the drawing,
// the calendar and Delta T conversions, and a table of rows as CSV.
//
// Everything is exchanged through static buffers whose addresses the page asks for once:
// numbers in arrays of doubles, text as bytes (UTF-8, ASCII in fact) in one text buffer.
// Nothing is allocated; the module has no exceptions and no threads.
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "console.hpp"
#include "mars_orbit/calendar.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/time_scales.hpp"
#include "table_csv.hpp"

#define WASM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using namespace mars_orbit;

constexpr double DEGREES_PER_RADIAN = 180.0 / std::numbers::pi;
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

// Most rows of one table, and the room for their CSV text and their points.
constexpr std::size_t max_rows = web::max_table_rows;
constexpr std::size_t text_capacity = web::table_text_capacity;

// The values that compute fills, in this order; their names, comma-separated, are what
// value_names gives the page, so that the page finds each value by its name.
enum value_index : int {
#define MARS_ORBIT_WEB_VALUE(name) name##_index,
#include "web_values.def"
#undef MARS_ORBIT_WEB_VALUE
    value_count
};
constexpr char value_names_text[] =
#define MARS_ORBIT_WEB_VALUE(name) #name ","
#include "web_values.def"
#undef MARS_ORBIT_WEB_VALUE
    ;

char text[text_capacity];
std::size_t text_length;
double values[value_count];
double points[2 * max_rows];  // x, y (AU) of each point, ecliptic J2000.0
double calendar_fields[6];    // year, month, day, hour, minute, second
double parsed_date;           // the number read by read_julian_date

console::output_stream text_stream;

// The calendar of the page's code: 0 mixed, anything else proleptic Gregorian.
calendar_system calendar_of(int code) {
    return code == 0 ? calendar_system::mixed : calendar_system::gregorian;
}

// Returns the elements of elements moved to the mean anomaly M (degrees).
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

// Writes the rectangular position of elements into values[first .. first+2] (AU).
void store_position(int first, const orbital_elements& elements) {
    rectangular_position p;
    heliocentric_rectangular(p, elements);
    values[first] = p.x;
    values[first + 1] = p.y;
    values[first + 2] = p.z;
}

}  // namespace

// Returns the address of the text buffer, where every text result goes and where the
// page's text arguments are put.
WASM_EXPORT(text_address) char* text_address() {
    return text;
}

// Returns the size of the text buffer (bytes).
WASM_EXPORT(text_capacity) std::size_t text_capacity_of() {
    return text_capacity;
}

// Returns the length (bytes) of the last text result.
WASM_EXPORT(text_size) std::size_t text_size() {
    return text_length;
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

// Writes into the text buffer the names of the values of compute, comma-separated, in
// their order. Returns the number of values.
WASM_EXPORT(value_names) int value_names() {
    text_length = sizeof value_names_text - 2;  // without the last comma and the NUL
    for (std::size_t i = 0; i < text_length; ++i) text[i] = value_names_text[i];
    return value_count;
}

// Writes into the text buffer the console's ten-line report for the Julian date jd (TT),
// byte for byte. Returns its length (bytes).
WASM_EXPORT(report) std::size_t report(double jd) {
    orbital_elements elements;
    mars_elements(elements, jd);
    console::open_output_memory(text_stream, text, text_capacity);
    console::write_report(text_stream, elements);
    console::flush_output(text_stream);
    text_length = text_stream.memory_used;
    return text_length;
}

// Fills the values for the Julian date jd (TT): the elements, the quantities derived from
// them, Mars's position, and the points of perihelion, aphelion and the two nodes (AU),
// ecliptic and equinox J2000.0. Angles in degrees, distances in AU, times in days.
WASM_EXPORT(compute) void compute(double jd) {
    orbital_elements el;
    mars_elements(el, jd);
    values[epoch_index] = el.epoch;
    values[inclination_index] = el.inclination;
    values[node_index] = el.node;
    values[arg_perihelion_index] = el.arg_perihelion;
    values[semimajor_axis_index] = el.semimajor_axis;
    values[daily_motion_index] = el.daily_motion;
    values[eccentricity_index] = el.eccentricity;
    values[mean_anomaly_index] = el.mean_anomaly;
    values[mean_longitude_index] = el.mean_longitude;
    values[longitude_of_perihelion_index] = longitude_of_perihelion(el);
    values[perihelion_distance_index] = perihelion_distance(el);
    values[aphelion_distance_index] = aphelion_distance(el);
    values[period_index] = sidereal_period(el);
    values[time_of_perihelion_index] = time_of_perihelion(el);
    const double E = eccentric_anomaly(el.mean_anomaly, el.eccentricity);
    values[eccentric_anomaly_index] = reduce_degrees(E * DEGREES_PER_RADIAN);
    values[true_anomaly_index] =
        reduce_degrees(true_anomaly(E, el.eccentricity) * DEGREES_PER_RADIAN);

    store_position(x_index, el);
    const rectangular_position position = {values[x_index], values[y_index], values[z_index]};
    spherical_position sphere;
    heliocentric_spherical(sphere, position);
    values[longitude_index] = sphere.longitude;
    values[latitude_index] = sphere.latitude;
    values[radius_index] = sphere.radius;

    // The ascending node is where the true anomaly is -omega, the descending node half a
    // turn further.
    const double nu_node = -el.arg_perihelion * RADIANS_PER_DEGREE;
    store_position(perihelion_x_index, at_mean_anomaly(el, 0.0));
    store_position(aphelion_x_index, at_mean_anomaly(el, 180.0));
    store_position(ascending_node_x_index,
                   at_mean_anomaly(el, mean_anomaly_at_true_anomaly(nu_node, el.eccentricity)));
    store_position(descending_node_x_index,
                   at_mean_anomaly(el, mean_anomaly_at_true_anomaly(nu_node + std::numbers::pi,
                                                                    el.eccentricity)));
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

// Reads the first length bytes of the text buffer as a Julian date in the console's number
// grammar, white space around it allowed, into the parsed value. Returns 1 if the whole
// text is one number, 0 if not (the parsed value is then NaN).
WASM_EXPORT(read_julian_date) int read_julian_date(std::size_t length) {
    parsed_date = std::numeric_limits<double>::quiet_NaN();
    if (length > text_capacity) return 0;
    double date = 0.0;
    std::size_t used = console::scan_date(text, length, date);
    if (used == 0) return 0;
    while (used < length && (text[used] == ' ' || text[used] == '\t')) ++used;
    if (used != length) return 0;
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
    double jd = std::numeric_limits<double>::quiet_NaN();
    if (!julian_date_checked(jd, t, calendar_of(calendar))) {
        return std::numeric_limits<double>::quiet_NaN();
    }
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

// Returns Delta T = TT - UT (seconds) at the Julian date jd_ut (UT).
WASM_EXPORT(delta_t_at) double delta_t_at(double jd_ut) {
    return delta_t(jd_ut);
}

// Returns the Julian date (TT) of the Julian date jd_ut (UT).
WASM_EXPORT(tt_of_ut) double tt_of_ut(double jd_ut) {
    return tt_from_ut(jd_ut);
}

// Returns the Julian date (UT) whose TT is jd_tt.
WASM_EXPORT(ut_of_tt) double ut_of_tt(double jd_tt) {
    return ut_from_tt(jd_tt);
}

// Returns the most rows of one table.
WASM_EXPORT(table_rows_limit) std::size_t table_rows_limit() {
    return max_rows;
}

// Writes into the text buffer the table of rows at start + i step (i = 0, 1, ... while the
// date does not pass end, with 1e-9 of a step allowed for rounding) as CSV in the command
// line's default columns, and fills points with Mars's position (x, y, AU) at each row.
// Dates and step in days, in UT when ut is not 0 (each row is then computed at its TT);
// calendar 0 mixed, 1 proleptic Gregorian for the date column. Returns the number of rows,
// or -1 for a span that is not a span (end before start, a step that is not positive, a
// date that is not finite), -2 for more rows than the table holds.
WASM_EXPORT(table) int table(double start, double end, double step, int ut, int calendar) {
    const long rows = web::table_row_count(start, end, step);
    if (rows < 0) return -1;
    if (static_cast<std::size_t>(rows) > max_rows) return -2;
    console::open_output_memory(text_stream, text, text_capacity);
    web::write_csv_header(text_stream);
    for (long i = 0; i < rows; ++i) {
        const double date = start + static_cast<double>(i) * step;
        const double jd_tt = ut != 0 ? tt_from_ut(date) : date;
        orbital_elements el;
        mars_elements(el, jd_tt);
        web::write_csv_row(text_stream, el, calendar_of(calendar));
        rectangular_position p;
        heliocentric_rectangular(p, el);
        points[2 * i] = p.x;
        points[2 * i + 1] = p.y;
    }
    console::flush_output(text_stream);
    text_length = text_stream.memory_used;
    return static_cast<int>(rows);
}
