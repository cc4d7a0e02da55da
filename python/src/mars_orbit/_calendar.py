"""Calendars: Julian dates of calendar dates and back, in the mixed or the Gregorian
calendar and in UTC's (whose days may have a leap second), and of NumPy datetime64
values and Python's and pandas' datetimes and back."""

from __future__ import annotations

import datetime
import math
from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from . import _core
from ._coerce import (at_index, choice, describe, first_not, flat, integer_array, not_of,
                      real_array)
from ._records import name_records, scalar_or_array, shaped

if TYPE_CHECKING:
    from numpy.typing import ArrayLike, NDArray

#: Field names and types of the records of ``calendar_date``.
calendar_dtype: np.dtype = name_records(
    _core.calendar_dates(np.empty(0), _core.calendar_system.mixed)[0].dtype, "calendar_date")

_CALENDARS = {
    "mixed": _core.calendar_system.mixed,
    "gregorian": _core.calendar_system.gregorian,
}

# The reason julian_dates gives for a time that exists but whose Julian date has no
# calendar date.
_BEYOND_CALENDAR = 2


def _calendar_fields(year: Any, month: Any, day: Any, hour: Any, minute: Any,
                     second: Any) -> tuple[list[np.ndarray], np.ndarray]:
    """The fields of calendar times broadcast together: the int64 year, month, day, hour
    and minute and the float64 seconds (views of the broadcast shape: a field given once
    is not copied out); TypeError or ValueError as integer_array and real_array say, and
    ValueError for fields that cannot be broadcast together."""
    names = ("year", "month", "day", "hour", "minute")
    fields = [integer_array(v, n) for v, n in zip((year, month, day, hour, minute), names)]
    seconds = real_array(second, "second", "s")
    try:
        *fields, seconds = np.broadcast_arrays(*fields, seconds)
    except ValueError as error:
        raise ValueError(f"calendar fields cannot be broadcast together: {error}") from None
    return fields, seconds


def julian_date(year: ArrayLike, month: ArrayLike, day: ArrayLike, hour: ArrayLike = 0,
                minute: ArrayLike = 0, second: ArrayLike = 0.0,
                calendar: Literal["mixed", "gregorian"] = "mixed",
                ) -> NDArray[np.float64] | np.float64:
    """Julian dates (days, in the time scale of the time given) of calendar dates and
    times of day: the year (astronomical), month, day, hour and minute as integers and
    the second as a real number, broadcast together, in the calendar "mixed" (Julian
    before 1582-10-15) or "gregorian". See doc/python.md, "Calendars".

    >>> import mars_orbit
    >>> mars_orbit.julian_date(2000, 1, 1, 12)
    2451545.0
    """
    system = _CALENDARS[choice(calendar, "calendar", tuple(_CALENDARS))]
    fields, seconds = _calendar_fields(year, month, day, hour, minute, second)
    jd, bad, why = _core.julian_dates(*fields, seconds, system)
    if bad >= 0:
        at = np.unravel_index(bad, seconds.shape)
        y, mo, d, h, mi = (int(f[at]) for f in fields)
        time = (f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}:{float(seconds[at]):06.3f}"
                f"{at_index(bad, seconds.shape)}")
        if why == _BEYOND_CALENDAR:
            raise ValueError(f"no Julian date for {time} in the {calendar} calendar that "
                             f"calendar_date can take back: rounded to a double it falls "
                             f"past the end of the year {_core.calendar_year_limit}")
        raise ValueError(f"no such date or time in the {calendar} calendar: {time}")
    return scalar_or_array(jd)


def calendar_date(jd: ArrayLike,
                  calendar: Literal["mixed", "gregorian"] = "mixed",
                  ) -> NDArray[np.void] | np.void:
    """Calendar dates and times of day of Julian dates (days): records of
    ``calendar_dtype`` (year, month, day, hour, minute, second rounded to the
    millisecond). See doc/python.md, "Calendars".

    >>> import mars_orbit
    >>> d = mars_orbit.calendar_date(2436116.31)
    >>> int(d["year"]), int(d["month"]), int(d["day"]), int(d["hour"]), int(d["minute"])
    (1957, 10, 4, 19, 26)
    """
    system = _CALENDARS[choice(calendar, "calendar", tuple(_CALENDARS))]
    dates = real_array(jd, "jd", "day")
    flat_dates = flat(dates)
    records, bad = _core.calendar_dates(flat_dates, system)
    if bad >= 0:
        raise ValueError(f"Julian date {float(flat_dates[bad])!r}{at_index(bad, dates.shape)} "
                         "has no calendar date "
                         f"(infinite, or a year beyond {_core.calendar_year_limit:.0e})")
    return shaped(records, dates.shape)


def utc_julian_date(year: ArrayLike, month: ArrayLike, day: ArrayLike, hour: ArrayLike = 0,
                    minute: ArrayLike = 0, second: ArrayLike = 0.0,
                    ) -> NDArray[np.float64] | np.float64:
    """UTC Julian dates (days, ERFA's quasi Julian dates, see ``tt_from_utc``) of UTC
    calendar times (Gregorian, from 1960 on), whose last second of a day may run past 60
    (a leap second): the inverse of ``utc_calendar_date``. See doc/python.md,
    "Calendars".

    >>> import mars_orbit
    >>> float(mars_orbit.utc_julian_date(2016, 12, 31, 23, 59, 60.5)) == (
    ...     2457753.5 + 86400.5 / 86401)
    True
    """
    fields, seconds = _calendar_fields(year, month, day, hour, minute, second)
    jd, bad, why = _core.utc_julian_dates(*fields, seconds)
    if bad >= 0:
        at = np.unravel_index(bad, seconds.shape)
        y, mo, d, h, mi = (int(f[at]) for f in fields)
        s = float(seconds[at])
        time = f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}:{s:06.3f}"
        if why == _core.utc_status.before_1960:
            raise ValueError(f"UTC begins on 1960-01-01: {time} is before it (give earlier "
                             f"times in UT, scale 'ut')")
        # The length of the day, for fields that a C int holds (others have no such day).
        in_int = all(-2**31 <= v < 2**31 for v in (y, mo, d))
        length = _core.utc_day_length(y, mo, d) if in_int else math.nan
        step = round(length - 86400.0, 7)
        if h == 23 and mi == 59 and not math.isnan(step) and step != 0.0:
            end = f"the day ends at 23:59:{60.0 + step:.9g}"
            if step < 0:
                why_text = (f"{end}, where UTC skips {-step:.9g} s ahead (TAI - UTC falls by "
                            f"{-step:.9g} s)")
            else:
                why_text = (f"{end}: its last minute has {step:.9g} s more (TAI - UTC grows "
                            f"by {step:.9g} s)")
            raise ValueError(f"no such instant in UTC: {time}: {why_text}")
        leap = " (60 s only in the last minute of a day that ends with a leap second)"
        raise ValueError(f"no such date or time in UTC: {time}{leap if s >= 60 else ''}")
    return scalar_or_array(jd)


def utc_calendar_date(jd_utc: ArrayLike) -> NDArray[np.void] | np.void:
    """UTC calendar times (Gregorian) of UTC Julian dates (days, from 1960 on): records of
    ``calendar_dtype`` rounded to the millisecond of the UTC clock, whose second is
    60.xxx during a leap second; the inverse of ``utc_julian_date``. See doc/python.md,
    "Calendars".

    >>> import mars_orbit
    >>> d = mars_orbit.utc_calendar_date(2457753.5 + 86400.5 / 86401)
    >>> int(d["day"]), int(d["hour"]), int(d["minute"]), float(d["second"])
    (31, 23, 59, 60.5)
    """
    dates = real_array(jd_utc, "jd_utc", "day")
    flat_dates = flat(dates)
    records, bad = _core.utc_calendar_dates(flat_dates)
    if bad >= 0:
        raise ValueError(f"UTC Julian date {float(flat_dates[bad])!r} has no UTC calendar date "
                         f"(infinite, before 1960, where UTC begins, or beyond the calendar)")
    return shaped(records, dates.shape)


# Length of a tick of each datetime64 unit that is a fixed number of seconds: (seconds,
# decimals) for a tick of seconds * 10^-decimals s.
_TICK_LENGTHS = {
    "W": (7 * 86400, 0),
    "D": (86400, 0),
    "h": (3600, 0),
    "m": (60, 0),
    "s": (1, 0),
    "ms": (1, 3),
    "us": (1, 6),
    "ns": (1, 9),
    "ps": (1, 12),
    "fs": (1, 15),
    "as": (1, 18),
}

# Ticks a day of the datetime64 units that datetime64_from_julian_date gives.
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


def julian_date_from_datetime64(
        values: ArrayLike | datetime.date) -> NDArray[np.float64] | np.float64:
    """Julian dates (days) of NumPy datetime64 values of any unit, or of
    datetime.datetime, datetime.date and pandas.Timestamp values; NaN for NaT. See
    doc/python.md, "Calendars".

    >>> import numpy as np
    >>> import mars_orbit
    >>> mars_orbit.julian_date_from_datetime64(np.datetime64("2000-01-01T12:00"))
    2451545.0
    """
    array = _datetime64_array(values)
    if array.dtype.kind == "O":
        # Python's and pandas' datetimes in a list or an object array: one at a time.
        jd = np.array([julian_date_from_datetime64(_datetime64_array(v)) for v in array.flat],
                      dtype=np.float64)
        return shaped(jd, array.shape)
    if array.dtype.kind != "M":
        raise TypeError(f"values must be numpy.datetime64, datetime.datetime, datetime.date "
                        f"or pandas.Timestamp, not {describe(values, array)}")
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    unit, multiplier = np.datetime_data(array.dtype)
    if unit == "generic":
        if not np.isnat(array).all():
            raise TypeError("datetime64 values must have a unit")
        return shaped(np.full(array.size, np.nan), array.shape)
    if unit in ("Y", "M"):
        # Whole months and years begin at midnight: NumPy gives their days exactly.
        array, unit, multiplier = _days_of(array), "D", 1
    seconds, decimals = _TICK_LENGTHS[unit]
    jd = _core.julian_dates_of_counts(array.view(np.int64), seconds * multiplier, decimals)
    return scalar_or_array(jd)


def _datetime64_array(values: Any) -> np.ndarray:
    """values as an array: a datetime.datetime (at its UTC instant if it has a time zone),
    datetime.date or pandas.Timestamp as a 0-d datetime64 array of its resolution, anything
    else by numpy.asarray (an object array if it holds such values)."""
    if hasattr(values, "to_datetime64") and not isinstance(values, np.ndarray):
        return np.asarray(values.to_datetime64())  # pandas: nanoseconds, UTC if aware
    if isinstance(values, datetime.datetime):
        if values.tzinfo is not None:
            values = values.astimezone(datetime.timezone.utc).replace(tzinfo=None)
        return np.asarray(np.datetime64(values, "us"))
    if isinstance(values, datetime.date):
        return np.asarray(np.datetime64(values, "D"))
    array = np.asarray(values)
    if array.dtype.kind == "O":
        bad = first_not(array, lambda v: isinstance(v, (datetime.date, np.datetime64))
                        or hasattr(v, "to_datetime64"))
        if bad >= 0:
            raise TypeError(not_of("values", "datetimes", values, array, bad))
    return array


def _days_of(values: np.ndarray) -> np.ndarray:
    """datetime64 values of year or month unit (native byte order) as datetime64[D];
    ValueError if the days are beyond what int64 holds."""
    counts = values.view(np.int64)[~np.isnat(values)]
    unit, multiplier = np.datetime_data(values.dtype)
    years = {"Y": 1, "M": 1 / 12}[unit] * multiplier
    if counts.size and float(np.abs(counts).max()) * years > 2.5e16:
        raise ValueError("datetime64 values beyond the range of datetime64[D]")
    return values.astype("M8[D]")


def datetime64_from_julian_date(
        jd: ArrayLike,
        unit: Literal["D", "h", "m", "s", "ms", "us", "ns", "ps", "fs", "as"] = "ns",
) -> NDArray[np.datetime64] | np.datetime64:
    """NumPy datetime64[unit] values of Julian dates (days), each the tick nearest the
    date; NaT for NaN: the way back of ``julian_date_from_datetime64``. See
    doc/python.md, "Calendars".

    >>> import mars_orbit
    >>> mars_orbit.datetime64_from_julian_date(2451545.0)
    numpy.datetime64('2000-01-01T12:00:00.000000000')
    """
    choice(unit, "unit", tuple(_TICKS_PER_DAY))
    dates = real_array(jd, "jd", "day")
    counts, bad = _core.counts_of_julian_dates(dates, float(_TICKS_PER_DAY[unit]))
    if bad >= 0:
        date = float(dates.reshape(-1)[bad])
        what = "infinite: it has no" if math.isinf(date) else "beyond the range of"
        raise ValueError(f"Julian date {date!r}{at_index(bad, dates.shape)} is {what} "
                         f"datetime64[{unit}]")
    return scalar_or_array(counts.view(f"M8[{unit}]"))
