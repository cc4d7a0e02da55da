// UTC and TT by ERFA's leap-second table (eraDat, through eraUtctai and eraTaiutc), and
// the reading of a newer table from an IETF leap-seconds.list file.
//
// Notation:
//   d1, d2   a two-part quasi Julian date, d1 the midnight that starts the UTC day and d2
//            the fraction of that day (ERFA's convention for UTC)
//   NTP      seconds since 1900-01-01 00:00 UTC, as leap-seconds.list counts them
#include "mars_orbit/utc.hpp"

#include <erfa.h>
#include <erfaextra.h>
#include <erfam.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "mars_orbit/time_scales.hpp"

namespace mars_orbit {

namespace {

// Julian date of 1960-01-01 00:00 UTC, where UTC starts.
constexpr double JD_1960 = 2436934.5;

// The first year in which every step is a whole second.
constexpr int FIRST_WHOLE_SECOND_YEAR = 1972;
constexpr double TAI_MINUS_UTC_1972 = 10.0;

// Modified Julian date of 1900-01-01, where NTP seconds start.
constexpr std::int64_t MJD_OF_NTP_EPOCH = 15020;
constexpr std::int64_t SECONDS_PER_DAY = 86400;

// Largest number of digits read for NTP seconds and for TAI - UTC: far more than a date
// before the year 30 000 or a difference of hours needs, and no overflow.
constexpr int MOST_NTP_DIGITS = 12;
constexpr int MOST_OFFSET_DIGITS = 4;

// ERFA's table before 1972 has 14 entries (1960-01-01 .. 1968-02-01), whose rates eraDat
// applies by their place in the table; the table in use keeps them first.
constexpr std::size_t MOST_EARLY_ENTRIES = 32;
eraLEAPSECOND table_in_use[MOST_EARLY_ENTRIES + leap_second_capacity];

// The UTC Julian date of the first day of the month of the last entry of the table that
// use_leap_seconds put in use (0: none).
double last_entry_in_use = 0.0;

// Years from 1972 over which eraDat is asked whether it calls a year dubious: far more
// than ERFA's table and its five years after its release cover.
constexpr int MOST_YEARS_PROBED = 200;

// Splits jd into the midnight before it and the fraction after it.
void split_at_midnight(double jd, double& d1, double& d2) {
    d1 = std::floor(jd - 0.5) + 0.5;
    d2 = jd - d1;
}

bool is_blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Reads the digits at line[at ..] (at most `most`) into value; returns the new position,
// or `at` itself if there is no digit or there are too many.
std::size_t read_digits(const char* line, std::size_t size, std::size_t at, int most,
                        std::int64_t& value) {
    std::size_t p = at;
    value = 0;
    while (p < size && line[p] >= '0' && line[p] <= '9') {
        if (static_cast<int>(p - at) == most) return at;
        value = value * 10 + (line[p] - '0');
        ++p;
    }
    return p;
}

// Returns the Julian date of 00:00 on the first day of the month (Gregorian calendar).
double first_of_month(int year, int month) {
    double d1 = 0.0;
    double d2 = 0.0;
    eraCal2jd(year, month, 1, &d1, &d2);
    return d1 + d2;
}

// Returns the UTC Julian date of the first day of the first year from 1972 on that
// eraDat calls dubious (it does so from five years after ERFA's release).
double dubious_from() {
    int year = FIRST_WHOLE_SECOND_YEAR;
    for (int i = 0; i < MOST_YEARS_PROBED; ++i, ++year) {
        double seconds = 0.0;
        if (eraDat(year, 1, 1, 0.0, &seconds) != 0) break;
    }
    return first_of_month(year, 1);
}

// Returns the UT1 Julian date of the UTC Julian date jd_utc, UT1 - UTC taken as 0 as
// eraUtcut1 has it; NaN if it has none.
double ut1_of_utc(double jd_utc) {
    double ut1 = std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(jd_utc) || jd_utc < JD_1960) return ut1;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_utc, d1, d2);
    double u1 = 0.0;
    double u2 = 0.0;
    if (eraUtcut1(d1, d2, 0.0, &u1, &u2) >= 0) ut1 = u1 + u2;
    return ut1;
}

}  // namespace

utc_status tt_from_utc(double jd_utc, double& jd_tt) noexcept {
    if (!std::isfinite(jd_utc)) return utc_status::no_such_time;
    if (jd_utc < JD_1960) return utc_status::before_1960;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_utc, d1, d2);
    double tai1 = 0.0;
    double tai2 = 0.0;
    if (eraUtctai(d1, d2, &tai1, &tai2) < 0) return utc_status::no_such_time;
    double tt1 = 0.0;
    double tt2 = 0.0;
    eraTaitt(tai1, tai2, &tt1, &tt2);
    jd_tt = tt1 + tt2;
    return utc_status::ok;
}

utc_status utc_from_tt(double jd_tt, double& jd_utc) noexcept {
    if (!std::isfinite(jd_tt)) return utc_status::no_such_time;
    // TT - UTC is 32.184 s + 0.943 s at the start of 1960 (1.4178180 s less 366 days of
    // 0.001296 s, the first rate of the table).
    if (jd_tt < JD_1960) return utc_status::before_1960;
    double tai1 = 0.0;
    double tai2 = 0.0;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_tt, d1, d2);
    eraTttai(d1, d2, &tai1, &tai2);
    double u1 = 0.0;
    double u2 = 0.0;
    if (eraTaiutc(tai1, tai2, &u1, &u2) < 0) return utc_status::no_such_time;
    const double jd = u1 + u2;
    if (jd < JD_1960) return utc_status::before_1960;
    jd_utc = jd;
    return utc_status::ok;
}

utc_status utc_julian_date(const calendar_time& t, double& jd_utc) noexcept {
    if (t.year < 1960) return utc_status::before_1960;
    if (!std::isfinite(t.second) || t.second < 0.0) return utc_status::no_such_time;
    double d1 = 0.0;
    double d2 = 0.0;
    // A status above 1 is a time past the end of its day: a second beyond the day's last.
    const int status =
        eraDtf2d("UTC", t.year, t.month, t.day, t.hour, t.minute, t.second, &d1, &d2);
    if (status < 0 || status > 1) return utc_status::no_such_time;
    jd_utc = d1 + d2;
    return utc_status::ok;
}

bool utc_calendar_time(calendar_time& out, double jd_utc) noexcept {
    if (!std::isfinite(jd_utc) || jd_utc < JD_1960) return false;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_utc, d1, d2);
    int year = 0;
    int month = 0;
    int day = 0;
    int hmsf[4] = {};
    constexpr int MILLISECOND_DECIMALS = 3;
    constexpr double MILLISECONDS_PER_SECOND = 1000.0;
    if (eraD2dtf("UTC", MILLISECOND_DECIMALS, d1, d2, &year, &month, &day, hmsf) < 0) return false;
    out = {year, month, day, hmsf[0], hmsf[1], hmsf[2] + hmsf[3] / MILLISECONDS_PER_SECOND};
    return true;
}

const char* read_leap_second_line(const char* line, std::size_t size, leap_second_entry& entry,
                                  bool& has_entry) noexcept {
    if (size > leap_second_line_limit) return "the line is longer than 512 characters";
    std::size_t p = 0;
    while (p < size && is_blank(line[p])) ++p;
    if (p == size || line[p] == '#') {
        has_entry = false;
        return nullptr;
    }
    constexpr const char* BAD_LINE = "expected 'NTP-seconds TAI-UTC', a comment or a blank line";
    std::int64_t ntp = 0;
    std::size_t q = read_digits(line, size, p, MOST_NTP_DIGITS, ntp);
    if (q == p || q == size || !is_blank(line[q])) return BAD_LINE;
    p = q;
    while (p < size && is_blank(line[p])) ++p;
    std::int64_t offset = 0;
    q = read_digits(line, size, p, MOST_OFFSET_DIGITS, offset);
    if (q == p) return BAD_LINE;
    p = q;
    while (p < size && is_blank(line[p])) ++p;
    if (p < size && line[p] != '#') return BAD_LINE;
    if (ntp % SECONDS_PER_DAY != 0) return "the NTP seconds are not at a midnight";
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0.0;
    const std::int64_t days = ntp / SECONDS_PER_DAY;  // exact: ntp is a whole day
    const auto mjd = static_cast<double>(MJD_OF_NTP_EPOCH + days);
    if (eraJd2cal(ERFA_DJM0, mjd, &year, &month, &day, &fraction) != 0 || day != 1) {
        return "the NTP seconds are not the first day of a month";
    }
    if (year < FIRST_WHOLE_SECOND_YEAR) return "an entry before 1972";
    entry = {year, month, static_cast<double>(offset)};
    has_entry = true;
    return nullptr;
}

const char* use_leap_seconds(std::span<const leap_second_entry> entries) noexcept {
    if (entries.empty()) return "the table has no entry";
    if (entries.size() > leap_second_capacity) return "the table has more than 512 entries";
    if (entries[0].year != FIRST_WHOLE_SECOND_YEAR || entries[0].month != 1 ||
        entries[0].seconds != TAI_MINUS_UTC_1972) {
        return "the table does not start with TAI - UTC = 10 s at 1972-01-01";
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const leap_second_entry& a = entries[i - 1];
        const leap_second_entry& b = entries[i];
        if (b.year * 12 + b.month <= a.year * 12 + a.month) {
            return "the entries are not in order of date";
        }
        if (std::fabs(b.seconds - a.seconds) != 1.0) {
            return "an entry does not change TAI - UTC by one second";
        }
    }
    eraLEAPSECOND* current = nullptr;
    const int count = eraGetLeapSeconds(&current);
    std::size_t early = 0;
    eraLEAPSECOND kept[MOST_EARLY_ENTRIES];
    for (int i = 0; i < count && current[i].iyear < FIRST_WHOLE_SECOND_YEAR; ++i) {
        if (early == MOST_EARLY_ENTRIES) return "ERFA's own table is not as expected";
        kept[early++] = current[i];
    }
    for (std::size_t i = 0; i < early; ++i) table_in_use[i] = kept[i];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        table_in_use[early + i] = {entries[i].year, entries[i].month, entries[i].seconds};
    }
    eraSetLeapSeconds(table_in_use, static_cast<int>(early + entries.size()));
    last_entry_in_use = first_of_month(entries.back().year, entries.back().month);
    return nullptr;
}

void last_leap_second(int& year, int& month) noexcept {
    eraLEAPSECOND* current = nullptr;
    const int count = eraGetLeapSeconds(&current);
    year = current[count - 1].iyear;
    month = current[count - 1].month;
}

double leap_second_table_end() noexcept {
    static const double dubious = dubious_from();
    return std::fmax(dubious, last_entry_in_use);
}

double ut1_of_date(double date, time_scale scale) noexcept {
    switch (scale) {
        case time_scale::ut:
            return date;
        case time_scale::utc:
            return ut1_of_utc(date);
        case time_scale::tt:
            break;
    }
    double jd_utc = 0.0;
    if (utc_from_tt(date, jd_utc) == utc_status::ok && jd_utc < leap_second_table_end()) {
        return ut1_of_utc(jd_utc);
    }
    return ut_from_tt(date);
}

}  // namespace mars_orbit
