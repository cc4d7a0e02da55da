"""Heliocentric orbital elements and positions of Mars, ecliptic and equinox J2000.0.

The elements come from a semi-analytic theory: cubic secular polynomials in time plus the
periodic perturbations by Mercury, Venus, the Earth, Jupiter and Saturn. The computation
is the project's C++ library; this package gives it NumPy arrays.

Every function works like a NumPy ufunc: its arguments are converted with
``numpy.asarray`` and broadcast against each other, the result has their shape, and a
scalar in gives a scalar out (a ``numpy.void`` record for the structured results). Work
on arrays runs in C++ without the GIL, so threads may call the functions at once.

Time scales: a Julian date is read as Terrestrial Time (TT, the dynamical time of the
theory; TDB differs by less than 2 ms) unless ``scale="ut"`` says it is Universal Time,
which is converted by the library's Delta T (``delta_t``).

Accuracy of the positions against the VSOP87B theory: about 3" in longitude, 0.6" in
latitude and 1400 km in radius over 1900-2100; 16", 0.9" and 2600 km over 1000-3000.

>>> import mars_orbit
>>> el = mars_orbit.elements(2451545.0)
>>> round(float(el["semimajor_axis"]), 7)
1.523679
"""

from __future__ import annotations

import math
import numbers
from typing import Any

import numpy as np

from . import _core

__all__ = [
    "J2000",
    "__version__",
    "calendar_date",
    "delta_t",
    "elements",
    "elements_dtype",
    "calendar_dtype",
    "julian_date",
    "julian_date_from_datetime64",
    "position",
    "position_dtype",
    "rectangular",
    "rectangular_dtype",
    "tt_from_ut",
]

__version__: str = _core.__version__

#: Julian date of the epoch J2000.0 (2000-01-01 12h TT).
J2000: float = _core.J2000

#: Field names and types of the records.
elements_dtype: np.dtype = _core.elements(np.empty(0), False).dtype
position_dtype: np.dtype = _core.position(np.empty(0), False).dtype
rectangular_dtype: np.dtype = _core.rectangular(np.empty(0), False).dtype
calendar_dtype: np.dtype = _core.calendar_dates(np.empty(0), _core.calendar_system.mixed)[0].dtype

_SCALES = ("tt", "ut")
_CALENDARS = {
    "mixed": _core.calendar_system.mixed,
    "gregorian": _core.calendar_system.gregorian,
}


def _choice(value: Any, name: str, allowed: Any) -> str:
    """Returns value if it is one of the strings allowed; TypeError or ValueError if not."""
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a string, not {type(value).__name__}")
    if value not in allowed:
        choices = ", ".join(repr(a) for a in allowed)
        raise ValueError(f"unknown {name} {value!r}: expected one of {choices}")
    return value


def _real_array(values: Any, name: str) -> np.ndarray:
    """values as a float64 array of its own shape; TypeError if it holds no real numbers."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "M":
        raise TypeError(f"{name} must be real numbers; for datetime64 values use "
                        "julian_date_from_datetime64")
    if kind in "iuf":
        return array.astype(np.float64, copy=False)
    if kind == "O" and all(isinstance(v, numbers.Real) and not isinstance(v, bool)
                           for v in array.flat):
        return np.asarray(values, dtype=np.float64)
    raise TypeError(f"{name} must be real numbers, not {_describe(values, array)}")


def _integer_array(values: Any, name: str) -> np.ndarray:
    """values as an int64 array of its own shape; TypeError for a value that is not an
    integer, ValueError for one that is too large for int64."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "i" or (kind == "u" and array.dtype.itemsize < 8) or (
            array.size == 0 and kind in "iuf"):
        return array.astype(np.int64, copy=False)
    if kind == "u":
        if array.size and array.max() > np.iinfo(np.int64).max:
            raise ValueError(f"no such date: {name} beyond the range of int64")
        return array.astype(np.int64)
    if kind == "O" and all(isinstance(v, numbers.Integral) and not isinstance(v, bool)
                           for v in array.flat):
        try:
            return np.asarray(values, dtype=np.int64)
        except OverflowError:
            raise ValueError(f"no such date: {name} beyond the range of int64") from None
    raise TypeError(f"{name} must be integers, not {_describe(values, array)}")


def _describe(values: Any, array: np.ndarray) -> str:
    """A short name of the type of values, for a message."""
    if array.ndim == 0 and not isinstance(values, np.ndarray):
        return type(values).__name__
    return f"an array of {array.dtype}"


def _flat(array: np.ndarray) -> np.ndarray:
    """array as a one-dimensional C-contiguous array (a view where possible)."""
    return np.ascontiguousarray(array).reshape(-1)


def _shaped(flat: np.ndarray, shape: tuple[int, ...]) -> Any:
    """flat given the shape; a scalar (or a numpy.void record) for the shape ()."""
    result = flat.reshape(shape)
    return result[()] if shape == () else result


def _by_date(function: Any, jd: Any, scale: str, name: str = "jd") -> Any:
    """Applies the _core function (flat dates, ut flag) to jd of any shape."""
    ut = _choice(scale, "scale", _SCALES) == "ut"
    dates = _real_array(jd, name)
    return _shaped(function(_flat(dates), ut), dates.shape)


def elements(jd: Any, scale: str = "tt") -> Any:
    """Orbital elements of Mars at Julian dates, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers
        Julian dates (days), any shape; int and float32 values are converted to float64.
    scale : {"tt", "ut"}
        Time scale of jd: Terrestrial Time (the theory's dynamical time), or Universal
        Time converted to TT by ``delta_t``.

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape (a record for a scalar jd) with the float64 fields

        - ``epoch``: the Julian date in TT (jd itself for scale "tt")
        - ``inclination``: i (degrees), 1.77 to 1.93 over 1000-3000
        - ``node``: longitude of the ascending node (degrees, [0, 360))
        - ``arg_perihelion``: argument of perihelion (degrees, [0, 360))
        - ``semimajor_axis``: a (AU)
        - ``daily_motion``: mean daily motion n (degrees per day)
        - ``eccentricity``: e
        - ``mean_anomaly``: M (degrees, [0, 360))
        - ``mean_longitude``: L (degrees, [0, 360))
        - ``equinox``: Julian date of the equinox, always J2000 (2451545.0)

    Notes
    -----
    These are the elements of the theory, close to but not the same as osculating
    elements. A NaN or infinite date gives NaN for every computed element; beyond about
    80 Julian millennia from J2000 the inclination is NaN.

    Examples
    --------
    >>> el = mars_orbit.elements(2451545.0)
    >>> float(el["eccentricity"])  # doctest: +ELLIPSIS
    0.09331...
    >>> mars_orbit.elements([2451545.0, 2460000.5])["node"].shape
    (2,)
    """
    return _by_date(_core.elements, jd, scale)


def position(jd: Any, scale: str = "tt") -> Any:
    """Heliocentric ecliptic position of Mars, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers
        Julian dates (days), any shape.
    scale : {"tt", "ut"}
        Time scale of jd (see ``elements``).

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape with the float64 fields ``longitude`` (degrees,
        [0, 360)), ``latitude`` (degrees, within about +-1.9) and ``radius`` (distance
        from the Sun, AU, 1.38 to 1.67).

    Notes
    -----
    Geometric positions from the elements through Kepler's equation: no light time or
    aberration. Against VSOP87B: within about 3", 0.6" and 1400 km over 1900-2100 and
    16", 0.9" and 2600 km over 1000-3000. NaN where the elements are NaN.

    Examples
    --------
    >>> p = mars_orbit.position(2451545.0)
    >>> round(float(p["longitude"]), 4), round(float(p["latitude"]), 4)
    (359.4475, -1.4196)
    """
    return _by_date(_core.position, jd, scale)


def rectangular(jd: Any, scale: str = "tt") -> Any:
    """Heliocentric rectangular coordinates of Mars, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers
        Julian dates (days), any shape.
    scale : {"tt", "ut"}
        Time scale of jd (see ``elements``).

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape with the float64 fields ``x`` (towards the
        equinox), ``y`` (90 degrees further along the ecliptic) and ``z`` (towards the
        north ecliptic pole), all in AU.

    Examples
    --------
    >>> r = mars_orbit.rectangular(2451545.0)
    >>> round(float(r["x"]), 4), round(float(r["y"]), 4), round(float(r["z"]), 4)
    (1.3907, -0.0134, -0.0345)
    """
    return _by_date(_core.rectangular, jd, scale)


def delta_t(jd_ut: Any) -> Any:
    """Delta T = TT - UT (seconds) at Julian dates in UT.

    Parameters
    ----------
    jd_ut : array_like of real numbers
        Julian dates (days, UT), any shape.

    Returns
    -------
    float or numpy.ndarray
        Delta T (seconds), float64 of jd_ut's shape, by the polynomials of Espenak and
        Meeus (2006) without their lunar correction; NaN for a NaN date. About 64 s in
        2000 and 69 s in 2025; minutes to hours for dates centuries away.

    Examples
    --------
    >>> 60 < mars_orbit.delta_t(2451545.0) < 70
    True
    """
    dates = _real_array(jd_ut, "jd_ut")
    return _shaped(_core.delta_t(_flat(dates)), dates.shape)


def tt_from_ut(jd_ut: Any) -> Any:
    """Julian dates in TT of Julian dates in UT: jd_ut + delta_t(jd_ut) / 86400.

    Parameters
    ----------
    jd_ut : array_like of real numbers
        Julian dates (days, UT), any shape.

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days, TT), float64 of jd_ut's shape; NaN for a NaN date.

    Examples
    --------
    >>> round((mars_orbit.tt_from_ut(2451545.0) - 2451545.0) * 86400)
    64
    """
    dates = _real_array(jd_ut, "jd_ut")
    return _shaped(_core.tt_from_ut(_flat(dates)), dates.shape)


def julian_date(year: Any, month: Any, day: Any, hour: Any = 0, minute: Any = 0,
                second: Any = 0.0, calendar: str = "mixed") -> Any:
    """Julian dates of calendar dates and times of day.

    Parameters
    ----------
    year, month, day, hour, minute : array_like of integers
        Astronomical year (0 is 1 BC, -100 is 101 BC; within +-1e9), month 1-12, day of
        the month, hour 0-23, minute 0-59. Floats are refused (TypeError), even whole ones.
    second : array_like of real numbers
        Second of the minute, [0, 60). A NaN second gives a NaN Julian date.
    calendar : {"mixed", "gregorian"}
        "mixed": the Julian calendar up to 1582-10-04 and the Gregorian from 1582-10-15
        (the ten days between do not exist); "gregorian": the proleptic Gregorian calendar.

    The arguments are broadcast against each other. The time scale (TT, UT) of the result
    is that of the time given.

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days), float64 of the broadcast shape, exact to the rounding of one
        double (about 40 microseconds near the present).

    Raises
    ------
    ValueError
        If a date or time does not exist (2023-02-29, month 13, hour 24, second 60, ...),
        naming the first one, or for an unknown calendar.
    TypeError
        If a field is not of integers (second: not of real numbers).

    Examples
    --------
    >>> mars_orbit.julian_date(2000, 1, 1, 12)
    2451545.0
    >>> mars_orbit.julian_date(333, 1, 27, 12)  # Julian calendar before 1582
    1842713.0
    >>> mars_orbit.julian_date(2024, [1, 2, 3], 1)
    array([2460310.5, 2460341.5, 2460370.5])
    """
    system = _CALENDARS[_choice(calendar, "calendar", tuple(_CALENDARS))]
    names = ("year", "month", "day", "hour", "minute")
    fields = [_integer_array(v, n) for v, n in zip((year, month, day, hour, minute), names)]
    seconds = _real_array(second, "second")
    try:
        *fields, seconds = np.broadcast_arrays(*fields, seconds)
    except ValueError as error:
        raise ValueError(f"calendar fields cannot be broadcast together: {error}") from None
    shape = seconds.shape
    flat = [_flat(f) for f in fields]
    jd, bad = _core.julian_dates(*flat, _flat(seconds), system)
    if bad >= 0:
        y, mo, d, h, mi = (int(f[bad]) for f in flat)
        s = float(_flat(seconds)[bad])
        raise ValueError(f"no such date or time in the {calendar} calendar: "
                         f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}:{s:06.3f}")
    return _shaped(jd, shape)


def calendar_date(jd: Any, calendar: str = "mixed") -> Any:
    """Calendar dates and times of day of Julian dates.

    Parameters
    ----------
    jd : array_like of real numbers
        Julian dates (days), any shape, finite, with years within +-1e9.
    calendar : {"mixed", "gregorian"}
        As for ``julian_date``.

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape (a record for a scalar jd) with the fields
        ``year`` (astronomical: 0 is 1 BC), ``month`` (1-12), ``day``, ``hour`` (0-23),
        ``minute`` (0-59), all int32, and ``second`` (float64, [0, 60)), rounded to the
        nearest millisecond: an instant within half a millisecond of midnight gives
        00:00:00.000 of the next day. A NaN date gives the record (0, 0, 0, 0, 0, nan):
        month 0 marks it, as no date has one.

    Raises
    ------
    ValueError
        If a date is infinite or its year is beyond +-1e9, or for an unknown calendar.

    Examples
    --------
    >>> d = mars_orbit.calendar_date(2436116.31)
    >>> int(d["year"]), int(d["month"]), int(d["day"]), int(d["hour"]), int(d["minute"])
    (1957, 10, 4, 19, 26)
    >>> round(float(d["second"]), 3)
    24.0
    """
    system = _CALENDARS[_choice(calendar, "calendar", tuple(_CALENDARS))]
    dates = _real_array(jd, "jd")
    flat = _flat(dates)
    records, bad = _core.calendar_dates(flat, system)
    if bad >= 0:
        raise ValueError(f"Julian date {float(flat[bad])!r} has no calendar date "
                         f"(infinite, or a year beyond {_core.calendar_year_limit:.0e})")
    return _shaped(records, dates.shape)


# Julian date of 1970-01-01T00:00, the origin of datetime64, less its half day: an integer.
_UNIX_EPOCH_JD_MIDNIGHT_LESS_HALF = 2440587

# Ticks of each datetime64 unit in one day (the units of a day and finer).
_TICKS_PER_DAY = {
    "D": 1,
    "h": 24,
    "m": 24 * 60,
    "s": 86400,
    "ms": 86400 * 10**3,
    "us": 86400 * 10**6,
    "ns": 86400 * 10**9,
    "ps": 86400 * 10**12,
    "fs": 86400 * 10**15,
    "as": 86400 * 10**18,
}

_INT64_SAFE = 2**62


def julian_date_from_datetime64(values: Any) -> Any:
    """Julian dates of NumPy datetime64 values (proleptic Gregorian, as datetime64 is).

    Parameters
    ----------
    values : array_like of numpy.datetime64
        Instants of any datetime64 unit (years down to attoseconds, with a multiplier or
        not), any shape. The time scale (TT, UT) of the result is that of the values;
        datetime64 has no leap seconds.

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days), float64 of the same shape; NaN for NaT.

    Notes
    -----
    The count of each value is split into whole days and the rest of a day by exact
    integer arithmetic, so the result is the Julian date rounded once or twice to a double
    (within about 40 microseconds near the present), whatever the unit.

    Raises
    ------
    TypeError
        If values are not datetime64.

    Examples
    --------
    >>> mars_orbit.julian_date_from_datetime64(np.datetime64("2000-01-01T12:00"))
    2451545.0
    >>> mars_orbit.julian_date_from_datetime64(np.array(["1970-01-01", "NaT"], "M8[D]"))
    array([2440587.5,       nan])
    """
    array = np.asarray(values)
    if array.dtype.kind != "M":
        raise TypeError(f"values must be numpy.datetime64, not {_describe(values, array)}")
    shape = array.shape
    unit, multiplier = np.datetime_data(array.dtype)
    flat = array.reshape(-1)
    missing = np.isnat(flat)
    if unit == "generic":
        if not missing.all():
            raise TypeError("datetime64 values must have a unit")
        return _shaped(np.full(flat.shape, np.nan), shape)
    if unit in ("Y", "M", "W"):
        # Whole months and years begin at midnight: NumPy gives their days exactly.
        flat, unit, multiplier = _days_of(flat, missing), "D", 1
    counts = flat.view(np.int64)
    # The instant is counts * multiplier / ticks_per_day days after 1970-01-01T00:00, that
    # is counts * a / b with a / b that fraction in lowest terms.
    ticks = _TICKS_PER_DAY[unit]
    g = math.gcd(multiplier, ticks)
    a, b = multiplier // g, ticks // g
    largest = int(np.abs(counts[~missing]).max(initial=0))
    # In int64 unless a product could overflow; in Python integers then.
    if 2 * b * a < _INT64_SAFE and (largest // b + 1) * a < _INT64_SAFE:
        whole, rest = np.divmod(counts, b)
        extra, rest = np.divmod(rest * a, b)
        days = whole * a + extra
        # From midnight to noon: half a day, kept in integers as halves of b.
        halves = 2 * rest + b
        carry = halves >= 2 * b
        days = days + carry
        halves = halves - carry * (2 * b)
        jd = (_UNIX_EPOCH_JD_MIDNIGHT_LESS_HALF + days).astype(np.float64) + halves / (2 * b)
    else:
        jd = np.array([_julian_date_of_count(int(c), a, b) for c in counts], dtype=np.float64)
    jd[missing] = np.nan
    return _shaped(jd, shape)


def _days_of(values: np.ndarray, missing: np.ndarray) -> np.ndarray:
    """datetime64 values of year, month or week unit as datetime64[D]; ValueError if
    the days are beyond what int64 holds."""
    counts = values.view(np.int64)[~missing]
    unit, multiplier = np.datetime_data(values.dtype)
    years = {"Y": 1, "M": 1 / 12, "W": 7 / 365.2425}[unit] * multiplier
    if counts.size and float(np.abs(counts).max()) * years > 2.5e16:
        raise ValueError("datetime64 values beyond the range of datetime64[D]")
    return values.astype("M8[D]")


def _julian_date_of_count(count: int, a: int, b: int) -> float:
    """Julian date of count * a / b days after 1970-01-01T00:00, in Python integers."""
    days, rest = divmod(count * a, b)
    halves = 2 * rest + b
    if halves >= 2 * b:
        days, halves = days + 1, halves - 2 * b
    return float(_UNIX_EPOCH_JD_MIDNIGHT_LESS_HALF + days) + halves / (2 * b)
