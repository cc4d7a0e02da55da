// The listing of events: the events of the library's search, each written as a row of the
// table at its instant (csv, json, table) or as a line for people (text).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "command_line.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::command_line {

namespace {

// Where the rows of the events go, and how.
struct listing {
    output_stream* out;
    const command_line_options* options;
    group_set groups;
    row_notes* notes;  // what the rows' sky met, or none
};

// Width of the event's name in a line of text: the longest, northern_summer_solstice.
constexpr std::size_t NAME_WIDTH = 24;

// Appends the line of text of the event whose row is row: its date in the scale, its
// name, its value and what the value is.
void write_event_line(output_stream& out, const table_format& table, const mars_event& e,
                      const row_values& row) {
    char date[cell_capacity];
    std::size_t n = format_cell(date, table.columns[1], row, table.calendar);
    if (n == 0) n = static_cast<std::size_t>(std::snprintf(date, sizeof date, "JD %.6f", e.jd_tt));
    text_io::put_text(out, date, n);
    text_io::put_literal(out, "  ");
    const std::string_view name = event_name(e.kind);
    text_io::put_text(out, name.data(), name.size());
    for (std::size_t i = name.size(); i < NAME_WIDTH + 2; ++i) text_io::put_literal(out, " ");
    const std::string_view meaning = event_value_meaning(e.kind);
    if (std::isnan(e.value)) {
        // The one value that can be missing: the Mars Year of an equinox beyond the years
        // counted.
        text_io::put_literal(out, "none  ");
        text_io::put_text(out, meaning.data(), meaning.size());
        char why[96];
        const int n_why =
            std::snprintf(why, sizeof why, ": the Mars Years are counted from %d to %d only\n",
                          mars_year_first, mars_year_last);
        if (n_why > 0) text_io::put_text(out, why, static_cast<std::size_t>(n_why));
        return;
    }
    char value[fixed_capacity];
    const std::size_t written =
        format_fixed(value, e.value, event_value_layout(e.kind), fixed_capacity);
    text_io::put_text(out, value, written);
    text_io::put_literal(out, "  ");
    text_io::put_text(out, meaning.data(), meaning.size());
    if (e.kind == event_kind::solar_longitude) {
        // The angle passed, as the column solar_longitude shows it.
        const double ls = solar_longitude(e.jd_tt);
        char angle[fixed_capacity];
        const std::size_t n_angle = format_fixed(angle, ls, {6, 360}, fixed_capacity);
        text_io::put_literal(out, ", Ls ");
        text_io::put_text(out, angle, n_angle);
    }
    text_io::put_literal(out, "\n");
}

// Writes the event to the listing at context; returns false once its output has failed.
bool write_event(void* context, const mars_event& e) {
    const listing& l = *static_cast<const listing*>(context);
    const table_format& table = l.options->table;
    orbital_elements el;
    mars_elements(el, e.jd_tt);
    row_context row_of{};
    row_of.scale = table.scale;
    row_of.site = table.has_site ? &table.site : nullptr;
    row_of.dut1 = table.dut1;
    row_of.mars_longitude = table.mars_longitude;
    row_of.on_mars = table.has_mars_site ? &table.on_mars : nullptr;
    row_of.sol_epoch = table.sol_epoch;
    row_of.event = static_cast<double>(static_cast<unsigned>(e.kind));
    row_of.event_value = e.value;
    row_of.notes = l.notes;
    if (table.scale == time_scale::utc) utc_from_tt(e.jd_tt, row_of.jd_utc);
    const double jd_ut = ut_from_tt(e.jd_tt);
    if (table.format == output_format::text) {
        warn_if_past_expiry(table, e.jd_tt);
        row_values row;
        compute_row(row, el, jd_ut, l.groups, &row_of);
        write_event_line(*l.out, table, e, row);
    } else {
        write_row(*l.out, table, el, jd_ut, &row_of);
    }
    return l.out->error == 0;
}

}  // namespace

event_search_status write_events(output_stream& out, const command_line_options& options,
                                 row_notes* notes) {
    // Text shows the date in the scale, whatever the table's format would compute.
    listing l{&out, &options, groups_of_columns(options.table), notes};
    write_table_start(out, options.table);
    event_options search;
    if (!options.solar_longitudes.empty()) search.solar_longitudes = options.solar_longitudes;
    if (options.table.has_mars_site) search.site = &options.table.on_mars;
    search.conjunction_elongation = options.conjunction_elongation;
    if (options.table.has_site) {
        return find_site_events(options.events_from, options.events_to, options.events,
                                options.table.site, options.table.dut1, options.table.scale, search,
                                write_event, &l);
    }
    return find_events(options.events_from, options.events_to, options.events, search, write_event,
                       &l);
}

}  // namespace mars_orbit::command_line
