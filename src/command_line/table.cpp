// The rows of a table: the values of every column for one date, and their text in CSV,
// JSON Lines or the console's report block.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <version>

#include "command_line.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/time_scales.hpp"
#include "report.hpp"

namespace mars_orbit::command_line {

table_format default_table_format() noexcept {
    table_format table;
    for (const column c : default_columns) table.columns[table.columns_used++] = c;
    return table;
}

void to_both_scales(double date, time_scale scale, double& jd_tt, double& jd_ut) noexcept {
    if (scale == time_scale::ut) {
        jd_ut = date;
        jd_tt = tt_from_ut(date);
    } else {
        jd_tt = date;
        jd_ut = ut_from_tt(date);
    }
}

group_set groups_of(const table_format& table) noexcept {
    group_set groups = 0;
    if (table.format == output_format::text) return groups;
    for (std::size_t i = 0; i < table.columns_used; ++i)
        groups |= group_bit(info(table.columns[i]).group);
    return groups;
}

namespace {

// Fills the members of row that the group g gives, from its elements and date.
void fill_group(row_inputs& row, column_group g) noexcept {
    switch (g) {
        case column_group::elements:
            break;
        case column_group::universal_time:
            row.delta_t = delta_t(row.jd_ut);
            break;
        case column_group::kepler:
            row.eccentric_anomaly = eccentric_anomaly(row.el.mean_anomaly, row.el.eccentricity);
            row.true_anomaly = true_anomaly(row.eccentric_anomaly, row.el.eccentricity);
            heliocentric_rectangular(row.xyz, row.el);
            heliocentric_spherical(row.lbr, row.xyz);
            break;
        case column_group::mars_time:
            mars_time_from_elements(row.mars, row.el, row.mars_longitude);
            break;
        case column_group::mars_local:
            break;  // in row.mars, which mars_time fills
    }
}

}  // namespace

void compute_row(row_values& out, const orbital_elements& el, double jd_ut, group_set groups,
                 double mars_longitude) noexcept {
    row_inputs row{};
    row.el = el;
    row.jd_ut = jd_ut;
    row.mars_longitude = mars_longitude;
    groups |= group_bit(column_group::elements);
    if ((groups & group_bit(column_group::mars_local)) != 0) {
        groups |= group_bit(column_group::mars_time);
    }
    for (std::size_t g = 0; g < column_group_count; ++g) {
        if ((groups & (group_set{1} << g)) != 0) fill_group(row, column_group(g));
    }
    for (std::size_t i = 0; i < column_count; ++i) {
        const column_info& c = column_table[i];
        out.value[i] = (groups & group_bit(c.group)) != 0
                           ? c.value(row)
                           : std::numeric_limits<double>::quiet_NaN();
    }
}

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

}  // namespace

std::size_t format_date(char* text, double jd, calendar_system calendar) noexcept {
    calendar_time t{};
    if (!calendar_from_julian_date(t, jd, calendar)) return 0;
    // The second is a whole number of milliseconds, below 60.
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

// ---------------------------------------------------------------------------------------
// Rows.

namespace {

// Appends the value of the column c of row: its text, or nothing (and returns false) if
// it has none. Dates in quotes when quote_dates (JSON).
bool put_value(output_stream& out, column c, const row_values& row, calendar_system calendar,
               bool quote_dates) {
    const double value = row.value[static_cast<std::size_t>(c)];
    if (!std::isfinite(value)) return false;
    if (info(c).kind == column_kind::date) {
        char date[date_capacity];
        const std::size_t n = format_date(date, value, calendar);
        if (n == 0) return false;
        if (quote_dates) text_io::put_literal(out, "\"");
        text_io::put_text(out, date, n);
        if (quote_dates) text_io::put_literal(out, "\"");
        return true;
    }
    char number[number_capacity];
    text_io::put_text(out, number, format_number(number, value));
    return true;
}

}  // namespace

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

void write_row(output_stream& out, const table_format& table, const orbital_elements& el,
               double jd_ut) {
    if (table.format == output_format::text) {
        text_io::write_report(out, el);
        return;
    }
    row_values row;
    compute_row(row, el, jd_ut, groups_of(table), table.mars_longitude);
    if (table.format == output_format::csv) {
        write_csv_row(out, table, row);
    } else {
        write_json_row(out, table, row);
    }
}

void write_table_start(output_stream& out, const table_format& table) {
    if (table.format == output_format::csv) write_csv_header(out, table);
}

void write_rows(output_stream& out, const table_format& table, std::span<const double> dates) {
    double jd_tt[row_group];
    double jd_ut[row_group];
    orbital_elements elements[row_group];
    // UT from TT takes several evaluations of delta T: only for the columns that show it.
    const bool ut_needed = table.scale == time_scale::ut ||
                           (groups_of(table) & group_bit(column_group::universal_time)) != 0;
    for (std::size_t start = 0; start < dates.size() && out.error == 0; start += row_group) {
        const std::size_t n = std::min(row_group, dates.size() - start);
        for (std::size_t i = 0; i < n; ++i) {
            if (ut_needed) {
                to_both_scales(dates[start + i], table.scale, jd_tt[i], jd_ut[i]);
            } else {
                jd_tt[i] = dates[start + i];
                jd_ut[i] = std::numeric_limits<double>::quiet_NaN();
            }
        }
        mars_elements_many(std::span(elements, n), std::span<const double>(jd_tt, n));
        for (std::size_t i = 0; i < n; ++i) write_row(out, table, elements[i], jd_ut[i]);
    }
}

}  // namespace mars_orbit::command_line
