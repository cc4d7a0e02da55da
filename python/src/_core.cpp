// mars_orbit._core: the library's functions over one-dimensional, contiguous NumPy arrays.
// The package's __init__.py converts, checks and broadcasts the arguments and gives the
// results their shapes; here every function takes flat arrays of the right type, works on
// them with the GIL released and returns flat arrays. Records are NumPy structured arrays
// whose fields are the C++ struct's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/time_scales.hpp"

namespace py = pybind11;
using mars_orbit::calendar_system;
using mars_orbit::calendar_time;
using mars_orbit::orbital_elements;
using mars_orbit::rectangular_position;
using mars_orbit::spherical_position;

namespace {

// Flat arrays as the Python layer hands them over: C order, converted if need be.
using double_array = py::array_t<double, py::array::c_style | py::array::forcecast>;
using integer_array = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// Dates are taken in blocks of this many: a block's dates and elements live on the stack.
constexpr std::size_t block_size = 256;

// Returns the dates of a one-dimensional array as a span; throws ValueError otherwise.
std::span<const double> dates_of(const double_array& jd) {
    if (jd.ndim() != 1) throw py::value_error("expected a one-dimensional array of dates");
    return {jd.data(), static_cast<std::size_t>(jd.shape(0))};
}

// Copies the dates to to_tt (TT) from the dates in jd, which are TT, or UT if ut is true.
void dates_in_tt(std::span<double> to_tt, std::span<const double> jd, bool ut) noexcept {
    if (ut) {
        std::transform(jd.begin(), jd.end(), to_tt.begin(), mars_orbit::tt_from_ut);
    } else {
        std::copy(jd.begin(), jd.end(), to_tt.begin());
    }
}

// Fills out with the elements at the dates jd (TT, or UT if ut), block by block.
void elements_at(std::span<orbital_elements> out, std::span<const double> jd, bool ut) noexcept {
    if (!ut) {
        mars_orbit::mars_elements_many(out, jd);
        return;
    }
    double tt[block_size];
    for (std::size_t first = 0; first < jd.size(); first += block_size) {
        const std::size_t n = std::min(block_size, jd.size() - first);
        dates_in_tt({tt, n}, jd.subspan(first, n), true);
        mars_orbit::mars_elements_many(out.subspan(first, n), {tt, n});
    }
}

// Calls emit(i, elements) for the elements at every date jd[i] (TT, or UT if ut).
template <typename Emit>
void for_each_elements(std::span<const double> jd, bool ut, Emit emit) noexcept {
    orbital_elements block[block_size];
    for (std::size_t first = 0; first < jd.size(); first += block_size) {
        const std::size_t n = std::min(block_size, jd.size() - first);
        elements_at({block, n}, jd.subspan(first, n), ut);
        for (std::size_t i = 0; i < n; ++i) emit(first + i, block[i]);
    }
}

// Elements of Mars at the dates jd (days; TT, or UT if ut): a structured array.
py::array_t<orbital_elements> elements(const double_array& jd, bool ut) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<orbital_elements> out(static_cast<py::ssize_t>(dates.size()));
    orbital_elements* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        elements_at({records, dates.size()}, dates, ut);
    }
    return out;
}

// Heliocentric rectangular position (AU) at the dates jd (days; TT, or UT if ut).
py::array_t<rectangular_position> rectangular(const double_array& jd, bool ut) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<rectangular_position> out(static_cast<py::ssize_t>(dates.size()));
    rectangular_position* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for_each_elements(dates, ut, [records](std::size_t i, const orbital_elements& el) {
            mars_orbit::heliocentric_rectangular(records[i], el);
        });
    }
    return out;
}

// Heliocentric longitude, latitude (degrees) and radius (AU) at the dates jd (days; TT,
// or UT if ut): the same as mars_position date by date.
py::array_t<spherical_position> position(const double_array& jd, bool ut) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<spherical_position> out(static_cast<py::ssize_t>(dates.size()));
    spherical_position* records = out.mutable_data();
    {
        const py::gil_scoped_release unlocked;
        for_each_elements(dates, ut, [records](std::size_t i, const orbital_elements& el) {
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

// Returns true and sets out to value if value is a valid int.
bool to_int(int& out, std::int64_t value) noexcept {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Julian dates (days) of the calendar times given field by field (six arrays of one
// length). Returns the dates and the index of the first time that does not exist, or -1.
// A NaN second gives a NaN date when the rest of the time exists.
py::tuple julian_dates(const integer_array& year, const integer_array& month,
                       const integer_array& day, const integer_array& hour,
                       const integer_array& minute, const double_array& second,
                       calendar_system calendar) {
    const auto n = static_cast<std::size_t>(second.size());
    for (const auto* field : {&year, &month, &day, &hour, &minute}) {
        if (field->ndim() != 1 || static_cast<std::size_t>(field->size()) != n) {
            throw py::value_error("calendar fields must be one-dimensional, of one length");
        }
    }
    if (second.ndim() != 1) throw py::value_error("calendar fields must be one-dimensional");
    py::array_t<double> out(static_cast<py::ssize_t>(n));
    double* jd = out.mutable_data();
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        for (std::size_t i = 0; i < n; ++i) {
            calendar_time t{};
            const double s = second.data()[i];
            t.second = std::isnan(s) ? 0.0 : s;
            const bool fits = to_int(t.year, year.data()[i]) && to_int(t.month, month.data()[i]) &&
                              to_int(t.day, day.data()[i]) && to_int(t.hour, hour.data()[i]) &&
                              to_int(t.minute, minute.data()[i]);
            if (!fits || !mars_orbit::julian_date_checked(jd[i], t, calendar)) {
                first_bad = static_cast<py::ssize_t>(i);
                break;
            }
            if (std::isnan(s)) jd[i] = s;
        }
    }
    return py::make_tuple(out, first_bad);
}

// Calendar times of the Julian dates jd (days). Returns the records and the index of the
// first date that has none (infinite, or a year beyond the limit), or -1. A NaN date gives
// the record 0-00-00 00:00 with a NaN second.
py::tuple calendar_dates(const double_array& jd, calendar_system calendar) {
    const std::span<const double> dates = dates_of(jd);
    py::array_t<calendar_time> out(static_cast<py::ssize_t>(dates.size()));
    calendar_time* records = out.mutable_data();
    py::ssize_t first_bad = -1;
    {
        const py::gil_scoped_release unlocked;
        // The padding between minute and second is part of each record's bytes: zero.
        std::memset(static_cast<void*>(records), 0, dates.size() * sizeof(calendar_time));
        for (std::size_t i = 0; i < dates.size(); ++i) {
            calendar_time t{0, 0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN()};
            if (!std::isnan(dates[i]) &&
                !mars_orbit::calendar_from_julian_date(t, dates[i], calendar)) {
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

// Returns the shortest time (seconds) of `repeats` runs of mars_elements_many over the
// dates jd into a buffer made beforehand: the C++ cost that elements() is measured against.
double time_elements_many(const double_array& jd, int repeats) {
    const std::span<const double> dates = dates_of(jd);
    std::vector<orbital_elements> out(dates.size());
    double best = std::numeric_limits<double>::infinity();
    const py::gil_scoped_release unlocked;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        mars_orbit::mars_elements_many(out, dates);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of mars_orbit: flat float64 arrays in, flat arrays out.";
    PYBIND11_NUMPY_DTYPE(orbital_elements, epoch, inclination, node, arg_perihelion, semimajor_axis,
                         daily_motion, eccentricity, mean_anomaly, mean_longitude, equinox);
    PYBIND11_NUMPY_DTYPE(spherical_position, longitude, latitude, radius);
    PYBIND11_NUMPY_DTYPE(rectangular_position, x, y, z);
    PYBIND11_NUMPY_DTYPE(calendar_time, year, month, day, hour, minute, second);

    m.attr("__version__") = MARS_ORBIT_VERSION;
    m.attr("J2000") = mars_orbit::J2000;
    m.attr("calendar_year_limit") = mars_orbit::calendar_year_limit;

    py::enum_<calendar_system>(m, "calendar_system")
        .value("mixed", calendar_system::mixed)
        .value("gregorian", calendar_system::gregorian);

    m.def("elements", &elements, py::arg("jd"), py::arg("ut"));
    m.def("position", &position, py::arg("jd"), py::arg("ut"));
    m.def("rectangular", &rectangular, py::arg("jd"), py::arg("ut"));
    m.def(
        "delta_t", [](const double_array& jd) { return map_dates(jd, mars_orbit::delta_t); },
        py::arg("jd_ut"));
    m.def(
        "tt_from_ut", [](const double_array& jd) { return map_dates(jd, mars_orbit::tt_from_ut); },
        py::arg("jd_ut"));
    m.def("julian_dates", &julian_dates, py::arg("year"), py::arg("month"), py::arg("day"),
          py::arg("hour"), py::arg("minute"), py::arg("second"), py::arg("calendar"));
    m.def("calendar_dates", &calendar_dates, py::arg("jd"), py::arg("calendar"));
    m.def("time_elements_many", &time_elements_many, py::arg("jd"), py::arg("repeats"));
}
