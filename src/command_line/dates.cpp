// DATE and STEP arguments, and the dates of a range.
//
//   date     = julian | calendar
//   julian   = the console's number grammar, the whole text
//   calendar = [sign] digits "-" dd "-" dd ["T" dd ":" dd [":" dd ["." digits]]]
//
// The year is astronomical (0 is 1 BC) with at least one digit; every other field has
// exactly two digits. A text is a calendar date as soon as its year digits are followed
// by '-' and a digit; from there on every fault is a fault of the calendar date.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "command_line.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"
#include "number_grammar.hpp"

namespace mars_orbit::command_line {

namespace {

bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Reads exactly two digits at text[at ..]; returns false if there are not two.
bool two_digits(std::string_view text, std::size_t at, int& value) {
    if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

// Returns the length of the leading [sign] digits of text whose digits are followed by
// "-" and a digit (the start of a calendar date), or 0 if text does not start so.
std::size_t calendar_year_length(std::string_view text) {
    std::size_t p = 0;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    const std::size_t digits = p;
    while (p < text.size() && is_digit(text[p])) ++p;
    if (p == digits || p + 1 >= text.size() || text[p] != '-' || !is_digit(text[p + 1])) {
        return 0;
    }
    return p;
}

// The last year of UTC: ERFA's calendar, which its conversions of UTC use, ends in it,
// at the Julian date 999999999.5.
constexpr int LAST_YEAR_OF_UTC = 2733194;

// Gives the Julian date in UTC of the calendar time t (UTC), with a leap second where the
// day has one. Returns date_fault::none, or the fault it has none for: utc_day_end for a
// time that a step of UTC takes out of the day's last minute or does not add to it.
date_fault utc_date(const calendar_time& t, double& jd) {
    double found = 0.0;
    switch (utc_julian_date(t, found)) {
        case utc_status::ok: {
            double jd_tt = 0.0;
            if (tt_from_utc(found, jd_tt) != utc_status::ok) return date_fault::utc_past_calendar;
            jd = found;
            return date_fault::none;
        }
        case utc_status::before_1960:
            return date_fault::utc_before_1960;
        case utc_status::no_such_time:
            break;
    }
    double length = 0.0;
    if (!date_exists(t.year, t.month, t.day, calendar_system::gregorian)) {
        return date_fault::no_such_day;
    }
    if (utc_day_length(t.year, t.month, t.day, length) != utc_status::ok) {
        return t.year >= LAST_YEAR_OF_UTC ? date_fault::utc_past_calendar : date_fault::no_such_day;
    }
    if (t.hour == 23 && t.minute == 59 && length != 86400.0) return date_fault::utc_day_end;
    return t.second >= 60.0 ? date_fault::no_leap_second : date_fault::no_such_day;
}

// Reads the calendar date text, whose year takes its first year_length characters, as a
// date in the scale; t gets the fields as far as they are read.
date_fault read_calendar_date(std::string_view text, std::size_t year_length,
                              calendar_system calendar, time_scale scale, double& jd,
                              calendar_time& t) {
    t = calendar_time{0, 0, 0, 0, 0, 0.0};
    // The year: its digits saturate far beyond the calendar's range.
    const bool negative = text[0] == '-';
    long long year = 0;
    for (std::size_t i = text[0] == '+' || negative ? 1 : 0; i < year_length; ++i) {
        year = year * 10 + (text[i] - '0');
        if (year > calendar_year_limit) year = static_cast<long long>(calendar_year_limit) + 1;
    }
    if (year > calendar_year_limit) return date_fault::year_too_far;
    t.year = static_cast<int>(negative ? -year : year);

    std::size_t p = year_length + 1;  // after the '-' that follows the year
    if (!two_digits(text, p, t.month) || (p + 2 < text.size() && is_digit(text[p + 2]))) {
        return date_fault::month_digits;
    }
    p += 2;
    if (p == text.size() || text[p] != '-') return date_fault::day_separator;
    ++p;
    if (!two_digits(text, p, t.day) || (p + 2 < text.size() && is_digit(text[p + 2]))) {
        return date_fault::day_digits;
    }
    p += 2;
    int whole_second = 0;
    if (p < text.size()) {
        if (text[p] != 'T') return date_fault::time_separator;
        ++p;
        if (!two_digits(text, p, t.hour)) return date_fault::hour_digits;
        p += 2;
        if (p == text.size() || text[p] != ':') return date_fault::minute_separator;
        ++p;
        if (!two_digits(text, p, t.minute)) return date_fault::minute_digits;
        p += 2;
        if (p < text.size()) {
            if (text[p] != ':') return date_fault::second_separator;
            ++p;
            if (!two_digits(text, p, whole_second)) return date_fault::second_digits;
            const std::size_t second_start = p;
            p += 2;
            if (p < text.size()) {
                if (text[p] != '.') return date_fault::text_after_second;
                ++p;
                const std::size_t fraction = p;
                while (p < text.size() && is_digit(text[p])) ++p;
                if (p == fraction) return date_fault::fraction_digits;
                if (p < text.size()) return date_fault::text_after_second;
            }
            // Digits with maybe a fraction: the number grammar takes them whole.
            text_io::scan_date(text.data() + second_start, p - second_start, t.second);
        }
        if (t.hour > 23) return date_fault::hour_range;
        if (t.minute > 59) return date_fault::minute_range;
        // Below 60 as written whatever its decimals, which the whole second tells; a leap
        // second is the 61st second of a minute, in UTC alone.
        if (whole_second > 60 || (whole_second == 60 && scale != time_scale::utc)) {
            return date_fault::second_range;
        }
        // A second below 60 as written that rounds to 60 (59.99999999999999999) stays in
        // its minute in UTC, where 60 would be a leap second: the largest double below 60
        // is the same instant to far better than a Julian date holds.
        if (scale == time_scale::utc && whole_second < 60 && !(t.second < 60.0)) {
            t.second = std::nextafter(60.0, 0.0);
        }
    }
    if (t.month < 1 || t.month > 12) return date_fault::month_range;
    if (scale == time_scale::utc) return utc_date(t, jd);
    // The time is valid now; the second, rounded to a double, may be 60
    // (59.99999999999999999), which julian_date carries into the next minute.
    if (!date_exists(t.year, t.month, t.day, calendar)) {
        return left_out_by_reform(t.year, t.month, t.day, calendar) ? date_fault::reform
                                                                    : date_fault::no_such_day;
    }
    const double instant = julian_date(t, calendar);
    // At the end of the calendar the instant, rounded to a double, may fall past it, where
    // no date column could write it back.
    calendar_time back{};
    if (!calendar_from_julian_date(back, instant, calendar)) return date_fault::past_calendar_end;
    jd = instant;
    return date_fault::none;
}

}  // namespace

date_fault read_date(std::string_view text, calendar_system calendar, time_scale scale, double& jd,
                     calendar_time& fields) noexcept {
    fields = calendar_time{0, 0, 0, 0, 0, 0.0};
    if (text.empty()) return date_fault::empty;
    if (text.size() > date_length_limit) return date_fault::too_long;
    const std::size_t year_length = calendar_year_length(text);
    if (year_length != 0) {
        return read_calendar_date(text, year_length, calendar, scale, jd, fields);
    }
    // The console's parser skips white space; a DATE has none.
    if (text[0] == ' ' || text[0] == '\t') return date_fault::not_a_date;
    double value = 0.0;
    if (text_io::scan_date(text.data(), text.size(), value) != text.size()) {
        return date_fault::not_a_date;
    }
    if (scale == time_scale::utc) {
        double jd_tt = 0.0;
        // NaN and infinities pass, as in the other scales: their rows are empty.
        const utc_status status = std::isfinite(value) ? tt_from_utc(value, jd_tt) : utc_status::ok;
        if (status == utc_status::before_1960) return date_fault::utc_before_1960;
        if (status != utc_status::ok) return date_fault::utc_past_calendar;
    }
    jd = value;
    return date_fault::none;
}

const char* date_fault_reason(date_fault fault, calendar_system calendar,
                              time_scale scale) noexcept {
    static_assert(date_length_limit == 1024, "the reason for too_long names the limit");
    switch (fault) {
        case date_fault::none:
            return nullptr;
        case date_fault::empty:
            return "the DATE is empty";
        case date_fault::too_long:
            return "the DATE is longer than 1024 characters";
        case date_fault::not_a_date:
            return "expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]";
        case date_fault::year_too_far:
            return "the year is beyond +-1000000000";
        case date_fault::month_digits:
            return "the month must have two digits";
        case date_fault::day_separator:
            return "expected '-' and the day after the month";
        case date_fault::day_digits:
            return "the day must have two digits";
        case date_fault::time_separator:
            return "expected 'T' and the time after the day";
        case date_fault::hour_digits:
            return "the hour must have two digits";
        case date_fault::minute_separator:
            return "expected ':' and the minute after the hour";
        case date_fault::minute_digits:
            return "the minute must have two digits";
        case date_fault::second_separator:
            return "expected ':' and the second after the minute";
        case date_fault::second_digits:
            return "the second must have two digits";
        case date_fault::fraction_digits:
            return "expected digits after the decimal point";
        case date_fault::text_after_second:
            return "unexpected text after the second";
        case date_fault::hour_range:
            return "the hour must be 00 to 23";
        case date_fault::minute_range:
            return "the minute must be 00 to 59";
        case date_fault::second_range:
            return scale == time_scale::utc ? "the second must be below 61"
                                            : "the second must be below 60 (a leap second, "
                                              "23:59:60, only with --scale utc)";
        case date_fault::month_range:
            return "the month must be 01 to 12";
        case date_fault::reform:
            return "1582-10-05 to 1582-10-14 do not exist in the mixed calendar (the "
                   "Gregorian reform); --calendar gregorian has them";
        case date_fault::no_such_day:
            return scale != time_scale::utc && calendar == calendar_system::mixed
                       ? "no such day in the mixed calendar"
                       : "no such day in the Gregorian calendar";
        case date_fault::past_calendar_end:
            return "the instant lies past the end of the calendar's last year, 1000000000";
        case date_fault::utc_before_1960:
            return "UTC starts in 1960: use --scale ut for earlier dates (UT by delta T)";
        case date_fault::no_leap_second:
            return "the second must be below 60 (60 only in the last minute of a day that ends "
                   "with a leap second)";
        case date_fault::utc_day_end:
            return "no such instant in UTC: the day ends before or after 24:00 by its step of "
                   "UTC";
        case date_fault::utc_past_calendar:
            return "no such instant in UTC: ERFA's calendar of UTC ends at the Julian date "
                   "999999999.5 (the year 2733194)";
    }
    return "expected a Julian date or YYYY-MM-DD[Thh:mm[:ss[.fff]]]";
}

const char* utc_day_end_reason(const calendar_time& t) noexcept {
    double length = 0.0;
    if (utc_day_length(t.year, t.month, t.day, length) != utc_status::ok || length == 86400.0) {
        return date_fault_reason(date_fault::utc_day_end, calendar_system::gregorian,
                                 time_scale::utc);
    }
    // The step's seconds and the day's end, in the fewest decimals that give them (the
    // steps are given to 0.1 microsecond).
    const double step = length - 86400.0;
    char size[32];
    char end[32];
    std::snprintf(size, sizeof size, "%.9g", std::fabs(step));
    std::snprintf(end, sizeof end, "%.9g", 60.0 + step);
    static thread_local char reason[512];
    if (step < 0.0) {
        std::snprintf(reason, sizeof reason,
                      "no such instant in UTC: %04d-%02d-%02d ends at 23:59:%s, where UTC skips "
                      "%s s ahead to the next midnight (TAI - UTC falls by %s s)",
                      t.year, t.month, t.day, end, size, size);
    } else {
        std::snprintf(reason, sizeof reason,
                      "no such instant in UTC: %04d-%02d-%02d ends at 23:59:%s (its last minute "
                      "has %s s more, as TAI - UTC grows by %s s), so the second must be below %s",
                      t.year, t.month, t.day, end, size, size, end);
    }
    return reason;
}

const char* parse_date_argument(std::string_view text, calendar_system calendar,
                                double& jd) noexcept {
    calendar_time fields{};
    return date_fault_reason(read_date(text, calendar, time_scale::tt, jd, fields), calendar,
                             time_scale::tt);
}

const char* parse_date_in_scale(std::string_view text, calendar_system calendar, time_scale scale,
                                double now_jd_utc, double& jd) noexcept {
    if (text != "now") {
        calendar_time fields{};
        const date_fault fault = read_date(text, calendar, scale, jd, fields);
        if (fault == date_fault::utc_day_end) return utc_day_end_reason(fields);
        return date_fault_reason(fault, calendar, scale);
    }
    double jd_tt = 0.0;
    if (std::isnan(now_jd_utc) || tt_from_utc(now_jd_utc, jd_tt) != utc_status::ok) {
        return "the system clock gives no time for 'now'";
    }
    // The clock is UTC, and UT1 is UTC to 0.9 s: in UT the clock is taken as it reads.
    jd = scale == time_scale::tt ? jd_tt : now_jd_utc;
    return nullptr;
}

const char* parse_site(std::string_view text, sky_site& site) noexcept {
    constexpr const char* BAD_SITE =
        "expected LAT,LON or LAT,LON,HEIGHT (degrees north, degrees east, metres)";
    double values[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string_view field = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Blanks after a comma, as map applications copy a place; none before the first.
        while (start != 0 && !field.empty() && (field[0] == ' ' || field[0] == '\t')) {
            field.remove_prefix(1);
        }
        if (count == 3 || field.empty() || field[0] == ' ' || field[0] == '\t') return BAD_SITE;
        if (text_io::scan_date(field.data(), field.size(), values[count]) != field.size()) {
            return BAD_SITE;
        }
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count < 2) return BAD_SITE;
    const sky_site read{values[0], values[1], values[2]};
    if (!(read.latitude >= -90.0 && read.latitude <= 90.0)) {
        return "the latitude must be within -90 to 90 degrees";
    }
    if (!(read.longitude >= -360.0 && read.longitude <= 360.0)) {
        return "the longitude must be within -360 to 360 degrees";
    }
    if (!(read.height >= -12000.0 && read.height <= 100000.0)) {
        return "the height must be within -12000 to 100000 metres";
    }
    site = read;
    return nullptr;
}

namespace {

// Whether the digits of the number text (before an exponent) are all zeros.
bool all_zero(std::string_view number) {
    for (const char ch : number) {
        if (ch == 'e' || ch == 'E') break;
        if (ch >= '1' && ch <= '9') return false;
    }
    return true;
}

}  // namespace

bool read_mars_longitude(std::string_view text, double& longitude) noexcept {
    double sign = 1.0;
    if (!text.empty() && (text.back() == 'E' || text.back() == 'W')) {
        sign = text.back() == 'W' ? -1.0 : 1.0;
        text.remove_suffix(1);
    }
    double number = 0.0;
    if (text.empty() || text[0] == ' ' || text[0] == '\t' ||
        text_io::scan_date(text.data(), text.size(), number) != text.size() ||
        !(number >= -360.0 && number <= 360.0)) {
        return false;
    }
    longitude = sign * number;
    return true;
}

step_fault read_step(std::string_view text, double& days) noexcept {
    if (text.empty() || text[0] == ' ' || text[0] == '\t') return step_fault::not_a_step;
    double value = 0.0;
    const std::size_t n = text_io::scan_date(text.data(), text.size(), value);
    if (n == 0) return step_fault::not_a_step;
    double per_day = 1.0;
    // A number of sols is that many mean solar days of Mars.
    const bool sols = text.substr(n) == "sol" || text.substr(n) == "sols";
    if (!sols && n + 1 == text.size()) {
        switch (text[n]) {
            case 'd':
                break;
            case 'h':
                per_day = 24.0;
                break;
            case 'm':
                per_day = 1440.0;
                break;
            case 's':
                per_day = 86400.0;
                break;
            default:
                return step_fault::not_a_step;
        }
    } else if (!sols && n != text.size()) {
        return step_fault::not_a_step;
    }
    const bool negative = text[0] == '-';
    if (negative || (value == 0.0 && all_zero(text.substr(0, n)))) return step_fault::not_positive;
    // A positive number beyond the range of a double became an infinity or zero.
    if (std::isinf(value)) return step_fault::too_large;
    const double step = sols ? value * mars_sol_days : value / per_day;
    if (!(step > 0.0)) return step_fault::too_small;
    days = step;
    return step_fault::none;
}

const char* parse_step(std::string_view text, double& days) noexcept {
    switch (read_step(text, days)) {
        case step_fault::none:
            return nullptr;
        case step_fault::not_a_step:
            break;
        case step_fault::not_positive:
            return "the step must be a positive number";
        case step_fault::too_large:
            return "the step is too large to be a number of days";
        case step_fault::too_small:
            return "the step is too small to be a number of days";
    }
    return "expected a positive number of days, or a number with unit d, h, m, s or sol";
}

double range_tolerance(double from, double to, double step) noexcept {
    // The ends and the step are each rounded to a double (the step once more when a unit
    // converts it to days), and so is every row date: together a few units in the last
    // place of the larger end. Never more than half a step, so that no row that is
    // clearly beyond `to` is let in.
    const double magnitude = std::fmax(std::fabs(from), std::fabs(to));
    return 1e-9 * step + std::fmin(4.0 * DBL_EPSILON * magnitude, 0.5 * step);
}

namespace {

// The reason for a range in which two rows would be the same date.
constexpr const char* REPEAT =
    "the step is too fine for the resolution of a double at these dates: rows would repeat";

// Returns whether two neighbouring rows among rows[begin .. end-1] of the range repeat,
// where the doubles of those rows are `spacing` apart and the step is at most twice that.
// Each row is the nearest double to its exact date, first + i * step, which grows by the
// step from row to row. A step above the spacing carries each date past the rounding cell
// of the one before; below it, each row is the one before or the next double, so all are
// distinct if and only if the last is end - 1 - begin doubles past the first; at the
// spacing exactly, every date is the same distance off the doubles, so all round the same
// way, unless halfway, where ties to even round them alternately down and up, and then
// neighbours meet.
bool segment_repeats(const date_range& range, std::uint64_t begin, std::uint64_t end,
                     double spacing) {
    if (end - begin < 2 || range.step > spacing) return false;
    const double first_row = range_date(range, begin);
    const double last_row = range_date(range, end - 1);
    if (range.step < spacing) {
        // Both rows are in one binade: their difference is exact, and so is the product
        // (or infinite, for rows that could never be that far apart).
        return std::fabs(last_row - first_row) != static_cast<double>(end - 1 - begin) * spacing;
    }
    // (Twice the remainder, not half the spacing, which is no double at the smallest.)
    if (2.0 * std::fabs(std::fmod(range.first, spacing)) != spacing) return false;
    return end - begin > 2 || first_row == last_row;
}

}  // namespace

bool rows_repeat(const date_range& range) noexcept {
    if (range.count < 2) return false;
    const double widest =
        std::fmax(std::fabs(range.first), std::fabs(range_date(range, range.count - 1)));
    // Below twice the smallest normal double, the doubles are evenly spaced by the smallest
    // one, which every step and date is a whole number of: every row is exact.
    if (widest < 2.0 * DBL_MIN) return false;
    // The spacing of the doubles at the widest date is the largest at any row: a step above
    // it moves every row.
    const int binade = std::ilogb(widest);
    const double spacing = std::ldexp(1.0, binade - (DBL_MANT_DIG - 1));
    if (range.step > spacing) return false;
    // At most 1e12 steps of at most that spacing span less than 2.3e-4 of the widest date:
    // the rows lie on one side of zero, in the binade of the widest date and maybe the one
    // below, spaced half as far. The rows on either side of the power of two between them
    // are the rows up to and from the first one across it (the dates are monotonic).
    const double power = std::ldexp(1.0, binade);
    const bool first_above = std::fabs(range.first) >= power;
    std::uint64_t same_side = 0;         // a row on the first row's side
    std::uint64_t across = range.count;  // the first row across, or count
    while (across - same_side > 1) {
        const std::uint64_t middle = same_side + (across - same_side) / 2;
        if ((std::fabs(range_date(range, middle)) >= power) == first_above) {
            same_side = middle;
        } else {
            across = middle;
        }
    }
    const double first_spacing = first_above ? spacing : 0.5 * spacing;
    const double second_spacing = first_above ? 0.5 * spacing : spacing;
    return segment_repeats(range, 0, across, first_spacing) ||
           segment_repeats(range, across, range.count, second_spacing);
}

const char* make_range(date_range& out, double from, double to, double step) noexcept {
    if (!std::isfinite(from) || !std::isfinite(to)) return "the ends of the range must be finite";
    if (to < from) return "--to is before --from";
    if (!(step > 0.0) || !std::isfinite(step)) return "the step must be positive";
    constexpr const char* TOO_MANY = "the range has more than 1e12 rows";
    const double tolerance = range_tolerance(from, to, step);
    // The index of the last row, to within a row or two: the quotient is rounded too. A
    // span beyond the largest double (-1e308 to 1e308) is taken in halves.
    const double span = to - from;
    const double quotient =
        (std::isfinite(span) ? span / step : 2.0 * ((0.5 * to - 0.5 * from) / step)) +
        tolerance / step;
    if (!(quotient < max_range_rows)) return TOO_MANY;
    auto last = static_cast<std::uint64_t>(quotient);
    const date_range range{from, step, 0};
    // The last row is the last whose date, as computed, is within the tolerance of `to`.
    // Rows past it are found among those up to the quotient (the dates are monotonic, and
    // the first row is one); a row past the quotient counts only if the date moves, since
    // where the doubles are coarse its rounding may hold it at the date before.
    if (range_date(range, last) - to > tolerance) {
        std::uint64_t within = 0;
        while (last - within > 1) {
            const std::uint64_t middle = within + (last - within) / 2;
            if (range_date(range, middle) - to > tolerance) {
                last = middle;
            } else {
                within = middle;
            }
        }
        last = within;
    }
    while (range_date(range, last + 1) - to <= tolerance &&
           range_date(range, last + 1) != range_date(range, last)) {
        ++last;
    }
    if (!(static_cast<double>(last) + 1.0 <= max_range_rows)) return TOO_MANY;
    const date_range rows{from, step, last + 1};
    if (rows_repeat(rows)) return REPEAT;
    out = rows;
    return nullptr;
}

const char* make_utc_range(utc_clock_range& out, double from, double to, double step) noexcept {
    double clock_from = 0.0;
    double clock_to = 0.0;
    if (utc_clock_from_utc(from, clock_from) != utc_status::ok ||
        utc_clock_from_utc(to, clock_to) != utc_status::ok) {
        return "the ends of the range must be times of UTC";
    }
    if (to < from) return "--to is before --from";
    utc_clock_range range{{0.0, 0.0, 0}, from, to, range_tolerance(clock_from, clock_to, step)};
    if (const char* reason = make_range(range.clock, clock_from, clock_to, step)) return reason;
    out = range;
    return nullptr;
}

std::size_t utc_range_rows(const utc_clock_range& range, std::uint64_t start, std::uint64_t n,
                           double* dates) noexcept {
    std::size_t rows = 0;
    for (std::uint64_t i = start; i < start + n; ++i) {
        double jd = range.from;
        // A reading rounded to just before a midnight is the midnight: on the day of a leap
        // second, the instant before it is a second earlier.
        double reading = range_date(range.clock, i);
        const double midnight = std::floor(reading - 0.5) + 1.5;
        if (midnight - reading <= range.tolerance) reading = midnight;
        // A reading rounded to just before the time a negative step removes is in it too.
        double later = 0.0;
        if (i > 0 && (utc_from_utc_clock(reading + range.tolerance, later) != utc_status::ok ||
                      utc_from_utc_clock(reading, jd) != utc_status::ok)) {
            continue;
        }
        // A reading up to TO's may still be after TO in time when TO is in a leap second,
        // whose clock reads the next midnight.
        if (jd - range.to > range.tolerance) continue;
        dates[rows++] = jd;
    }
    return rows;
}

}  // namespace mars_orbit::command_line
