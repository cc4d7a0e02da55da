// Calendar dates and Julian dates, by the algorithms of Meeus (Astronomical Algorithms,
// ch. 7) carried out in exact 64-bit integer arithmetic, so that they hold for negative
// Julian dates and for every year within calendar_year_limit.
//
// Notation:
//   jdn       Julian day number: the Julian date at noon of a civil day, an integer; the
//             civil day runs from jdn - 0.5 to jdn + 0.5
//   Y, M, D   year, month and day, with January and February counted as months 13 and 14
//             of the year before, so that the leap day ends the year
//   ms        milliseconds since the civil day's midnight, 0 .. 86 399 999
//
// Meeus's real-number steps become integer ones with the same value:
//   floor(365.25 (Y + 4716))          = floor_div(1461 (Y + 4716), 4)
//   floor(30.6001 (M + 1))            = floor_div(306001 (M + 1), 10000)
//   floor((Z - 1867216.25) / 36524.25) = floor_div(4 Z - 7468865, 146097)
//   floor((B - 122.1) / 365.25)       = floor_div(20 B - 2442, 7305)
//   floor((B - D) / 30.6001)          = floor_div(10000 (B - D), 306001)
// Each step is periodic (4 Julian years are 1461 days, 400 Gregorian years 146097), so
// with a floor division that is right for negative numbers the conversions hold on both
// sides of Julian day number 0, where Meeus's own version stops.
#include "mars_orbit/calendar.hpp"

#include <cmath>
#include <cstdint>

#include "constants.hpp"

namespace mars_orbit {

namespace {

using std::int64_t;

constexpr int64_t MS_PER_DAY = 86400000;
constexpr int64_t MS_PER_HOUR = 3600000;
constexpr int64_t MS_PER_MINUTE = 60000;
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double SECONDS_TO_NOON = 43200.0;

// Julian day number of 1582-10-15 (Gregorian), the first day of the Gregorian calendar in
// the mixed calendar; the day before it is 1582-10-04 (Julian).
constexpr int64_t FIRST_GREGORIAN_JDN = 2299161;

// Beyond this magnitude (days) a Julian date is more than calendar_year_limit years from
// year 0 (365.25e9 days), with room to spare; it keeps the integer steps far from overflow.
constexpr double JD_LIMIT = 4.0e11;

// Returns floor(a / b) for b > 0, for a of either sign.
constexpr int64_t floor_div(int64_t a, int64_t b) noexcept {
    const int64_t q = a / b;
    return (a % b < 0) ? q - 1 : q;
}

// Returns true if the day (year, month, day) is counted in the Gregorian calendar.
bool is_gregorian(int64_t year, int64_t month, int64_t day, calendar_system calendar) noexcept {
    if (calendar == calendar_system::gregorian) return true;
    if (year != REFORM_YEAR) return year > REFORM_YEAR;
    if (month != REFORM_MONTH) return month > REFORM_MONTH;
    return day >= FIRST_GREGORIAN_DAY;
}

// Returns true if the year (astronomical) has a 29 February in the given calendar.
bool is_leap_year(int64_t year, bool gregorian) noexcept {
    if (year % 4 != 0) return false;
    return !gregorian || year % 100 != 0 || year % 400 == 0;
}

// Returns the Julian day number of the day (year, month 1..12, day), with day counted from
// the first of the month and allowed to run outside it.
int64_t julian_day_number(int64_t year, int64_t month, int64_t day, bool gregorian) noexcept {
    int64_t Y = year;
    int64_t M = month;
    if (M <= 2) {
        Y -= 1;
        M += 12;
    }
    int64_t B = 0;
    if (gregorian) {
        const int64_t A = floor_div(Y, 100);
        B = 2 - A + floor_div(A, 4);
    }
    // Meeus's JD at midnight, 0.5 below the integer given here.
    return floor_div(1461 * (Y + 4716), 4) + floor_div(306001 * (M + 1), 10000) + day + B - 1524;
}

// The civil date of a Julian day number.
struct civil_date {
    int64_t year, month, day;
};

// Returns the civil date of the Julian day number Z.
civil_date civil_from_day_number(int64_t Z, calendar_system calendar) noexcept {
    int64_t A = Z;
    if (calendar == calendar_system::gregorian || Z >= FIRST_GREGORIAN_JDN) {
        const int64_t alpha = floor_div(4 * Z - 7468865, 146097);
        A = Z + 1 + alpha - floor_div(alpha, 4);
    }
    const int64_t B = A + 1524;
    const int64_t C = floor_div(20 * B - 2442, 7305);
    const int64_t D = floor_div(1461 * C, 4);
    const int64_t E = floor_div(10000 * (B - D), 306001);
    civil_date date{};
    date.day = B - D - floor_div(306001 * E, 10000);
    date.month = E < 14 ? E - 1 : E - 13;
    date.year = date.month > 2 ? C - 4716 : C - 4715;
    return date;
}

}  // namespace

bool date_exists(int year, int month, int day, calendar_system calendar) noexcept {
    if (year < -calendar_year_limit || year > calendar_year_limit) return false;
    if (month < 1 || month > 12 || day < 1) return false;
    if (left_out_by_reform(year, month, day, calendar)) return false;
    // clang-format off
    constexpr int DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // clang-format on
    int length = DAYS_IN_MONTH[month - 1];
    if (month == 2 && is_leap_year(year, is_gregorian(year, month, day, calendar))) length = 29;
    return day <= length;
}

double julian_date(const calendar_time& t, calendar_system calendar) noexcept {
    // Months outside 1..12 move into the neighbouring years.
    const int64_t months = static_cast<int64_t>(t.month) - 1;
    const int64_t year = static_cast<int64_t>(t.year) + floor_div(months, 12);
    const int64_t month = months - 12 * floor_div(months, 12) + 1;
    const int64_t day = t.day;
    const int64_t jdn =
        julian_day_number(year, month, day, is_gregorian(year, month, day, calendar));

    // The time from noon, so that the one rounding of the sum is the only one of size.
    const double seconds = static_cast<double>(t.hour) * 3600.0 +
                           static_cast<double>(t.minute) * 60.0 + t.second - SECONDS_TO_NOON;
    return static_cast<double>(jdn) + seconds / SECONDS_PER_DAY;
}

bool julian_date_checked(double& jd, const calendar_time& t, calendar_system calendar) noexcept {
    if (!date_exists(t.year, t.month, t.day, calendar)) return false;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return false;
    if (!(t.second >= 0.0 && t.second < 60.0)) return false;
    const double instant = julian_date(t, calendar);
    // At the ends of the calendar the instant, rounded to a double, may fall outside it:
    // a date that could not be written back is refused with them.
    calendar_time back{};
    if (!calendar_from_julian_date(back, instant, calendar)) return false;
    jd = instant;
    return true;
}

bool calendar_from_julian_date(calendar_time& out, double jd, calendar_system calendar) noexcept {
    if (!(std::fabs(jd) < JD_LIMIT)) return false;

    // jd = whole + part exactly, part in [0, 1); the civil day of jd begins at whole - 0.5
    // or whole + 0.5. Both differences below are exact.
    const double whole = std::floor(jd);
    const double part = jd - whole;
    auto jdn = static_cast<int64_t>(whole);
    double day_fraction = 0.0;  // of the civil day, from midnight
    if (part >= 0.5) {
        jdn += 1;
        day_fraction = part - 0.5;
    } else {
        day_fraction = part + 0.5;
    }
    int64_t ms = std::llround(day_fraction * static_cast<double>(MS_PER_DAY));
    if (ms >= MS_PER_DAY) {  // within half a millisecond of the next midnight
        ms -= MS_PER_DAY;
        jdn += 1;
    }

    const civil_date date = civil_from_day_number(jdn, calendar);
    if (date.year < -calendar_year_limit || date.year > calendar_year_limit) return false;
    out.year = static_cast<int>(date.year);
    out.month = static_cast<int>(date.month);
    out.day = static_cast<int>(date.day);
    out.hour = static_cast<int>(ms / MS_PER_HOUR);
    out.minute = static_cast<int>(ms % MS_PER_HOUR / MS_PER_MINUTE);
    out.second = static_cast<double>(ms % MS_PER_MINUTE) / 1000.0;
    return true;
}

}  // namespace mars_orbit
