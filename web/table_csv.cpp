// CSV rows of the elements in the command line's default columns.
#include "table_csv.hpp"

#include <charconv>
#include <cmath>

#include "mars_orbit/orbit_quantities.hpp"

namespace mars_orbit::web {

namespace {

// Fraction of a step by which the last date may pass the end of the span, so that a span
// that is a whole number of steps keeps its last row despite rounding.
constexpr double STEP_ROUNDING = 1e-9;

// Appends value with the fewest digits that read back as the same double, or nothing if it
// is not finite.
void put_number(console::output_stream& out, double value) {
    if (!std::isfinite(value)) return;
    char digits[32];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    console::put_text(out, digits, static_cast<std::size_t>(r.ptr - digits));
}

// Appends the non-negative number n with at least `width` digits, zeros in front.
void put_padded(console::output_stream& out, long long n, int width) {
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length < width) digits[length++] = '0';
    char text[24];
    for (int i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
    console::put_text(out, text, static_cast<std::size_t>(length));
}

// Appends the calendar date of the Julian date jd as YYYY-MM-DDThh:mm:ss.sss (at least four
// year digits, '-' before a negative year), or nothing if it has none.
void put_date(console::output_stream& out, double jd, calendar_system calendar) {
    calendar_time t;
    if (!calendar_from_julian_date(t, jd, calendar)) return;
    if (t.year < 0) console::put_literal(out, "-");
    put_padded(out, t.year < 0 ? -static_cast<long long>(t.year) : t.year, 4);
    console::put_literal(out, "-");
    put_padded(out, t.month, 2);
    console::put_literal(out, "-");
    put_padded(out, t.day, 2);
    console::put_literal(out, "T");
    put_padded(out, t.hour, 2);
    console::put_literal(out, ":");
    put_padded(out, t.minute, 2);
    console::put_literal(out, ":");
    const auto milliseconds = static_cast<long long>(std::lround(t.second * 1000.0));
    put_padded(out, milliseconds / 1000, 2);
    console::put_literal(out, ".");
    put_padded(out, milliseconds % 1000, 3);
}

}  // namespace

long table_row_count(double start, double end, double step) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step)) return -1;
    if (!(step > 0.0) || end < start) return -1;
    const double last = end + STEP_ROUNDING * step;
    long rows = 0;
    while (rows <= static_cast<long>(max_table_rows) &&
           start + static_cast<double>(rows) * step <= last) {
        ++rows;
    }
    return rows;
}

void write_csv_header(console::output_stream& out) {
    console::put_literal(out,
                         "jd_tt,date_tt,inclination,node,longitude_of_perihelion,arg_perihelion,"
                         "semimajor_axis,daily_motion,eccentricity,mean_anomaly,mean_longitude\n");
}

void write_csv_row(console::output_stream& out, const orbital_elements& el,
                   calendar_system calendar) {
    put_number(out, el.epoch);
    console::put_literal(out, ",");
    put_date(out, el.epoch, calendar);
    const double fields[] = {el.inclination,    el.node,           longitude_of_perihelion(el),
                             el.arg_perihelion, el.semimajor_axis, el.daily_motion,
                             el.eccentricity,   el.mean_anomaly,   el.mean_longitude};
    for (const double value : fields) {
        console::put_literal(out, ",");
        put_number(out, value);
    }
    console::put_literal(out, "\n");
}

}  // namespace mars_orbit::web
