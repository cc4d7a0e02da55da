// mars_orbit._core: the library's functions over NumPy arrays.
// The package's Python modules convert and check the arguments (mars_orbit/_coerce.py)
// and give the results their shapes (mars_orbit/_records.py); here the functions of one
// date take flat contiguous arrays of the right type, and those of several arguments (the
// calendar fields, the dates and longitudes of mars_time) or of datetime64 counts take
// arrays of one shape with any strides, so that a broadcast argument is never copied.
// Every function works with the GIL released. Records are NumPy structured arrays whose
// fields are the C++ struct's, but for the sky's: those are the columns of the library's
// table (rows.hpp), computed by its rows as the program computes them, whose names, units
// and meanings the package reads from here. run_program is the program itself, for
// python -m mars_orbit.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "console.hpp"
#include "constants.hpp"
#include "mars_orbit/calendar.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/mars_surface.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/observer.hpp"
#include "mars_orbit/orbit_quantities.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"
#include "rows.hpp"

namespace py = pybind11;
using mars_orbit::calendar_system;
using mars_orbit::calendar_time;
using mars_orbit::event_kind;
using mars_orbit::event_search_status;
using mars_orbit::event_set;
using mars_orbit::mars_event;
using mars_orbit::mars_time_record;
using mars_orbit::orbital_elements;
using mars_orbit::rectangular_position;
using mars_orbit::sky_fit;
using mars_orbit::sky_place;
using mars_orbit::sky_site;
using mars_orbit::spherical_position;
using mars_orbit::time_scale;
using mars_orbit::topocentric_place;
using mars_orbit::utc_status;

namespace {

// Arrays as the Python layer hands them over, converted if need be: the functions of one
// date see them flat (dates_of), the others walk their strides (strided).
using double_array = py::array_t<double, py::array::forcecast>;
using integer_array = py::array_t<std::int64_t, py::array::forcecast>;

// Dates are taken in blocks of this many: a block's dates and elements live on the stack.
constexpr std::size_t block_size = 256;

// Returns the dates of a one-dimensional contiguous array as a span; throws ValueError
// otherwise.
std::span<const double> dates_of(const double_array& jd) {
    if (jd.ndim() != 1 || (jd.shape(0) > 1 && jd.strides(0) != sizeof(double))) {
        throw py::value_error("expected a one-dimensional contiguous array of dates");
    }
    return {jd.data(), static_cast<std::size_t>(jd.shape(0))};
}

// Copies to to_tt the Julian dates in TT of the dates jd, given in the scale: the
// library's rows::to_tt (NaN for a UTC date that has none).
void dates_in_tt(std::span<double> to_tt, std::span<const double> jd, time_scale scale) noexcept {
    std::transform(jd.begin(), jd.end(), to_tt.begin(),
                   [scale](double date) { return mars_orbit::rows::to_tt(date, scale); });
}

// Fills out with the elements at the dates jd (in the scale), block by block.
void elements_at(std::span<orbital_elements> out, std::span<const double> jd,
                 time_scale scale) noexcept {
    if (scale == time_scale::tt) {
        mars_orbit::mars_elements_many(out, jd);
        return;
    }
    double tt[block_size];
    for (std::size_t first = 0; first < jd.size(); first += block_size) {
        const std::size_t n = std::min(block_size, jd.size() - first);
        dates_in_tt({tt, n}, jd.subspan(first, n), scale);
        mars_orbit::mars_elements_many(out.subspan(first, n), {tt, n});
    }
}

// Calls emit(i, elements) for the elements at every date jd[i] (in the scale).
template <typename Emit>
void for_each_elements(std::span<const double> jd, time_scale scale, Emit emit) noexcept {
    orbital_elements block[block_size];
    for (std::size_t first = 0; first < jd.size(); first += block_size) {
        const std::size_t n = std::min(block_size, jd.size() - first);
        elements_at({block, n}, jd.subspan(first, n), scale);
        for (std::size_t i = 0; i < n; ++i) emit(first + i, block[i]);
    }
}

// Elements of Mars at the dates jd (days, in the scale): a structured array.
py::array_t<orbital_elements> elements(const double_array& jd, time_scale scale) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<orbital_elements> out(static_cast<py::ssize_t>(dates.size()));
    orbital_elements* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        elements_at({records, dates.size()}, dates, scale);
    }
    return out;
}

// Heliocentric rectangular position (AU) at the dates jd (days, in the scale).
py::array_t<rectangular_position> rectangular(const double_array& jd, time_scale scale) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<rectangular_position> out(static_cast<py::ssize_t>(dates.size()));
    rectangular_position* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for_each_elements(dates, scale, [records](std::size_t i, const orbital_elements& el) {
            mars_orbit::heliocentric_rectangular(records[i], el);
        });
    }
    return out;
}

// Heliocentric longitude, latitude (degrees) and radius (AU) at the dates jd (days, in the
// scale): the same as mars_position date by date.
py::array_t<spherical_position> position(const double_array& jd, time_scale scale) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<spherical_position> out(static_cast<py::ssize_t>(dates.size()));
    spherical_position* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for_each_elements(dates, scale, [records](std::size_t i, const orbital_elements& el) {
            rectangular_position xyz;
            mars_orbit::heliocentric_rectangular(xyz, el);
            mars_orbit::heliocentric_spherical(records[i], xyz);
        });
    }
    return out;
}

// Returns f applied to every date of jd, as a new array of doubles.
template <typename F>
py::array_t<double> map_dates(const double_array& jd, F f) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<double> out(static_cast<py::ssize_t>(dates.size()));
    double* values = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        std::transform(dates.begin(), dates.end(), values, f);
    }
    return out;
}

// Returns f(elements) for the elements at every date of jd (days, in the scale), as a new
// array of doubles.
template <typename F>
py::array_t<double> quantity(const double_array& jd, time_scale scale, F f) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<double> out(static_cast<py::ssize_t>(dates.size()));
    double* values = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for_each_elements(dates, scale, [values, f](std::size_t i, const orbital_elements& el) {
            values[i] = f(el);
        });
    }
    return out;
}

// The most axes an array may have: 32 in NumPy 1, 64 in NumPy 2.
constexpr std::size_t most_axes = 64;

// Arrays of one shape, walked in C order whatever their strides (zero along an axis that
// is broadcast): the shape, and each array's data and strides in bytes, taken while the
// GIL is held so that the walk can run without it.
template <std::size_t N>
struct strided_arrays {
    std::vector<py::ssize_t> shape;
    std::array<const char*, N> data{};
    std::array<std::vector<py::ssize_t>, N> strides;
    std::size_t size = 1;
};

// The shape and strides of arrays of one shape; ValueError if their shapes differ.
template <std::size_t N>
strided_arrays<N> strided(const std::array<const py::array*, N>& arrays) {
    strided_arrays<N> walk;
    const py::array& first = *arrays[0];
    if (static_cast<std::size_t>(first.ndim()) > most_axes) {
        throw py::value_error("arrays of more than 64 axes");
    }
    walk.shape.assign(first.shape(), first.shape() + first.ndim());
    for (const py::ssize_t n : walk.shape) walk.size *= static_cast<std::size_t>(n);
    for (std::size_t k = 0; k < N; ++k) {
        const py::array& a = *arrays[k];
        if (a.ndim() != first.ndim() ||
            !std::equal(walk.shape.begin(), walk.shape.end(), a.shape())) {
            throw py::value_error("arrays of different shapes");
        }
        walk.data[k] = static_cast<const char*>(a.data());
        walk.strides[k].assign(a.strides(), a.strides() + a.ndim());
    }
    return walk;
}

// Calls visit(i, p) for the i-th element in C order of the arrays, p[k] pointing to the
// element of array k. Stops at the first call that returns false; returns its i, or -1.
template <std::size_t N, typename Visit>
py::ssize_t walk_elements(const strided_arrays<N>& a, Visit visit) noexcept {
    const std::size_t axes = a.shape.size();
    std::array<py::ssize_t, most_axes> index{};
    std::array<const char*, N> p = a.data;
    for (std::size_t i = 0; i < a.size; ++i) {
        if (!visit(i, p)) return static_cast<py::ssize_t>(i);
        for (std::size_t axis = axes; axis-- > 0;) {
            for (std::size_t k = 0; k < N; ++k) p[k] += a.strides[k][axis];
            if (++index[axis] < a.shape[axis]) break;
            for (std::size_t k = 0; k < N; ++k) p[k] -= a.strides[k][axis] * a.shape[axis];
            index[axis] = 0;
        }
    }
    return -1;
}

// Returns the T at p, which need not be aligned.
template <typename T>
T read_at(const char* p) noexcept {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------------------
// Time and seasons on Mars.

// Returns f applied to the date in TT of every date of jd (days, in the scale), as a new
// array of doubles.
template <typename F>
py::array_t<double> map_tt_dates(const double_array& jd, time_scale scale, F f) {
    if (scale == time_scale::tt) return map_dates(jd, f);
    return map_dates(jd,
                     [f, scale](double date) { return f(mars_orbit::rows::to_tt(date, scale)); });
}

// A batch form of the library: fills out[i] with a quantity of the date jd_tt[i] (TT).
using batch_form = void (*)(std::span<double> out, std::span<const double> jd_tt) noexcept;

// Returns many(jd) for the dates jd (days, in the scale) as a new array of doubles, block
// by block for dates not in TT.
py::array_t<double> batch_of_dates(const double_array& jd, time_scale scale, batch_form many) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<double> out(static_cast<py::ssize_t>(dates.size()));
    const std::span<double> values{out.mutable_data(), dates.size()};
    {
        const py::gil_scoped_release unlocked;
        if (scale == time_scale::tt) {
            many(values, dates);
        } else {
            double tt[block_size];
            for (std::size_t first = 0; first < dates.size(); first += block_size) {
                const std::size_t n = std::min(block_size, dates.size() - first);
                dates_in_tt({tt, n}, dates.subspan(first, n), scale);
                many(values.subspan(first, n), {tt, n});
            }
        }
    }
    return out;
}

// Julian dates (days; TT, or UT if ut) at which the Mars Years n begin; NaN for an n that
// is not a whole number within the years counted.
py::array_t<double> mars_year_start(const double_array& n, bool ut) {
    if (!ut) return map_dates(n, mars_orbit::mars_year_start);
    return map_dates(
        n, [](double year) { return mars_orbit::ut_from_tt(mars_orbit::mars_year_start(year)); });
}

// The spans of the one-dimensional contiguous arrays a, b, ... (dates_of), which must have
// one size; throws ValueError otherwise.
template <std::size_t N>
std::array<std::span<const double>, N> same_size(const std::array<const double_array*, N>& arrays) {
    std::array<std::span<const double>, N> spans;
    for (std::size_t i = 0; i < N; ++i) {
        spans[i] = dates_of(*arrays[i]);
        if (spans[i].size() != spans[0].size()) throw py::value_error("arrays of different sizes");
    }
    return spans;
}

// Julian dates (days; TT, or UT if ut) at which Ls reaches ls[i] (degrees) in the Mars Year
// n[i]: solar_longitude_date, NaN where it gives NaN.
py::array_t<double> solar_longitude_dates(const double_array& n, const double_array& ls, bool ut) {
    const auto [years, angles] = same_size<2>({&n, &ls});
    py::array_t<double> out(static_cast<py::ssize_t>(years.size()));
    const std::span<double> values{out.mutable_data(), years.size()};
    {
        const py::gil_scoped_release unlocked;
        mars_orbit::solar_longitude_date_many(values, years, angles);
        if (ut)
            std::transform(values.begin(), values.end(), values.begin(), mars_orbit::ut_from_tt);
    }
    return out;
}

// The local Mars Sol Dates (sols) and, where the epoch is finite, the local sols at the
// dates jd and the east longitudes (degrees): an array of rows (local MSD, local sol), the
// sol NaN without an epoch. The dates and the epoch are Julian dates in the scale.
py::array_t<double> local_sols(const double_array& jd, const double_array& east_longitude,
                               double epoch, time_scale scale) {
    const double epoch_tt = mars_orbit::rows::to_tt(epoch, scale);
    const auto [dates, longitudes] = same_size<2>({&jd, &east_longitude});
    py::array_t<double> out({static_cast<py::ssize_t>(dates.size()), py::ssize_t{2}});
    double* values = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for (std::size_t i = 0; i < dates.size(); ++i) {
            const double tt = mars_orbit::rows::to_tt(dates[i], scale);
            values[2 * i] = mars_orbit::local_mars_sol_date(tt, longitudes[i]);
            values[2 * i + 1] = mars_orbit::local_sol(tt, longitudes[i], epoch_tt);
        }
    }
    return out;
}

// The Sun seen from sites on Mars (planetocentric latitude, east longitude, degrees) at
// the dates jd (Julian dates in the scale): rows of elevation, azimuth and angular radius
// (degrees), as mars_sun_at gives them.
py::array_t<double> mars_suns(const double_array& jd, const double_array& latitude,
                              const double_array& east_longitude, time_scale scale) {
    const auto [dates, latitudes, longitudes] = same_size<3>({&jd, &latitude, &east_longitude});
    py::array_t<double> out({static_cast<py::ssize_t>(dates.size()), py::ssize_t{3}});
    double* values = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for (std::size_t i = 0; i < dates.size(); ++i) {
            const double tt = mars_orbit::rows::to_tt(dates[i], scale);
            mars_orbit::mars_sun sun;
            mars_orbit::mars_sun_at(sun, tt, {latitudes[i], longitudes[i]});
            values[3 * i] = sun.elevation;
            values[3 * i + 1] = sun.azimuth;
            values[3 * i + 2] = sun.angular_radius;
        }
    }
    return out;
}

// Time and season on Mars at the dates jd (days, in the scale), the local solar times
// at the east longitudes east_longitude (degrees; NaN for none): two arrays of one shape
// and any strides, so that a longitude given once is not copied out. The dates are
// gathered in C order into blocks whose elements are computed at once.
py::array_t<mars_time_record> mars_times(const double_array& jd, const double_array& east_longitude,
                                         time_scale scale) {
    const auto walk = strided<2>({&jd, &east_longitude});
    py::array_t<mars_time_record> out(walk.shape);
    mars_time_record* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        double tt[block_size];
        double longitude[block_size];
        orbital_elements block[block_size];
        std::size_t done = 0;
        std::size_t n = 0;
        const auto compute_block = [&] {
            mars_orbit::mars_elements_many({block, n}, {tt, n});
            for (std::size_t i = 0; i < n; ++i) {
                mars_orbit::mars_time_from_elements(records[done + i], block[i], longitude[i]);
            }
            done += n;
            n = 0;
        };
        walk_elements(walk, [&](std::size_t, const std::array<const char*, 2>& p) {
            const auto date = read_at<double>(p[0]);
            tt[n] = mars_orbit::rows::to_tt(date, scale);
            longitude[n] = read_at<double>(p[1]);
            if (++n == block_size) compute_block();
            return true;
        });
        compute_block();
    }
    return out;
}

// Returns true and sets out to value if value is a valid int.
bool to_int(int& out, std::int64_t value) noexcept {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Why julian_dates refused a time.
enum class refusal : int {
    none = 0,
    no_such_time = 1,     // the date or the time of day does not exist
    beyond_calendar = 2,  // it exists, but its Julian date, rounded to a double, falls
                          // past the last instant of the calendar's years
};

// Returns true if the date of t exists and its time of day is one (on a day well inside
// the calendar's years): what julian_date_checked asks of t but for the instant's rounding.
bool time_exists(const calendar_time& t, calendar_system calendar) noexcept {
    calendar_time midnight = t;
    midnight.hour = midnight.minute = 0;
    midnight.second = 0.0;
    calendar_time inside = t;
    inside.year = 2000;
    inside.month = inside.day = 1;
    double jd = 0.0;
    return mars_orbit::julian_date_checked(jd, midnight, calendar) &&
           mars_orbit::julian_date_checked(jd, inside, calendar);
}

// Julian date (days) of one calendar time; sets why to the reason if it has none. The
// record of a NaN Julian date (every integer field 0, a NaN second) gives NaN.
double julian_date_of(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                      std::int64_t minute, double second, calendar_system calendar,
                      refusal& why) noexcept {
    const bool nan_second = std::isnan(second);
    if (nan_second && year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0) {
        return second;
    }
    calendar_time t{};
    t.second = nan_second ? 0.0 : second;
    double jd = 0.0;
    if (!to_int(t.year, year) || !to_int(t.month, month) || !to_int(t.day, day) ||
        !to_int(t.hour, hour) || !to_int(t.minute, minute)) {
        why = refusal::no_such_time;
        return jd;
    }
    if (!mars_orbit::julian_date_checked(jd, t, calendar)) {
        // The library refuses a time that exists when its Julian date, rounded to a
        // double, falls past the calendar's last instant.
        why = time_exists(t, calendar) ? refusal::beyond_calendar : refusal::no_such_time;
        return jd;
    }
    return nan_second ? second : jd;
}

// Julian dates (days) of the calendar times given field by field: six arrays of one shape,
// any strides. Returns the dates (C order, that shape), the flat index in C order of the
// first time that has none, or -1, and the reason (a refusal). A NaN second gives a NaN
// date when the rest of the time exists or is the record of a NaN date (all 0).
py::tuple julian_dates(const integer_array& year, const integer_array& month,
                       const integer_array& day, const integer_array& hour,
                       const integer_array& minute, const double_array& second,
                       calendar_system calendar) {
    const auto walk = strided<6>({&year, &month, &day, &hour, &minute, &second});
    py::array_t<double> out(walk.shape);
    double* jd = out.mutable_data();
    refusal why = refusal::none;
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        first_bad = walk_elements(walk, [&](std::size_t i, const std::array<const char*, 6>& p) {
            jd[i] =
                julian_date_of(read_at<std::int64_t>(p[0]), read_at<std::int64_t>(p[1]),
                               read_at<std::int64_t>(p[2]), read_at<std::int64_t>(p[3]),
                               read_at<std::int64_t>(p[4]), read_at<double>(p[5]), calendar, why);
            return why == refusal::none;
        });
    }
    return py::make_tuple(out, first_bad, static_cast<int>(why));
}

// The calendar times convert(t, date) gives of the dates jd (days). Returns the records and
// the index of the first date that has none (convert returns false), or -1. A NaN date gives
// the record 0-00-00 00:00 with a NaN second, which julian_dates takes back to NaN.
template <typename Convert>
py::tuple calendar_records(const double_array& jd, Convert convert) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<calendar_time> out(static_cast<py::ssize_t>(dates.size()));
    calendar_time* records = out.mutable_data();
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        // The padding between minute and second is part of each record's bytes: zero.
        std::memset(static_cast<void*>(records), 0, dates.size() * sizeof(calendar_time));
        for (std::size_t i = 0; i < dates.size(); ++i) {
            calendar_time t{0, 0, 0, 0, 0, mars_orbit::NOT_A_NUMBER};
            if (!std::isnan(dates[i]) && !convert(t, dates[i])) {
                first_bad = static_cast<py::ssize_t>(i);
                break;
            }
            calendar_time& r = records[i];
            r.year = t.year;
            r.month = t.month;
            r.day = t.day;
            r.hour = t.hour;
            r.minute = t.minute;
            r.second = t.second;
        }
    }
    return py::make_tuple(out, first_bad);
}

// Calendar times of the Julian dates jd (days). Returns the records and the index of the
// first date that has none (infinite, or a year beyond the limit), or -1.
py::tuple calendar_dates(const double_array& jd, calendar_system calendar) {
    return calendar_records(jd, [calendar](calendar_time& t, double date) {
        return mars_orbit::calendar_from_julian_date(t, date, calendar);
    });
}

// ---------------------------------------------------------------------------------------
// datetime64: a count of ticks since 1970-01-01T00:00 (proleptic Gregorian, no leap
// seconds), NaT the least int64.

// Julian date of 1970-01-01T00:00, the origin of datetime64, less its half day.
constexpr std::int64_t unix_epoch_jd_less_half = 2440587;
constexpr int seconds_per_day = 86400;
// clang-format off
constexpr std::uint64_t powers_of_ten[] = {
    1ULL,                  // 10^0
    10ULL,                 // 10^1
    100ULL,                // 10^2
    1000ULL,               // 10^3
    10000ULL,              // 10^4
    100000ULL,             // 10^5
    1000000ULL,            // 10^6
    10000000ULL,           // 10^7
    100000000ULL,          // 10^8
    1000000000ULL,         // 10^9
    10000000000ULL,        // 10^10
    100000000000ULL,       // 10^11
    1000000000000ULL,      // 10^12
    10000000000000ULL,     // 10^13
    100000000000000ULL,    // 10^14
    1000000000000000ULL,   // 10^15
    10000000000000000ULL,  // 10^16
    100000000000000000ULL, // 10^17
    1000000000000000000ULL,// 10^18
};
// clang-format on
constexpr int most_decimals = 18;  // attoseconds
static_assert(std::size(powers_of_ten) == most_decimals + 1);

// An unsigned integer of 128 bits as two halves: the exact product of a count and the
// length of its tick, without a compiler's own 128-bit type.
struct wide {
    std::uint64_t high;
    std::uint64_t low;
};

constexpr std::uint64_t low_32_bits = 0xffffffffULL;

// Returns a * b, exactly.
wide multiply(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t a0 = a & low_32_bits, a1 = a >> 32, b0 = b & low_32_bits, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & low_32_bits) + (p10 & low_32_bits);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & low_32_bits)};
}

// Divides x by d (0 < d < 2^32) in place, by 32-bit digits; returns the remainder.
std::uint64_t divide(wide& x, std::uint64_t d) noexcept {
    if (x.high == 0) {
        const std::uint64_t rest = x.low % d;
        x.low /= d;
        return rest;
    }
    std::uint64_t digits[4] = {x.high >> 32, x.high & low_32_bits, x.low >> 32,
                               x.low & low_32_bits};
    std::uint64_t rest = 0;
    for (std::uint64_t& digit : digits) {
        const std::uint64_t n = (rest << 32) | digit;
        digit = n / d;
        rest = n % d;
    }
    x = {(digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]};
    return rest;
}

// Returns the Julian date of the instant count * tick * 10^-decimals seconds after
// 1970-01-01T00:00 (tick >= 1, decimals 0..18), NaN for NaT. The count is split exactly
// into whole days, seconds and the rest of a second; the result is within half a unit in
// its last place plus 3e-16 day (a few roundings of the fraction of the day) of the
// instant.
double julian_date_of_count(std::int64_t count, std::uint64_t tick, int decimals) noexcept {
    if (count == std::numeric_limits<std::int64_t>::min()) {
        return mars_orbit::NOT_A_NUMBER;
    }
    const bool negative = count < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    wide days = multiply(magnitude, tick);
    // The rest of a second, in units of 10^-decimals s, nine decimals at a time.
    std::uint64_t subsecond = 0;
    std::uint64_t scale = 1;
    for (int left = decimals; left > 0; left -= 9) {
        const std::uint64_t step = powers_of_ten[std::min(left, 9)];
        subsecond += divide(days, step) * scale;
        scale *= step;
    }
    std::uint64_t second = divide(days, seconds_per_day);
    if (negative && (subsecond != 0 || second != 0)) {
        // Before the origin: the whole days are the next magnitude down, the rest counted
        // from that day's midnight.
        if (subsecond != 0) {
            subsecond = scale - subsecond;
            ++second;
        }
        second = seconds_per_day - second;
        if (++days.low == 0) ++days.high;
    }
    double whole = static_cast<double>(days.high) * 0x1p64 + static_cast<double>(days.low);
    if (negative) whole = -whole;
    // From midnight to noon, where Julian days begin.
    second += seconds_per_day / 2;
    if (second >= seconds_per_day) {
        second -= seconds_per_day;
        whole += 1.0;
    }
    const double fraction = (static_cast<double>(second) +
                             static_cast<double>(subsecond) / static_cast<double>(scale)) /
                            seconds_per_day;
    return (static_cast<double>(unix_epoch_jd_less_half) + whole) + fraction;
}

// Julian dates (days) of the datetime64 counts (an array of any shape and strides) of
// ticks of tick * 10^-decimals seconds; NaN for NaT.
py::array_t<double> julian_dates_of_counts(const integer_array& counts, std::uint64_t tick,
                                           int decimals) {
    if (tick == 0 || decimals < 0 || decimals > most_decimals) {
        throw py::value_error("tick must be positive and decimals within 0..18");
    }
    const auto walk = strided<1>({&counts});
    py::array_t<double> out(walk.shape);
    double* jd = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        walk_elements(walk, [&](std::size_t i, const std::array<const char*, 1>& p) {
            jd[i] = julian_date_of_count(read_at<std::int64_t>(p[0]), tick, decimals);
            return true;
        });
    }
    return out;
}

// 2^63: counts stay below it in magnitude.
constexpr double int64_bound = 0x1p63;

// Sets out to floor(x + 1/2) for x = p + e exactly, p a double and e the exact error of
// the product that gave p (at most half a unit in p's last place, as fma gives it), in
// integers since p's unit may exceed 1; returns false if the result is beyond int64.
bool nearest_later(std::int64_t& out, double p, double e) noexcept {
    if (!(std::fabs(p) < int64_bound)) return false;
    const double below = std::floor(p);
    const double part = p - below;  // exact
    std::int64_t step = 0;
    if (part == 0.0) {
        // p is whole; e may be several units when p is large.
        const double e_below = std::floor(e);
        step = static_cast<std::int64_t>(e_below) + (e - e_below >= 0.5 ? 1 : 0);
    } else {
        // p is not whole, so its unit is at most 1/2 and e at most half of it: x + 1/2
        // passes the next whole number only from part = 1/2 on.
        step = (part > 0.5 || (part == 0.5 && e >= 0.0)) ? 1 : 0;
    }
    return !__builtin_add_overflow(static_cast<std::int64_t>(below), step, &out);
}

// Ticks a day of the finest unit counted from whole days: picoseconds. Finer ticks are
// counted from the instant's distance to the origin.
constexpr double most_ticks_from_days = 86400e12;

// Sets count to the number of ticks (1/ticks_per_day day each) after 1970-01-01T00:00
// nearest the Julian date jd (days), a half tick going to the later one; returns false if
// jd is not finite or the count is beyond the range of datetime64 (NaT excluded).
// ticks_per_day is 1 or an even whole number up to 86400 * 10^18, exact as a double.
bool count_of_julian_date(std::int64_t& count, double jd, double ticks_per_day) noexcept {
    if (!std::isfinite(jd)) return false;
    const double origin = static_cast<double>(unix_epoch_jd_less_half) + 0.5;
    if (ticks_per_day > most_ticks_from_days) {
        // Femto- and attoseconds: datetime64 holds only hours around 1970, where
        // jd - origin is exact (Sterbenz).
        if (!(std::fabs(jd - origin) < int64_bound / ticks_per_day)) return false;
        const double y = jd - origin;
        const double p = y * ticks_per_day;
        return nearest_later(count, p, std::fma(y, ticks_per_day, -p)) &&
               count != std::numeric_limits<std::int64_t>::min();
    }
    // Coarser ticks: whole Julian days and the part of a day, each exact.
    const double day = std::floor(jd);
    const double part = jd - day;
    const double days_after = day - static_cast<double>(unix_epoch_jd_less_half);
    if (!(std::fabs(days_after) < int64_bound / ticks_per_day)) return false;
    const auto whole = static_cast<std::int64_t>(days_after);
    if (ticks_per_day == 1.0) {
        // Days: the instant is whole - 1/2 + part days, whose nearest day (a half to the
        // later) is always whole.
        count = whole;
        return true;
    }
    const double p = part * ticks_per_day;
    std::int64_t ticks = 0;
    nearest_later(ticks, p, std::fma(part, ticks_per_day, -p));  // below 86400e12 + 1
    const auto per_day = static_cast<std::int64_t>(ticks_per_day);
    std::int64_t total = 0;
    if (__builtin_mul_overflow(whole, per_day, &total) ||
        __builtin_add_overflow(total, ticks - per_day / 2, &total) ||
        total == std::numeric_limits<std::int64_t>::min()) {
        return false;
    }
    count = total;
    return true;
}

// datetime64 counts of ticks_per_day ticks a day nearest the Julian dates jd (days, any
// shape and strides); NaT for NaN. Returns the counts and the flat index in C order of the
// first date that is infinite or beyond the range of the unit, or -1.
py::tuple counts_of_julian_dates(const double_array& jd, double ticks_per_day) {
    if (!(ticks_per_day == 1.0 || (std::fmod(ticks_per_day, 2.0) == 0.0 && ticks_per_day > 0.0 &&
                                   ticks_per_day <= 86400e18))) {
        throw py::value_error("ticks_per_day must be 1 or even, up to 86400e18");
    }
    const auto walk = strided<1>({&jd});
    py::array_t<std::int64_t> out(walk.shape);
    std::int64_t* counts = out.mutable_data();
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        first_bad = walk_elements(walk, [&](std::size_t i, const std::array<const char*, 1>& p) {
            const auto date = read_at<double>(p[0]);
            if (std::isnan(date)) {
                counts[i] = std::numeric_limits<std::int64_t>::min();
                return true;
            }
            return count_of_julian_date(counts[i], date, ticks_per_day);
        });
    }
    return py::make_tuple(out, first_bad);
}

// ---------------------------------------------------------------------------------------
// UTC: ERFA's quasi Julian dates, whose day of a leap second has 86 401 seconds.

// A conversion of one date to or from UTC (mars_orbit::tt_from_utc, utc_from_tt).
using utc_conversion = utc_status (*)(double, double&) noexcept;

// Converts every date of jd (days) by convert, into a new array: NaN for a date that is
// not finite. Returns the array, the index of the first finite date refused (or -1) and
// the status that refused it; that date and those after it are then NaN.
py::tuple convert_utc(const double_array& jd, utc_conversion convert) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<double> out(static_cast<py::ssize_t>(dates.size()));
    double* values = out.mutable_data();
    py::ssize_t first_bad = -1;
    utc_status why = utc_status::ok;
    {
        const py::gil_scoped_release unlocked;
        std::fill(values, values + dates.size(), mars_orbit::NOT_A_NUMBER);
        for (std::size_t i = 0; i < dates.size(); ++i) {
            if (!std::isfinite(dates[i])) continue;
            why = convert(dates[i], values[i]);
            if (why != utc_status::ok) {
                first_bad = static_cast<py::ssize_t>(i);
                break;
            }
        }
    }
    return py::make_tuple(out, first_bad, why);
}

// UTC Julian dates of the UTC calendar times given field by field (Gregorian; the second up
// to the end of the day's last minute, mars_orbit::utc_julian_date): six arrays of one
// shape, any strides. Returns the dates (C order, that shape), the flat index in C order
// of the first time that has none, or -1, and the status that refused it. A NaN second
// gives a NaN date, as does the record of a NaN date (all 0, a NaN second).
py::tuple utc_julian_dates(const integer_array& year, const integer_array& month,
                           const integer_array& day, const integer_array& hour,
                           const integer_array& minute, const double_array& second) {
    const auto walk = strided<6>({&year, &month, &day, &hour, &minute, &second});
    py::array_t<double> out(walk.shape);
    double* jd = out.mutable_data();
    utc_status why = utc_status::ok;
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        first_bad = walk_elements(walk, [&](std::size_t i, const std::array<const char*, 6>& p) {
            const double second_given = read_at<double>(p[5]);
            calendar_time t{};
            jd[i] = mars_orbit::NOT_A_NUMBER;
            if (!to_int(t.year, read_at<std::int64_t>(p[0])) ||
                !to_int(t.month, read_at<std::int64_t>(p[1])) ||
                !to_int(t.day, read_at<std::int64_t>(p[2])) ||
                !to_int(t.hour, read_at<std::int64_t>(p[3])) ||
                !to_int(t.minute, read_at<std::int64_t>(p[4]))) {
                why = utc_status::no_such_time;
                return false;
            }
            if (std::isnan(second_given)) {
                if (t.year == 0 && t.month == 0 && t.day == 0 && t.hour == 0 && t.minute == 0) {
                    return true;
                }
                t.second = 0.0;
                why = mars_orbit::utc_julian_date(t, jd[i]);
                jd[i] = second_given;
                return why == utc_status::ok;
            }
            t.second = second_given;
            why = mars_orbit::utc_julian_date(t, jd[i]);
            return why == utc_status::ok;
        });
    }
    return py::make_tuple(out, first_bad, why);
}

// UTC calendar times (Gregorian, to the millisecond, mars_orbit::utc_calendar_time) of the
// UTC Julian dates jd. Returns the records and the index of the first date that has none
// (infinite, before 1960 or beyond the calendar), or -1.
py::tuple utc_calendar_dates(const double_array& jd) {
    return calendar_records(
        jd, [](calendar_time& t, double date) { return mars_orbit::utc_calendar_time(t, date); });
}

// The length (seconds) of the UTC day year-month-day (mars_orbit::utc_day_length), or NaN.
double utc_day_length(int year, int month, int day) {
    double seconds = mars_orbit::NOT_A_NUMBER;
    mars_orbit::utc_day_length(year, month, day, seconds);
    return seconds;
}

// ---------------------------------------------------------------------------------------
// Mars in the sky.

using mars_orbit::rows::row_group;

// The time between two looks for a signal (Ctrl-C) while a long computation runs without
// the GIL: short enough for a prompt stop, long enough that the GIL is seldom taken.
constexpr std::chrono::milliseconds signal_interval{50};

// Returns true if a signal came since the last look and its Python handler raised (the
// exception is then set: throw py::error_already_set once the GIL is held again). Looks
// at most every signal_interval since last, which it updates; call it without the GIL.
bool interrupted(std::chrono::steady_clock::time_point& last) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last < signal_interval) return false;
    last = now;
    const py::gil_scoped_acquire locked;
    return PyErr_CheckSignals() != 0;
}

// The columns of the library's table (rows.hpp), in its order, as the package shows them:
// for each its name, its unit, its meaning, the function of the package whose records hold
// it ("sky": the groups of the geocentric place, the site, the physical ephemeris, the
// rates, the geocentric state, the Moon, and any group added after them; "state": the
// heliocentric velocity and the osculating elements; "" for the orbit's, time's and the
// events' columns, which other functions give), whether it is a constellation (an index
// that the package shows as its abbreviation), and whether it is computed only on request
// (the rates, the geocentric state and the Moon, each of which costs more than the rest of
// the place).
py::tuple column_table_entries() {
    using mars_orbit::rows::column_group;
    using mars_orbit::rows::column_kind;
    using mars_orbit::rows::group_bit;
    constexpr mars_orbit::rows::group_set elsewhere =
        group_bit(column_group::elements) | group_bit(column_group::universal_time) |
        group_bit(column_group::kepler) | group_bit(column_group::mars_time) |
        group_bit(column_group::mars_local) | group_bit(column_group::utc) |
        group_bit(column_group::event) | group_bit(column_group::mars_site) |
        group_bit(column_group::mission_sol);
    constexpr mars_orbit::rows::group_set state = group_bit(column_group::state);
    constexpr mars_orbit::rows::group_set on_request = group_bit(column_group::rates) |
                                                       group_bit(column_group::geocentric) |
                                                       group_bit(column_group::moon);
    py::list entries;
    for (const mars_orbit::rows::column_info& c : mars_orbit::rows::column_table) {
        const mars_orbit::rows::group_set g = group_bit(c.group);
        const char* room = (elsewhere & g) != 0 ? "" : (state & g) != 0 ? "state" : "sky";
        entries.append(py::make_tuple(std::string(c.name), std::string(c.unit),
                                      std::string(c.meaning), room,
                                      c.kind == column_kind::constellation, (on_request & g) != 0));
    }
    return py::tuple(entries);
}

// The abbreviations of the IAU constellations, by their index (constellation_index).
py::tuple constellation_abbreviations() {
    py::list names;
    for (int i = 0; mars_orbit::constellation_abbreviation(i) != nullptr; ++i) {
        names.append(py::str(mars_orbit::constellation_abbreviation(i)));
    }
    return py::tuple(names);
}

// Where the rows computed by rows_into go: the records (itemsize bytes each), the columns
// of the table they hold and the offset of each in a record, the offset of the bool
// earth_outside_span (or -1), and for the k-th row the index of its record (order[k], or
// k itself without an order).
struct row_destination {
    char* records;
    std::size_t itemsize;
    std::span<const std::size_t> columns;
    std::span<const py::ssize_t> offsets;
    py::ssize_t flag_offset;
    const std::int64_t* order;
    std::size_t next;  // the index of the next row
};

// The sink of compute_rows: copies the columns of the row into its record.
void store_row(void* context, const orbital_elements&, const mars_orbit::rows::row_values& row) {
    auto& to = *static_cast<row_destination*>(context);
    const std::size_t k = to.next++;
    const std::size_t index = to.order != nullptr ? static_cast<std::size_t>(to.order[k]) : k;
    char* record = to.records + index * to.itemsize;
    for (std::size_t j = 0; j < to.columns.size(); ++j) {
        std::memcpy(record + to.offsets[j], &row.value[to.columns[j]], sizeof(double));
    }
    if (to.flag_offset >= 0) {
        const bool flag = row.earth_outside_span;
        std::memcpy(record + to.flag_offset, &flag, sizeof flag);
    }
}

// Returns the index of the first site (geodetic latitude and east longitude in degrees,
// height in metres: three arrays of one length) that is not a site on the Earth
// (mars_orbit::site_valid), or -1.
py::ssize_t first_invalid_site(const double_array& latitude, const double_array& longitude,
                               const double_array& height) {
    const std::span<const double> lat = dates_of(latitude);
    const std::span<const double> lon = dates_of(longitude);
    const std::span<const double> h = dates_of(height);
    if (lon.size() != lat.size() || h.size() != lat.size()) {
        throw py::value_error("the parts of the sites differ in number");
    }
    for (std::size_t i = 0; i < lat.size(); ++i) {
        if (!mars_orbit::site_valid(sky_site{lat[i], lon[i], h[i]})) {
            return static_cast<py::ssize_t>(i);
        }
    }
    return -1;
}

// Computes the rows of the Julian dates (given in the scale named, in the order in which
// they are computed) by the library's rows (mars_orbit::rows::compute_rows, as the program
// computes its tables), and writes into the records (a one-dimensional array of them,
// written in place) the columns of the table given by their indices, each a float64 at
// its offset in a record, and at flag_offset (unless -1) the bool earth_outside_span of
// the row. The k-th date's record is records[order[k]] (records[k] without an order).
// The site, if given, is three arrays (geodetic latitude and east longitude in degrees,
// height in metres) of one element for every date, or of one for all: each run of dates
// with the same site is computed in the rows' groups of row_group dates from its first,
// so that for one site the rows are the program's bit for bit. The Earth turns by the
// UT1 jd_ut1 of each date if given, else by the library's UT1 of the date as given. Every
// column's group is computed once a row (the sky's only for a column of it or the
// flag). A signal whose handler raises (Ctrl-C) stops the call between two groups with
// the handler's exception.
void rows_into(py::array& records, const std::vector<std::size_t>& columns,
               const std::vector<py::ssize_t>& offsets, py::ssize_t flag_offset,
               const double_array& dates_given, const std::optional<integer_array>& order,
               time_scale scale, const std::optional<std::array<double_array, 3>>& site,
               const std::optional<double_array>& jd_ut1) {
    using mars_orbit::rows::column_group;
    using mars_orbit::rows::group_bit;
    const std::span<const double> dates = dates_of(dates_given);
    const std::size_t n = dates.size();
    if (records.ndim() != 1 || static_cast<std::size_t>(records.shape(0)) != n ||
        !records.writeable() || (n > 1 && records.strides(0) != records.itemsize())) {
        throw py::value_error("expected a writable contiguous array of one record a date");
    }
    if (columns.size() != offsets.size()) throw py::value_error("a column without its offset");
    const auto itemsize = static_cast<std::size_t>(records.itemsize());
    mars_orbit::rows::row_request request;
    request.scale = scale;
    request.sink_reads_elements = false;
    for (std::size_t j = 0; j < columns.size(); ++j) {
        if (columns[j] >= mars_orbit::rows::column_count || offsets[j] < 0 ||
            static_cast<std::size_t>(offsets[j]) + sizeof(double) > itemsize) {
            throw py::value_error("a column or an offset out of range");
        }
        request.groups |= group_bit(mars_orbit::rows::column_table[columns[j]].group);
    }
    // The Sun's place from the site only for its own column.
    constexpr auto sun_altitude =
        static_cast<std::size_t>(mars_orbit::rows::column_named("sun_altitude"));
    request.sun = std::find(columns.begin(), columns.end(), sun_altitude) != columns.end();
    if (flag_offset >= 0) {
        if (static_cast<std::size_t>(flag_offset) + 1 > itemsize) {
            throw py::value_error("the flag's offset out of range");
        }
        request.groups |= group_bit(column_group::sky);
    }
    const std::int64_t* to_record = nullptr;
    if (order) {
        const integer_array& o = *order;
        if (o.ndim() != 1 || static_cast<std::size_t>(o.shape(0)) != n ||
            (n > 1 && o.strides(0) != sizeof(std::int64_t))) {
            throw py::value_error("expected one contiguous index a date");
        }
        to_record = o.data();
        for (std::size_t k = 0; k < n; ++k) {
            if (to_record[k] < 0 || static_cast<std::size_t>(to_record[k]) >= n) {
                throw py::value_error("an index out of range");
            }
        }
    }
    std::array<std::span<const double>, 3> parts;
    if (site) {
        for (std::size_t p = 0; p < 3; ++p) {
            parts[p] = dates_of((*site)[p]);
            if (parts[p].size() != n && parts[p].size() != 1) {
                throw py::value_error("expected one site a date, or one for all");
            }
        }
        if (parts[0].size() != parts[1].size() || parts[0].size() != parts[2].size()) {
            throw py::value_error("the parts of the sites differ in number");
        }
        if (first_invalid_site((*site)[0], (*site)[1], (*site)[2]) >= 0) {
            throw py::value_error("not a site on the Earth");
        }
    }
    std::span<const double> ut1;
    if (jd_ut1) {
        ut1 = dates_of(*jd_ut1);
        if (ut1.size() != n) throw py::value_error("the dates in UT1 differ in number");
    }
    row_destination to{static_cast<char*>(records.mutable_data()),
                       itemsize,
                       columns,
                       offsets,
                       flag_offset,
                       to_record,
                       0};
    bool stopped = false;
    {
        const py::gil_scoped_release unlocked;
        // Bytes of a record that no field covers (its padding) are zero.
        std::memset(to.records, 0, n * itemsize);
        sky_fit fit{};
        auto last_look = std::chrono::steady_clock::now();
        const auto site_at = [&parts](std::size_t i) {
            const std::size_t k = parts[0].size() == 1 ? 0 : i;
            return sky_site{parts[0][k], parts[1][k], parts[2][k]};
        };
        const auto same_site = [](const sky_site& a, const sky_site& b) {
            return a.latitude == b.latitude && a.longitude == b.longitude && a.height == b.height;
        };
        std::size_t first = 0;
        while (first < n) {
            // The run of dates from first with its site, as far as a group reaches.
            std::size_t count = std::min(row_group, n - first);
            sky_site place{};
            if (site) {
                place = site_at(first);
                std::size_t same = 1;
                while (same < count && same_site(site_at(first + same), place)) ++same;
                count = same;
                request.site = &place;
            }
            if (jd_ut1) request.jd_ut1 = ut1.subspan(first, count);
            mars_orbit::rows::compute_rows(dates.subspan(first, count), request, fit, store_row,
                                           &to);
            first += count;
            if (interrupted(last_look)) {
                stopped = true;
                break;
            }
        }
    }
    if (stopped) throw py::error_already_set();
}

// The program mars_orbit on the process's standard streams, with the arguments (the first
// the program's name): the console without further arguments, else the command line.
// Returns its exit status. SIGINT, which Python handles, and SIGXFSZ, which Python ignores,
// are given back their default actions first, so that Ctrl-C ends the program as it ends
// the executable; but a SIGINT ignored (as nohup or a shell's background job leave it, in
// which case Python does not handle it either) stays ignored, as it would across exec.
int run_program(const std::vector<std::string>& arguments) {
    if (std::signal(SIGINT, SIG_DFL) == SIG_IGN) std::signal(SIGINT, SIG_IGN);
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_DFL);
#endif
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());
    const py::gil_scoped_release unlocked;
    if (argc > 1) return mars_orbit::command_line::run(argc, argv.data());
    return mars_orbit::console::run_console();
}

// ---------------------------------------------------------------------------------------
// Events.

// The events found so far, and whether memory ran out.
struct found_events {
    std::vector<mars_event> events;
    bool out_of_memory = false;
};

// The kinds the package searches: those that take no parameter (the angles of Ls, a site
// on Mars and the threshold of a solar conjunction are not asked for here).
constexpr event_set package_events = mars_orbit::all_events & ~mars_orbit::kinds_with_parameters;

// The sink of find_events: appends the event to the found_events at context.
bool collect_event(void* context, const mars_event& event) noexcept {
    auto& found = *static_cast<found_events*>(context);
    try {
        found.events.push_back(event);
        return true;
    } catch (const std::bad_alloc&) {
        found.out_of_memory = true;
        return false;
    }
}

// The events of the kinds (a set of event_bit) between the Julian dates start_tt and
// stop_tt (TT), in time order: their instants (TT), kinds (the numbers of event_kind) and
// values as three arrays, and the status of the search. MemoryError if they do not fit.
// With a site (geodetic latitude and east longitude in degrees, height in metres) the
// kinds of a site are searched too (find_site_events), the Earth turned by the UT1 of the
// dates in scale, as the program's --site does with --scale.
py::tuple find_events(double start_tt, double stop_tt, event_set kinds,
                      const std::optional<std::array<double, 3>>& site, time_scale scale) {
    found_events found;
    event_search_status status = event_search_status::done;
    if (site) {
        const sky_site place{(*site)[0], (*site)[1], (*site)[2]};
        if (!mars_orbit::site_valid(place)) throw py::value_error("not a site on the Earth");
        const py::gil_scoped_release unlocked;
        status = mars_orbit::find_site_events(
            start_tt, stop_tt, kinds & (package_events | mars_orbit::site_event_kinds), place, 0.0,
            scale, mars_orbit::event_options{}, collect_event, &found);
    } else {
        const py::gil_scoped_release unlocked;
        status = mars_orbit::find_events(start_tt, stop_tt, kinds & package_events, collect_event,
                                         &found);
    }
    if (found.out_of_memory) throw std::bad_alloc();
    const auto n = static_cast<py::ssize_t>(found.events.size());
    py::array_t<double> instants(n);
    py::array_t<std::uint8_t> kind(n);
    py::array_t<double> values(n);
    double* t = instants.mutable_data();
    std::uint8_t* k = kind.mutable_data();
    double* v = values.mutable_data();
    for (const mars_event& e : found.events) {
        *t++ = e.jd_tt;
        *k++ = static_cast<std::uint8_t>(e.kind);
        *v++ = e.value;
    }
    return py::make_tuple(instants, kind, values, status);
}

// The set of the kinds named, by the rule of the library's event_set_named ("all" is every
// kind, each kind named once): the set, the index of the first bad name or -1, and
// whether that name names again a kind named before it (else it is no kind).
// With site, the kinds of a site are kinds too, and "all" names them.
py::tuple event_set_named(const std::vector<std::string>& names, bool site) {
    const std::vector<std::string_view> views(names.begin(), names.end());
    event_set kinds = 0;
    std::size_t bad = 0;
    mars_orbit::event_names_status status = mars_orbit::event_set_named(views, kinds, bad, site);
    // A kind the package does not search is no kind of its own.
    const event_set searched = package_events | (site ? mars_orbit::site_event_kinds : 0);
    for (std::size_t i = 0; i < views.size() && status == mars_orbit::event_names_status::done;
         ++i) {
        event_kind k{};
        if (mars_orbit::event_kind_named(views[i], k) &&
            (mars_orbit::event_bit(k) & searched) == 0) {
            status = mars_orbit::event_names_status::unknown;
            bad = i;
        }
    }
    if (status == mars_orbit::event_names_status::done) {
        return py::make_tuple(kinds, py::ssize_t{-1}, false);
    }
    return py::make_tuple(event_set{0}, static_cast<py::ssize_t>(bad),
                          status == mars_orbit::event_names_status::repeated);
}

// Returns the shortest time (seconds) of `repeats` calls of run(), with the GIL released.
template <typename Run>
double shortest_time(int repeats, Run run) {
    double best = std::numeric_limits<double>::infinity();
    const py::gil_scoped_release unlocked;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Returns the shortest time (seconds) of `repeats` runs of mars_elements_many over the
// dates jd into a buffer made beforehand: the C++ cost that elements() is measured against.
double time_elements_many(const double_array& jd, int repeats) {
    const std::span<const double> dates = dates_of(jd);
    std::vector<orbital_elements> out(dates.size());
    return shortest_time(repeats, [&] { mars_orbit::mars_elements_many(out, dates); });
}

// Returns the shortest time (seconds) of `repeats` runs of mars_sky_many over all the
// dates jd_tt at once, from an empty sky_fit, into a buffer made beforehand: the C++ cost
// that sky() is measured against.
double time_sky_many(const double_array& jd_tt, int repeats) {
    const std::span<const double> dates = dates_of(jd_tt);
    std::vector<sky_place> out(dates.size());
    return shortest_time(repeats, [&] {
        sky_fit fit{};
        mars_orbit::mars_sky_many(out, dates, fit);
    });
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of mars_orbit: flat float64 arrays in, flat arrays out.";
    PYBIND11_NUMPY_DTYPE(orbital_elements, epoch, inclination, node, arg_perihelion, semimajor_axis,
                         daily_motion, eccentricity, mean_anomaly, mean_longitude, equinox);
    PYBIND11_NUMPY_DTYPE(spherical_position, longitude, latitude, radius);
    PYBIND11_NUMPY_DTYPE(rectangular_position, x, y, z);
    PYBIND11_NUMPY_DTYPE(calendar_time, year, month, day, hour, minute, second);
    PYBIND11_NUMPY_DTYPE(mars_time_record, solar_longitude, mars_year, mars_sol_date,
                         coordinated_mars_time, equation_of_time_mars, subsolar_latitude,
                         subsolar_longitude, local_mean_solar_time, local_true_solar_time);

    m.attr("__version__") = MARS_ORBIT_VERSION;
    m.attr("J2000") = mars_orbit::J2000;
    m.attr("calendar_year_limit") = mars_orbit::calendar_year_limit;
    m.attr("mars_year_first") = mars_orbit::mars_year_first;
    m.attr("mars_year_last") = mars_orbit::mars_year_last;

    py::enum_<calendar_system>(m, "calendar_system")
        .value("mixed", calendar_system::mixed)
        .value("gregorian", calendar_system::gregorian);

    py::enum_<time_scale>(m, "time_scale")
        .value("tt", time_scale::tt)
        .value("ut", time_scale::ut)
        .value("utc", time_scale::utc);
    m.def("elements", &elements, py::arg("jd"), py::arg("scale"));
    m.def("position", &position, py::arg("jd"), py::arg("scale"));
    m.def("rectangular", &rectangular, py::arg("jd"), py::arg("scale"));
    m.def(
        "delta_t", [](const double_array& jd) { return map_dates(jd, mars_orbit::delta_t); },
        py::arg("jd_ut"));
    m.def(
        "tt_from_ut", [](const double_array& jd) { return map_dates(jd, mars_orbit::tt_from_ut); },
        py::arg("jd_ut"));
    m.def(
        "ut_from_tt", [](const double_array& jd) { return map_dates(jd, mars_orbit::ut_from_tt); },
        py::arg("jd_tt"));
    // The quantities derived from the elements, each a library function of the record.
    const auto define_quantity = [&m](const char* name, auto f) {
        m.def(
            name, [f](const double_array& jd, time_scale scale) { return quantity(jd, scale, f); },
            py::arg("jd"), py::arg("scale"));
    };
    define_quantity("longitude_of_perihelion", mars_orbit::longitude_of_perihelion);
    // The anomalies as the columns eccentric_anomaly and true_anomaly give them.
    define_quantity("eccentric_anomaly",
                    mars_orbit::rows::column_values::eccentric_anomaly_degrees);
    define_quantity("true_anomaly", mars_orbit::rows::column_values::true_anomaly_degrees);
    define_quantity("perihelion_distance", mars_orbit::perihelion_distance);
    define_quantity("aphelion_distance", mars_orbit::aphelion_distance);
    define_quantity("sidereal_period", mars_orbit::sidereal_period);
    define_quantity("time_of_perihelion", mars_orbit::time_of_perihelion);
    // The quantities of Mars's season that the library computes for many dates at once.
    const auto define_batch = [&m](const char* name, batch_form many) {
        m.def(
            name,
            [many](const double_array& jd, time_scale scale) {
                return batch_of_dates(jd, scale, many);
            },
            py::arg("jd"), py::arg("scale"));
    };
    define_batch("solar_longitude", mars_orbit::solar_longitude_many);
    define_batch("mars_year", mars_orbit::mars_year_many);
    m.def(
        "to_tt",
        [](const double_array& jd, time_scale scale) {
            return map_dates(jd,
                             [scale](double date) { return mars_orbit::rows::to_tt(date, scale); });
        },
        py::arg("jd"), py::arg("scale"));
    m.def("mars_year_start", &mars_year_start, py::arg("n"), py::arg("ut"));
    m.def("solar_longitude_date", &solar_longitude_dates, py::arg("n"), py::arg("ls"),
          py::arg("ut"));
    m.def("local_sols", &local_sols, py::arg("jd"), py::arg("east_longitude"), py::arg("epoch"),
          py::arg("scale"));
    m.def("mars_sun", &mars_suns, py::arg("jd"), py::arg("latitude"), py::arg("east_longitude"),
          py::arg("scale"));
    m.def(
        "planetographic_latitude",
        [](const double_array& lat) { return map_dates(lat, mars_orbit::planetographic_latitude); },
        py::arg("latitude"));
    m.def(
        "planetocentric_latitude",
        [](const double_array& lat) { return map_dates(lat, mars_orbit::planetocentric_latitude); },
        py::arg("latitude"));
    m.def("mars_time", &mars_times, py::arg("jd"), py::arg("east_longitude"), py::arg("scale"));
    // The quantities of a date alone, each a library function of the date in TT.
    const auto define_of_tt = [&m](const char* name, double (*f)(double) noexcept) {
        m.def(
            name,
            [f](const double_array& jd, time_scale scale) { return map_tt_dates(jd, scale, f); },
            py::arg("jd"), py::arg("scale"));
    };
    define_of_tt("mars_sol_date", mars_orbit::mars_sol_date);
    define_of_tt("coordinated_mars_time", mars_orbit::coordinated_mars_time);
    m.def("julian_dates", &julian_dates, py::arg("year"), py::arg("month"), py::arg("day"),
          py::arg("hour"), py::arg("minute"), py::arg("second"), py::arg("calendar"));
    m.def("calendar_dates", &calendar_dates, py::arg("jd"), py::arg("calendar"));
    m.def("julian_dates_of_counts", &julian_dates_of_counts, py::arg("counts"), py::arg("tick"),
          py::arg("decimals"));
    m.def("counts_of_julian_dates", &counts_of_julian_dates, py::arg("jd"),
          py::arg("ticks_per_day"));
    m.def("time_elements_many", &time_elements_many, py::arg("jd"), py::arg("repeats"));

    py::enum_<utc_status>(m, "utc_status")
        .value("ok", utc_status::ok)
        .value("before_1960", utc_status::before_1960)
        .value("no_such_time", utc_status::no_such_time);
    m.def(
        "tt_from_utc",
        [](const double_array& jd) { return convert_utc(jd, mars_orbit::tt_from_utc); },
        py::arg("jd_utc"));
    m.def(
        "utc_from_tt",
        [](const double_array& jd) { return convert_utc(jd, mars_orbit::utc_from_tt); },
        py::arg("jd_tt"));
    m.def("utc_julian_dates", &utc_julian_dates, py::arg("year"), py::arg("month"), py::arg("day"),
          py::arg("hour"), py::arg("minute"), py::arg("second"));
    m.def("utc_calendar_dates", &utc_calendar_dates, py::arg("jd_utc"));
    m.def("utc_day_length", &utc_day_length, py::arg("year"), py::arg("month"), py::arg("day"));

    m.attr("columns") = column_table_entries();
    m.attr("constellations") = constellation_abbreviations();
    m.def("rows_into", &rows_into, py::arg("records"), py::arg("columns"), py::arg("offsets"),
          py::arg("flag_offset"), py::arg("dates"), py::arg("order"), py::arg("scale"),
          py::arg("site"), py::arg("jd_ut1"));
    m.def("first_invalid_site", &first_invalid_site, py::arg("latitude"), py::arg("longitude"),
          py::arg("height"));
    m.def("run_program", &run_program, py::arg("arguments"));
    m.def("time_sky_many", &time_sky_many, py::arg("jd_tt"), py::arg("repeats"));
    py::enum_<event_search_status>(m, "event_search_status")
        .value("done", event_search_status::done)
        .value("stopped", event_search_status::stopped)
        .value("bad_span", event_search_status::bad_span)
        .value("too_long", event_search_status::too_long)
        .value("incomplete", event_search_status::incomplete)
        .value("sky_outside_span", event_search_status::sky_outside_span)
        .value("orbit_outside_span", event_search_status::orbit_outside_span);
    m.attr("sky_event_limit") = mars_orbit::sky_event_limit;
    m.attr("orbit_event_limit") = mars_orbit::orbit_event_limit;
    m.attr("event_span_limit") = mars_orbit::event_span_limit;
    m.attr("all_events") = package_events;
    // The kinds in the order of event_kind: their names and what their values hold (those
    // the package searches, which come first).
    py::list names;
    py::list meanings;
    for (std::size_t k = 0; k < mars_orbit::event_kind_count; ++k) {
        const auto kind = static_cast<event_kind>(k);
        if ((mars_orbit::event_bit(kind) & package_events) == 0) continue;
        names.append(py::str(std::string(mars_orbit::event_name(kind))));
        meanings.append(py::str(std::string(mars_orbit::event_value_meaning(kind))));
    }
    m.attr("event_names") = py::tuple(names);
    m.attr("event_value_meanings") = py::tuple(meanings);
    // The kinds of a site, and every kind's name by its number (the events' kinds).
    py::list site_names;
    py::list site_meanings;
    py::list every_name;
    for (std::size_t k = 0; k < mars_orbit::event_kind_count + mars_orbit::site_event_kind_count;
         ++k) {
        const auto kind = static_cast<event_kind>(k);
        every_name.append(py::str(std::string(mars_orbit::event_name(kind))));
        if ((mars_orbit::event_bit(kind) & mars_orbit::site_event_kinds) == 0) continue;
        site_names.append(py::str(std::string(mars_orbit::event_name(kind))));
        site_meanings.append(py::str(std::string(mars_orbit::event_value_meaning(kind))));
    }
    m.attr("site_event_names") = py::tuple(site_names);
    m.attr("site_event_value_meanings") = py::tuple(site_meanings);
    m.attr("event_kind_names") = py::tuple(every_name);
    m.attr("all_site_events") = package_events | mars_orbit::site_event_kinds;
    m.def("event_set_named", &event_set_named, py::arg("names"), py::arg("site"));
    m.def("find_events", &find_events, py::arg("start_tt"), py::arg("stop_tt"), py::arg("kinds"),
          py::arg("site"), py::arg("scale"));
}
