// The rows of a table over a span of dates, as CSV in the command line's default columns:
// jd_tt, date_tt, inclination, node, longitude_of_perihelion, arg_perihelion,
// semimajor_axis, daily_motion, eccentricity, mean_anomaly, mean_longitude.
#pragma once

#include <cstddef>

#include "console.hpp"
#include "mars_orbit/calendar.hpp"
#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::web {

// Most rows of one table on the page, and room enough for their CSV text (bytes).
inline constexpr std::size_t max_table_rows = 20000;
inline constexpr std::size_t table_text_capacity = 400 * (max_table_rows + 1);

// Returns the number of rows of the span: dates start + i step (days) for i = 0, 1, ...
// while the date does not pass end, allowing 1e-9 of a step for rounding; or -1 if end is
// before start, step is not positive or a value is not finite. Counts no further than
// max_table_rows + 1.
long table_row_count(double start, double end, double step);

// Appends the header line: the column names, comma-separated.
void write_csv_header(console::output_stream& out);

// Appends the row of the elements el: numbers with the fewest digits that read back as
// the same double, a value that is not finite as an empty field, the date in calendar.
void write_csv_row(console::output_stream& out, const orbital_elements& el,
                   calendar_system calendar);

}  // namespace mars_orbit::web
