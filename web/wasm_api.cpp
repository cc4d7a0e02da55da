// The C interface of the WebAssembly module behind the web page: the values of the
// command line's table columns for a date (the sky's and Mars's time with them), with the
// points and figures of the drawings, the drawn orbit, the console's report text and the
// text of the columns as the command line's aligned table writes them, all from one
// evaluation of the theory; the calendar conversions, with the field a date fails on; the
// command line's readers of a DATE and a STEP, with their faults; a table over a span as
// the command line's CSV, in the columns the page asks for; and the events between two
// dates.
//
// Everything is exchanged through static buffers whose addresses the page asks for once:
// numbers in arrays of doubles, text as bytes (UTF-8, ASCII in fact) in one text buffer,
// which also carries the page's text arguments, and the table's columns as one byte each.
// Faults are returned as codes, which the page words for its own controls. Nothing is
// allocated; the module has no exceptions and no threads.
#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <string_view>

#include "command_line.hpp"
#include "constants.hpp"
#include "mars_orbit/calendar.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/time_scales.hpp"
#include "number_grammar.hpp"
#include "report.hpp"

#define WASM_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using namespace mars_orbit;
namespace cl = mars_orbit::command_line;

// The Earth's sidereal year (days of 86400 s): 365.256363004 days, the Astronomical
// Almanac's value for J2000.0. With Mars's sidereal period at a date it gives the synodic
// period of the date's elements: 779.83 to 780.04 days over 2000-2040, about the mean
// synodic period (779.94 days, NASA's Mars Fact Sheet) but not it.
constexpr double EARTH_SIDEREAL_YEAR = 365.256363004;

// Most rows of one table on the page, and room for their CSV text (bytes): a row of the
// default columns takes at most about 260 bytes, one of every column today about 650.
constexpr std::size_t max_rows = 20000;
constexpr std::size_t text_capacity = 16u << 20;

// Most events of one search on the page: a span of the page's searches (a few years) holds
// some 15 events a year of every kind.
constexpr std::size_t max_events = 4096;

// The points of the drawing that compute gives after the columns, in this order.
enum drawing_point : int {
    perihelion_point,
    aphelion_point,
    ascending_node_point,
    descending_node_point,
    earth_point,
    drawing_point_count
};
// Each point's name and what it is (for describe).
// clang-format off
constexpr std::string_view drawing_point_lines[][2] = {
    {"perihelion",      "perihelion of the orbit"},
    {"aphelion",        "aphelion of the orbit"},
    {"ascending_node",  "ascending node of the orbit"},
    {"descending_node", "descending node of the orbit"},
    {"earth",           "the Earth at the date (the sky's Earth)"},
};
// clang-format on
static_assert(std::size(drawing_point_lines) == drawing_point_count);

// The figures that compute gives after the points, in this order: one line of describe
// each (name, unit, meaning).
enum figure : int {
    across_nodes_figure,    // Mars's coordinate across the line of nodes (AU)
    synodic_period_figure,  // synodic period of the date's elements (days)
    validity_figure,        // the validity_flag bits of the date
    season_north_figure,    // the season in Mars's northern hemisphere (a season code)
    season_south_figure,    // the season in Mars's southern hemisphere (a season code)
    figure_count
};
// clang-format off
constexpr std::string_view figure_lines[] = {
    "mars_across_nodes\tAU\tMars's distance from the line of nodes, in the ecliptic, positive 90 degrees ahead of the ascending node",
    "synodic_period\tday\tsynodic period of the date's elements, from the sidereal periods of Mars at the date and of the Earth",
    "validity\t-\twhat the elements still mean at this date (bits: 1 outside 1000-3000, 2 e >= 0.5, 4 no ellipse, 8 no inclination, 16 the Earth outside 1900-2100)",
    "season_north\t-\tthe season in Mars's northern hemisphere from Ls: 0 spring, 1 summer, 2 autumn, 3 winter",
    "season_south\t-\tthe season in Mars's southern hemisphere from Ls: 0 spring, 1 summer, 2 autumn, 3 winter",
};
// clang-format on
static_assert(std::size(figure_lines) == figure_count);

// What the elements of a date still mean, as bits of the validity figure.
enum validity_flag : int {
    outside_measured_span = 1,  // outside the years 1000 to 3000 of the accuracy table
    not_like_mars = 2,          // e >= 0.5: far from any orbit Mars has had
    no_ellipse = 4,             // e >= 1, or no e: no orbit, no position
    no_inclination = 8,         // the inclination has no real value
    earth_outside_span = 16,    // ERFA's Earth outside 1900-2100 (sky_place::earth_outside_span)
};

// The seasons of a hemisphere of Mars, in the order Ls runs through them in the north:
// each a quarter of the year in Ls, from an equinox or solstice to the next.
enum season : int { spring, summer, autumn, winter };

// Returns the season (a season code, as a double) in the northern hemisphere at the solar
// longitude Ls (degrees, [0, 360)): spring from Ls 0, summer from 90, autumn from 180,
// winter from 270; in the southern hemisphere two seasons on. NaN for an Ls that is NaN.
double season_at(double ls, bool north) {
    if (!(ls >= 0.0 && ls < 360.0)) return NOT_A_NUMBER;
    const int quarter = static_cast<int>(ls / 90.0);
    return north ? quarter : (quarter + 2) % 4;
}

// Half the span of eraEpv00's fit to DE405, 1900-2100, about J2000.0 (days).
constexpr double EPV00_SPAN_DAYS = 36525.0;

// Writes into r the Earth's heliocentric position h (AU, ICRS axes: the Earth of the sky's
// place of the Julian date jd_tt, TT, from the same evaluation) on the ecliptic and
// equinox J2000.0. Returns whether the date is within 1900-2100, where eraEpv00, which
// that Earth is fitted to, is fitted to DE405 (sky_place::earth_outside_span).
bool earth_position(rectangular_position& r, const double h[3], double jd_tt) {
    // From ERFA's axes (the equator of the BCRS, taken as FK5) to the ecliptic and equinox
    // J2000.0 of the theory and of the drawing: the sky library's rotation, transposed (the
    // same doubles as Rx(epsilon) Rz(phi) built by ERFA, summed in eraRxp's order).
    double e[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = VSOP87_TO_FK5[0][i] * h[0] + VSOP87_TO_FK5[1][i] * h[1] + VSOP87_TO_FK5[2][i] * h[2];
    }
    r = {e[0], e[1], e[2]};
    return std::fabs(jd_tt - ERFA_DJ00) <= EPV00_SPAN_DAYS;
}

// The years of the accuracy table (doc/theory.md, Accuracy): 1000-01-01 to 3000-01-01 (TT).
constexpr calendar_time measured_from = {1000, 1, 1, 0, 0, 0.0};
constexpr calendar_time measured_to = {3000, 1, 1, 0, 0, 0.0};

// compute's values: every column of the table, then x, y, z (AU) of each drawing point,
// then the figures.
constexpr std::size_t point_values = 3 * drawing_point_count;
constexpr std::size_t value_count = cl::column_count + point_values + figure_count;

char text[text_capacity];
std::size_t text_length;
double values[value_count];
cl::row_values last_row;           // the columns of the last compute, for cells
orbital_elements last_elements{};  // the elements of the last compute
double points[3 * max_rows];       // x, y, z (AU) of each point of an orbit or a table
double side_points[max_rows];      // across the line of nodes and z (AU) of each side point
double calendar_fields[6];         // year, month, day, hour, minute, second
double parsed_date;                // the number read by read_julian_date, or calendar_to_jd's
unsigned char table_columns[cl::column_count];  // the table's columns, by index
mars_event found_events[max_events];            // the events of the last search
double event_values[4 * max_events];            // kind, jd_tt, jd_ut (days), value of each event

text_io::output_stream text_stream;

// The calendar of the page's code: 0 mixed, anything else proleptic Gregorian.
calendar_system calendar_of(int code) {
    return code == 0 ? calendar_system::mixed : calendar_system::gregorian;
}

// The time scale of the page's code: 0 TT, anything else UT.
cl::time_scale scale_of(int code) {
    return code == 0 ? cl::time_scale::tt : cl::time_scale::ut;
}

// Starts a text result in the text buffer.
void open_text() {
    text_io::open_output_memory(text_stream, text, text_capacity);
}

// Ends a text result: its length becomes the text buffer's.
void close_text() {
    text_io::flush_output(text_stream);
    text_length = text_stream.memory_used;
}

// Appends the text s to the text result.
void put(std::string_view s) {
    text_io::put_text(text_stream, s.data(), s.size());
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

// Returns the coordinate (AU) of the position r across the line of nodes of longitude
// node (degrees): along the ecliptic direction 90 degrees ahead of the ascending node.
double across_nodes(const rectangular_position& r, double node) {
    const double omega = node * RADIANS_PER_DEGREE;
    return -r.x * std::sin(omega) + r.y * std::cos(omega);
}

// Writes the rectangular position r (AU) as drawing point p of values.
void store_position(drawing_point p, const rectangular_position& r) {
    double* const v = values + cl::column_count + 3 * p;
    v[0] = r.x;
    v[1] = r.y;
    v[2] = r.z;
}

// Writes the rectangular position (AU) of the elements as drawing point p of values.
void store_point(drawing_point p, const orbital_elements& elements) {
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    store_position(p, r);
}

// Returns the validity_flag bits of the elements el of the Julian date el.epoch (TT).
int validity_of(const orbital_elements& el) {
    int flags = 0;
    if (!(el.epoch >= julian_date(measured_from, calendar_system::mixed) &&
          el.epoch <= julian_date(measured_to, calendar_system::mixed))) {
        flags |= outside_measured_span;
    }
    if (!(el.eccentricity < 0.5)) flags |= not_like_mars;
    if (!(el.eccentricity < 1.0)) flags |= no_ellipse;
    if (std::isnan(el.inclination)) flags |= no_inclination;
    return flags;
}

// The faults of calendar_to_jd, by the field they concern.
enum calendar_fault : int {
    calendar_fine,
    year_not_whole,       // the year is not a whole number
    year_too_far,         // beyond calendar_year_limit
    month_out_of_range,   // not a whole number 1 to 12
    day_out_of_range,     // not a day of that month
    day_of_the_reform,    // 1582-10-05 to 1582-10-14 in the mixed calendar
    hour_out_of_range,    // not a whole number 0 to 23
    minute_out_of_range,  // not a whole number 0 to 59
    second_out_of_range,  // not in [0, 60)
};

// Returns true if x is a whole number from low to high.
bool whole_within(double x, double low, double high) {
    return x >= low && x <= high && x == std::floor(x);
}

// The faults of table, as negative results.
enum table_fault : int {
    span_reversed = -1,          // To is before From
    too_many_rows = -2,          // more rows than max_rows
    step_below_resolution = -3,  // rows would be the same date
    span_not_finite = -4,        // an end or the step is not a finite number
    bad_columns = -5,            // no column, or a column index beyond the table
    text_too_long = -6,          // the CSV does not fit in the text buffer
};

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

// Returns the address of the points of orbit and table.
WASM_EXPORT(points_address) double* points_address() {
    return points;
}

// Returns the address of the side view's points of orbit.
WASM_EXPORT(side_points_address) double* side_points_address() {
    return side_points;
}

// Returns the address of the calendar fields of calendar_from_jd: year, month, day, hour,
// minute, second.
WASM_EXPORT(calendar_address) double* calendar_address() {
    return calendar_fields;
}

// Returns the address of the table's columns: one byte each, the index of a column of
// describe's first column_count lines.
WASM_EXPORT(columns_address) unsigned char* columns_address() {
    return table_columns;
}

// Returns the number of the command line's columns: the first lines of describe.
WASM_EXPORT(column_count) int column_count() {
    return static_cast<int>(cl::column_count);
}

// Writes into the text buffer one line per value of compute, in their order, as
// name TAB unit TAB kind TAB default TAB meaning: first the command line's columns (kind
// "number" or "date"; "site" for a number seen from a site on the Earth or on Mars, or a
// mission's sol, which need what the page does not ask for,
// and "event" for those of a listing of events; default its place, from 1, among the
// columns of the command line's default table, or 0 for a column that is not one of
// them), then
// x, y, z of each drawing point as perihelion_x, perihelion_y, ... (kind "point"), then
// the figures (kind "figure"). Returns the number of values.
WASM_EXPORT(describe) int describe() {
    open_text();
    for (const cl::column_info& c : cl::column_table) {
        std::size_t place = 0;
        for (std::size_t d = 0; d < std::size(cl::default_columns); ++d) {
            if (&cl::info(cl::default_columns[d]) == &c) place = d + 1;
        }
        char digits[cl::number_capacity];
        put(c.name);
        put("\t");
        put(c.unit);
        // The page has no site on the Earth nor on Mars, and no mission's sols.
        const bool of_a_site = c.group == cl::column_group::site ||
                               c.group == cl::column_group::mars_site ||
                               c.group == cl::column_group::mission_sol;
        put(of_a_site                            ? "\tsite\t"
            : c.group == cl::column_group::event ? "\tevent\t"
            : c.kind == cl::column_kind::date    ? "\tdate\t"
                                                 : "\tnumber\t");
        put(std::string_view(digits, cl::format_number(digits, static_cast<double>(place))));
        put("\t");
        put(c.meaning);
        put("\n");
    }
    for (const auto& [name, meaning] : drawing_point_lines) {
        for (const char* axis : {"_x", "_y", "_z"}) {
            put(name);
            put(axis);
            put("\tAU\tpoint\t0\t");
            put(meaning);
            put(", heliocentric ecliptic coordinate\n");
        }
    }
    for (const std::string_view line : figure_lines) {
        const std::size_t unit_end = line.find('\t', line.find('\t') + 1);
        put(line.substr(0, unit_end));
        put("\tfigure\t0");
        put(line.substr(unit_end));
        put("\n");
    }
    close_text();
    return static_cast<int>(value_count);
}

// Writes into the text buffer the console's ten-line report for the Julian date jd (TT),
// byte for byte (last_report gives that of the date of the last compute). Returns its
// length (bytes).
WASM_EXPORT(report) std::size_t report(double jd) {
    orbital_elements elements;
    mars_elements(elements, jd);
    open_text();
    text_io::write_report(text_stream, elements);
    close_text();
    return text_length;
}

// Fills the values for the Julian date `date` in the time scale `scale` (0 TT, 1 UT), the
// local solar times at the planetocentric east longitude on Mars mars_longitude (degrees,
// or NaN for none): every column of the command line's table, as its row has them (the
// sky's geocentric place, without a site); then the points of perihelion, aphelion and
// the two nodes and the Earth (AU), ecliptic and equinox J2000.0; then Mars's coordinate
// across the line of nodes (AU), the synodic period of the date's elements (days), the
// validity bits and the seasons of the two hemispheres. With `sky` 0, the sky's columns,
// the Earth and its bit of validity are left NaN (and 0), which costs far less: for the
// dates alone, say. The elements evaluated are kept for last_report and orbit.
WASM_EXPORT(compute) void compute(double date, int scale, double mars_longitude, int sky) {
    double jd_tt = NOT_A_NUMBER;
    double jd_ut = NOT_A_NUMBER;
    cl::to_both_scales(date, scale_of(scale), jd_tt, jd_ut);
    orbital_elements& el = last_elements;
    mars_elements(el, jd_tt);
    cl::row_context context;
    context.scale = scale_of(scale);
    context.mars_longitude = mars_longitude;
    const cl::group_set sky_groups =
        cl::group_bit(cl::column_group::sky) | cl::group_bit(cl::column_group::site);
    cl::compute_row(last_row, el, jd_ut, sky != 0 ? cl::all_groups : cl::all_groups & ~sky_groups,
                    &context);
    for (std::size_t i = 0; i < cl::column_count; ++i) values[i] = last_row.value[i];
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

    double* const figures = values + cl::column_count + point_values;
    rectangular_position r;
    heliocentric_rectangular(r, el);
    figures[across_nodes_figure] = across_nodes(r, el.node);
    figures[synodic_period_figure] = 1.0 / (1.0 / EARTH_SIDEREAL_YEAR - 1.0 / sidereal_period(el));
    rectangular_position earth = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const bool earth_outside =
        sky != 0 && !earth_position(earth, last_row.earth_heliocentric, jd_tt);
    store_position(earth_point, earth);
    figures[validity_figure] = validity_of(el) | (earth_outside ? earth_outside_span : 0);
    // The seasons of the Ls shown (the table's cell): 89.9999997 reads 90.000000, summer.
    const cl::column ls_column = cl::column_named("solar_longitude");
    const double ls =
        cl::shown_number(ls_column, last_row.value[static_cast<std::size_t>(ls_column)]);
    figures[season_north_figure] = season_at(ls, true);
    figures[season_south_figure] = season_at(ls, false);
}

// Writes into the text buffer the console's ten-line report for the elements of the last
// compute, byte for byte: the report of its date in TT without another evaluation of the
// theory. Returns its length (bytes).
WASM_EXPORT(last_report) std::size_t last_report() {
    open_text();
    text_io::write_report(text_stream, last_elements);
    close_text();
    return text_length;
}

// Fills points with n points (2 <= n <= the table's most rows, n even) of the orbit of
// the elements of the last compute, at mean anomalies 360 i / n degrees, as x, y, z (AU,
// ecliptic J2000.0); and side_points with every other one of them (i even, n / 2 points)
// seen along the line of nodes, as pairs of the coordinate across the line of nodes and z
// (AU). Returns n, or 0 for a bad n.
WASM_EXPORT(orbit) int orbit(int n) {
    if (n < 2 || n % 2 != 0 || static_cast<std::size_t>(n) > max_rows) return 0;
    for (int i = 0; i < n; ++i) {
        rectangular_position p;
        heliocentric_rectangular(p, at_mean_anomaly(last_elements, 360.0 * i / n));
        points[3 * i] = p.x;
        points[3 * i + 1] = p.y;
        points[3 * i + 2] = p.z;
        if (i % 2 == 0) {
            side_points[i] = across_nodes(p, last_elements.node);
            side_points[i + 1] = p.z;
        }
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

// Returns the number that read_julian_date read, or the Julian date of calendar_to_jd.
WASM_EXPORT(parsed_value) double parsed_value() {
    return parsed_date;
}

namespace {

// Writes the calendar date and time t into the calendar fields.
void store_calendar_fields(const calendar_time& t) {
    calendar_fields[0] = t.year;
    calendar_fields[1] = t.month;
    calendar_fields[2] = t.day;
    calendar_fields[3] = t.hour;
    calendar_fields[4] = t.minute;
    calendar_fields[5] = t.second;
}

}  // namespace

// Finds the Julian date of a calendar date and time in the calendar `calendar` (0 mixed,
// 1 proleptic Gregorian), every field a number as the page read it. Returns 0 with the
// Julian date as the parsed value, or the calendar_fault of the first field that does not
// exist (checked from the year to the second), the parsed value then NaN.
WASM_EXPORT(calendar_to_jd)
int calendar_to_jd(double year, double month, double day, double hour, double minute, double second,
                   int calendar) {
    parsed_date = NOT_A_NUMBER;
    if (year != std::floor(year)) return year_not_whole;
    if (!(std::fabs(year) <= calendar_year_limit)) return year_too_far;
    if (!whole_within(month, 1, 12)) return month_out_of_range;
    const calendar_system system = calendar_of(calendar);
    const int y = static_cast<int>(year);
    const int m = static_cast<int>(month);
    if (!whole_within(day, 1, 31) || !date_exists(y, m, static_cast<int>(day), system)) {
        return left_out_by_reform(y, m, day, system) ? day_of_the_reform : day_out_of_range;
    }
    if (!whole_within(hour, 0, 23)) return hour_out_of_range;
    if (!whole_within(minute, 0, 59)) return minute_out_of_range;
    if (!(second >= 0.0 && second < 60.0)) return second_out_of_range;
    const calendar_time t = {
        y, m, static_cast<int>(day), static_cast<int>(hour), static_cast<int>(minute), second};
    double jd = NOT_A_NUMBER;
    if (!julian_date_checked(jd, t, system)) return day_out_of_range;
    parsed_date = jd;
    return calendar_fine;
}

// Fills the calendar fields with the calendar date and time (to the millisecond) of the
// Julian date jd in the calendar `calendar` (0 mixed, 1 proleptic Gregorian). Returns 1, or
// 0 (fields unchanged) when jd is not finite or beyond the calendar's range.
WASM_EXPORT(calendar_from_jd) int calendar_from_jd(double jd, int calendar) {
    calendar_time t;
    if (!calendar_from_julian_date(t, jd, calendar_of(calendar))) return 0;
    store_calendar_fields(t);
    return 1;
}

// Reads the text buffer's content as a DATE by the command line's reader: a Julian date in
// the console's number grammar, or a calendar date YYYY-MM-DD[Thh:mm[:ss[.fff]]], in the
// calendar `calendar` (0 mixed, 1 proleptic Gregorian) and the time scale `scale` (0 TT,
// 1 UT). Returns 0 with the Julian date as the parsed value, or the code of the fault (a
// line of date_faults, from 0), the parsed value then NaN; the calendar fields get the
// calendar date and time as far as they were read, for the words of a fault.
WASM_EXPORT(read_date) int read_date(int calendar, int scale) {
    parsed_date = NOT_A_NUMBER;
    double jd = NOT_A_NUMBER;
    calendar_time t{};
    const cl::date_fault fault = cl::read_date(std::string_view(text, text_length),
                                               calendar_of(calendar), scale_of(scale), jd, t);
    store_calendar_fields(t);
    if (fault == cl::date_fault::none) parsed_date = jd;
    return static_cast<int>(fault);
}

// Reads the text buffer's content as a step by the command line's reader (a number of
// days, or a number with unit d, h, m or s). Returns 0 with the step in days as the parsed
// value, or the code of the fault (a line of step_faults, from 0), the parsed value then
// NaN.
WASM_EXPORT(read_step) int read_step() {
    parsed_date = NOT_A_NUMBER;
    double days = NOT_A_NUMBER;
    const cl::step_fault fault = cl::read_step(std::string_view(text, text_length), days);
    if (fault == cl::step_fault::none) parsed_date = days;
    return static_cast<int>(fault);
}

namespace {

// The names of the faults of read_date and read_step, by code.
// clang-format off
constexpr std::string_view date_fault_names[] = {
    "none", "empty", "too_long", "not_a_date", "year_too_far", "month_digits", "day_separator",
    "day_digits", "time_separator", "hour_digits", "minute_separator", "minute_digits",
    "second_separator", "second_digits", "fraction_digits", "text_after_second", "hour_range",
    "minute_range", "second_range", "month_range", "reform", "no_such_day", "past_calendar_end",
    "utc_before_1960", "no_leap_second", "utc_day_end", "utc_past_calendar",
};
constexpr std::string_view step_fault_names[] = {
    "none", "not_a_step", "not_positive", "too_large", "too_small",
};
// clang-format on
static_assert(std::size(date_fault_names) ==
              static_cast<std::size_t>(cl::date_fault::utc_past_calendar) + 1);
static_assert(std::size(step_fault_names) ==
              static_cast<std::size_t>(cl::step_fault::too_small) + 1);

// Writes the names, one a line, into the text buffer; returns their number.
int put_names(std::span<const std::string_view> names) {
    open_text();
    for (const std::string_view name : names) {
        put(name);
        put("\n");
    }
    close_text();
    return static_cast<int>(names.size());
}

}  // namespace

// Writes into the text buffer the names of read_date's faults, one a line, by code.
// Returns their number.
WASM_EXPORT(date_faults) int date_faults() {
    return put_names(date_fault_names);
}

// Writes into the text buffer the names of read_step's faults, one a line, by code.
// Returns their number.
WASM_EXPORT(step_faults) int step_faults() {
    return put_names(step_fault_names);
}

// Writes into the text buffer, for each of the first `columns` columns of the columns
// buffer, three lines: its name, its unit and its value at the date of the last compute,
// as the command line's aligned table (--format table) writes them, without the blanks
// that align them (an empty line for a value that is not finite). Returns the number of
// lines, or bad_columns for a bad list.
WASM_EXPORT(cells) int cells(int columns) {
    if (columns < 1 || static_cast<std::size_t>(columns) > cl::column_count) return bad_columns;
    for (int i = 0; i < columns; ++i) {
        if (table_columns[i] >= cl::column_count) return bad_columns;
    }
    cl::table_format format = cl::default_table_format();
    format.format = cl::output_format::table;
    format.columns_used = 1;
    open_text();
    for (int i = 0; i < columns; ++i) {
        format.columns[0] = cl::column(table_columns[i]);
        cl::write_table_start(text_stream, format);
        cl::write_table_row(text_stream, format, last_row);
    }
    close_text();
    return 3 * columns;
}

// Returns the most rows of one table.
WASM_EXPORT(table_rows_limit) std::size_t table_rows_limit() {
    return max_rows;
}

namespace {

// The rows of a table being made: its format, and the number of rows put so far.
struct table_rows {
    const cl::table_format* format;
    std::size_t count;
};

// Puts the row (elements el, values row) of the table_rows at context: its CSV line into
// the text buffer, Mars's position into points.
void put_table_row(void* context, const orbital_elements& el, const cl::row_values& row) {
    auto& rows = *static_cast<table_rows*>(context);
    cl::write_values(text_stream, *rows.format, row);
    rectangular_position p;
    heliocentric_rectangular(p, el);
    points[3 * rows.count] = p.x;
    points[3 * rows.count + 1] = p.y;
    points[3 * rows.count + 2] = p.z;
    ++rows.count;
}

}  // namespace

// Makes the table of the Julian dates from, from + step, ... up to `to` (the command
// line's range; dates in the time scale `scale`, 0 TT or 1 UT; step in days) in the
// first `columns` columns of the columns buffer, with dates written in the calendar (0
// mixed, 1 proleptic Gregorian) and the local solar times at the planetocentric east
// longitude on Mars mars_longitude (degrees, or NaN for none): writes its CSV into the
// text buffer and Mars's position (x, y, z, AU) at each row into points. Returns the
// number of rows, or a table_fault (text_too_long with as much of the CSV as fits).
WASM_EXPORT(table)
int table(double from, double to, double step, int calendar, int scale, int columns,
          double mars_longitude) {
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || !(step > 0.0)) {
        return span_not_finite;
    }
    if (to < from) return span_reversed;
    if (columns < 1 || static_cast<std::size_t>(columns) > cl::column_count) return bad_columns;
    if ((to - from) / step > static_cast<double>(max_rows)) return too_many_rows;
    cl::date_range range = {};
    if (cl::make_range(range, from, to, step) != nullptr) return step_below_resolution;
    if (range.count > max_rows) return too_many_rows;

    cl::table_format format = cl::default_table_format();
    format.format = cl::output_format::csv;
    format.calendar = calendar_of(calendar);
    format.scale = scale_of(scale);
    format.mars_longitude = mars_longitude;
    format.columns_used = static_cast<std::size_t>(columns);
    for (std::size_t i = 0; i < format.columns_used; ++i) {
        if (table_columns[i] >= cl::column_count) return bad_columns;
        format.columns[i] = cl::column(table_columns[i]);
    }
    open_text();
    cl::write_table_start(text_stream, format);
    // The fits of the Earth and its orientation, kept from one group of rows to the next
    // and from one table to the next, as the program's write_rows keeps its own.
    static sky_fit fit{};
    cl::row_request request;
    request.scale = format.scale;
    request.groups = cl::groups_of(format);
    request.mars_longitude = mars_longitude;
    table_rows rows{&format, 0};
    double dates[cl::row_group];
    for (std::uint64_t start = 0; start < range.count; start += cl::row_group) {
        const std::uint64_t n =
            range.count - start < cl::row_group ? range.count - start : cl::row_group;
        for (std::uint64_t i = 0; i < n; ++i) dates[i] = cl::range_date(range, start + i);
        cl::compute_rows(std::span<const double>(dates, n), request, fit, put_table_row, &rows);
    }
    close_text();
    return text_stream.error != 0 ? text_too_long : static_cast<int>(range.count);
}

// Writes into the text buffer one line per kind of event, in the order of their codes, as
// name TAB what its value holds (with its unit) TAB "sky" for the kinds searched only
// within sky_event_limit of J2000, "orbit" for the others. Returns the number of kinds.
WASM_EXPORT(event_kinds) int event_kinds() {
    open_text();
    // A span beyond the sky's limit, within the orbit's, tells the kinds that have it.
    const double beyond = J2000 + 0.5 * (sky_event_limit + orbit_event_limit);
    for (std::size_t k = 0; k < event_kind_count; ++k) {
        const auto kind = static_cast<event_kind>(k);
        put(event_name(kind));
        put("\t");
        put(event_value_meaning(kind));
        put(check_event_span(beyond, beyond, event_bit(kind)) ==
                    event_search_status::sky_outside_span
                ? "\tsky\n"
                : "\torbit\n");
    }
    close_text();
    return static_cast<int>(event_kind_count);
}

// Returns 1 if the events of the sky are searched from from_tt to to_tt (Julian dates, TT):
// the span lies within sky_event_limit of J2000; 0 if not.
WASM_EXPORT(sky_events_searched) int sky_events_searched(double from_tt, double to_tt) {
    return check_event_span(from_tt, to_tt, all_events) == event_search_status::sky_outside_span
               ? 0
               : 1;
}

// Returns the address of the events of the last search: four doubles each, the kind's code
// (a line of event_kinds), the instant as Julian dates in TT and in UT, and the value.
WASM_EXPORT(events_address) double* events_address() {
    return event_values;
}

// Finds the events of the kinds (a set of bits, 1 << code) from from_tt to to_tt (Julian
// dates, TT) and writes them, in time order, at events_address. Returns their number, or
// -1 for a span that is not finite or reversed, -2 for one longer than the search takes,
// -3 for more events than max_events, -4 for events of the sky asked for beyond
// sky_event_limit from J2000, -5 for those of the orbit or the seasons beyond
// orbit_event_limit.
WASM_EXPORT(events) int events(double from_tt, double to_tt, unsigned kinds) {
    event_search_status status = event_search_status::done;
    const std::size_t n = find_events(found_events, from_tt, to_tt, kinds & all_events, status);
    if (status == event_search_status::bad_span) return -1;
    if (status == event_search_status::too_long) return -2;
    if (status == event_search_status::sky_outside_span) return -4;
    if (status == event_search_status::orbit_outside_span) return -5;
    if (n > max_events) return -3;
    for (std::size_t i = 0; i < n; ++i) {
        const mars_event& e = found_events[i];
        event_values[4 * i] = static_cast<double>(e.kind);
        event_values[4 * i + 1] = e.jd_tt;
        event_values[4 * i + 2] = ut_from_tt(e.jd_tt);
        event_values[4 * i + 3] = e.value;
    }
    return static_cast<int>(n);
}
