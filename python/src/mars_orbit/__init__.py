"""Heliocentric orbit of Mars (ecliptic and equinox J2000.0), and time and seasons on Mars.

The elements come from a semi-analytic theory: cubic secular polynomials in time plus the
periodic perturbations by Mercury, Venus, the Earth, Jupiter and Saturn. The computation
is the project's C++ library; this package gives it NumPy arrays.

Every function works like a NumPy ufunc: its arguments are converted with
``numpy.asarray`` and broadcast against each other, the result has their shape, and a
scalar in gives a scalar out (a ``numpy.void`` record for the structured results). Work
on arrays runs in C++ without the GIL, so threads may call the functions at once.

Time scales: a Julian date is read as Terrestrial Time (TT, the dynamical time of the
theory; TDB differs by less than 2 ms) unless ``scale="ut"`` says it is Universal Time,
which is converted by the library's Delta T (``delta_t``), or ``scale="utc"`` that it is
Coordinated Universal Time (from 1960 on), converted by ERFA's leap seconds
(``tt_from_utc``). An astropy ``Time`` is read at its Julian date in TT (and, for a site
of ``sky``, turns the Earth by its own UT1), an astropy ``Quantity`` of time in the unit
of its parameter; ``julian_date_from_datetime64`` takes NumPy, Python and pandas
datetimes, and ``datetime64_from_julian_date`` goes back. astropy and pandas are
recognised by what their objects have: the package needs neither, and imports nothing of
them but astropy's settings, to keep astropy from downloading while it reads a Time.

Accuracy of the positions against the VSOP87B theory: about 3" in longitude, 0.6" in
latitude and 1400 km in radius over 1900-2100; 16", 0.9" and 2600 km over 1000-3000.

Time and seasons on Mars come from the same orbit and the IAU pole of Mars: the solar
longitude Ls (``solar_longitude``), the Mars Year and its start (``mars_year``,
``mars_year_start``), the Mars Sol Date, Coordinated Mars Time, and with them the local
solar times and the subsolar point (``mars_time``, a record).

Where Mars is in the sky (``sky``, a record): its astrometric and apparent places, its
distance, phase, brightness and size, and from a site on the Earth its altitude and
azimuth, from the theory's Mars and ERFA's Earth. Its events (``events``): oppositions,
conjunctions, quadratures, closest approaches, retrograde loops, apsides, nodes and the
seasons, found between two dates.

>>> import mars_orbit
>>> el = mars_orbit.elements(2451545.0)
>>> round(float(el["semimajor_axis"]), 7)
1.523679
"""

from __future__ import annotations

import contextlib
import datetime
import importlib
import math
import numbers
import threading
import types
import warnings
from collections.abc import Iterable, Iterator, Mapping
from typing import TYPE_CHECKING, Any, Literal

import numpy as np

# Absolute, so that `python -m doctest` of this file, which imports it as a module of
# its own, finds the compiled part too.
from mars_orbit import _core

__all__ = [
    "J2000",
    "__version__",
    "calendar_date",
    "datetime64_from_julian_date",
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
    "ut_from_tt",
    "longitude_of_perihelion",
    "eccentric_anomaly",
    "true_anomaly",
    "perihelion_distance",
    "aphelion_distance",
    "sidereal_period",
    "time_of_perihelion",
    "solar_longitude",
    "mars_year",
    "mars_year_start",
    "mars_sol_date",
    "coordinated_mars_time",
    "mars_time",
    "mars_time_dtype",
    "tt_from_utc",
    "utc_from_tt",
    "utc_julian_date",
    "utc_calendar_date",
    "sky",
    "sky_dtype",
    "events",
    "events_dtype",
    "event_kinds",
]

if TYPE_CHECKING:
    from astropy.coordinates import EarthLocation
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

# The annotations of the public functions are for reading: help() shows them as written.
# Type checkers read the stubs in __init__.pyi.

__version__: str = _core.__version__

#: Julian date of the epoch J2000.0 (2000-01-01 12h TT).
J2000: float = _core.J2000

#: Field names and types of the records.
elements_dtype: np.dtype = _core.elements(np.empty(0), False).dtype
position_dtype: np.dtype = _core.position(np.empty(0), False).dtype
rectangular_dtype: np.dtype = _core.rectangular(np.empty(0), False).dtype
calendar_dtype: np.dtype = _core.calendar_dates(np.empty(0),
                                                _core.calendar_system.mixed)[0].dtype
mars_time_dtype: np.dtype = _core.mars_time(np.empty(0), np.empty(0), False).dtype
sky_dtype: np.dtype = _core.sky(np.empty(0), None, None).dtype

_SCALES = ("tt", "ut", "utc")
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


# The units that a Quantity may be converted to: their kind (astropy's physical type) and
# their name in a message.
_UNITS = {
    "day": ("time", "days"),
    "s": ("time", "seconds"),
    "deg": ("angle", "degrees"),
    "m": ("length", "metres"),
}


def _real_array(values: Any, name: str, unit: str | None) -> np.ndarray:
    """values as a float64 array of its own shape: real numbers in unit ("day", "s" or
    "deg"), or an astropy Quantity of that kind, converted to unit; TypeError if it holds
    neither, ValueError for a number beyond the range of float64. For a unit of None (a
    pure number) a Quantity is refused."""
    if _is_time(values):
        if unit != "day":
            raise TypeError(f"{name} must be real numbers, not an astropy Time")
        raise TypeError(f"{name} must be real numbers, not an astropy Time: pass its Julian "
                        "date in the scale meant (time.tt.jd, time.ut1.jd); the functions of "
                        "a date in TT (elements, position, ...) take a Time itself")
    if _is_quantity(values):
        if unit is None:
            raise TypeError(f"{name} must be real numbers, not {_quantity_of(values.unit)}")
        values = _in_unit(values, name, unit)
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "M":
        raise TypeError(f"{name} must be real numbers; for datetime64 values use "
                        "julian_date_from_datetime64")
    if kind in "iu" or (kind == "f" and array.dtype.itemsize <= 8):
        return array.astype(np.float64, copy=False)
    if kind == "f":
        # long double: its finite values beyond float64 would become infinities.
        with np.errstate(over="ignore"):
            converted = array.astype(np.float64)
        beyond = np.flatnonzero(np.isinf(converted) & np.isfinite(array))
        if beyond.size:
            raise ValueError(f"{name} holds a number beyond the range of float64"
                             f"{_at_index(beyond[0], array.shape)}")
        return converted
    if kind == "O":
        return _of_objects(values, array, name, numbers.Real, np.float64,
                           f"{name} holds a number beyond the range of float64")
    raise TypeError(f"{name} must be real numbers, not {_describe(values, array)}")


def _of_objects(values: Any, array: np.ndarray, name: str, number: type, dtype: Any,
                too_large: str) -> np.ndarray:
    """values (array: their object array) as an array of dtype (float64 or int64) if
    they are numbers of the type number (numbers.Real or numbers.Integral) and not bools;
    TypeError naming the first that is not (_not_of), ValueError with the message
    too_large for one beyond the range of dtype."""
    bad = _first_not(array, lambda v: isinstance(v, number) and not isinstance(v, bool))
    if bad >= 0:
        wanted = "real numbers" if dtype is np.float64 else "integers"
        raise TypeError(_not_of(name, wanted, values, array, bad))
    try:
        return np.asarray(values, dtype=dtype)
    except OverflowError:
        raise ValueError(too_large) from None


def _quantity_of(unit: Any) -> str:
    """"a Quantity in" the unit, or "a dimensionless Quantity", for a message."""
    text = str(unit)
    return f"a Quantity in {text}" if text else "a dimensionless Quantity"


def _at_index(flat_index: int, shape: tuple[int, ...]) -> str:
    """" at index i" (" at index (i, j, ...)" for several axes) of the element at
    flat_index in C order of an array of the shape, for a message; "" for a scalar."""
    if shape == ():
        return ""
    index = tuple(int(i) for i in np.unravel_index(int(flat_index), shape))
    return f" at index {index[0] if len(index) == 1 else index}"


def _first_not(array: np.ndarray, wanted: Any) -> int:
    """The index in C order of the first element of array for which wanted is false,
    or -1."""
    for i, value in enumerate(array.flat):
        if not wanted(value):
            return i
    return -1


def _is_missing(value: Any) -> bool:
    """True for the marks of a missing value: None, pandas.NA and pandas.NaT."""
    return value is None or type(value).__name__ in ("NAType", "NaTType")


# What to give instead of a missing value, by the kind of value wanted.
_INSTEAD_OF_MISSING = {
    "real numbers": "give NaN for a value not known (for a pandas array, "
                    "to_numpy(float, na_value=float('nan')))",
    "integers": "every field must be given",
    "datetimes": "give NaT for a date not known",
}


def _not_of(name: str, wanted: str, values: Any, array: np.ndarray, bad: int) -> str:
    """The message of a TypeError for values (array: numpy.asarray of them), which must be
    of the wanted kind (a key of _INSTEAD_OF_MISSING) and whose element at flat index bad
    is not: a missing value is called so, with what to give instead."""
    value = array.flat[bad]
    at = _at_index(bad, array.shape)
    if _is_missing(value):
        what = "is a missing value" if array.ndim == 0 else "holds a missing value"
        return f"{name} {what} ({value!r}){at}: {_INSTEAD_OF_MISSING[wanted]}"
    if wanted == "datetimes":
        wanted = "numpy.datetime64, datetime.datetime, datetime.date or pandas.Timestamp"
    if array.ndim == 0 and not isinstance(values, np.ndarray):
        return f"{name} must be {wanted}, not {type(value).__name__}"
    return f"{name} must be {wanted}, not {type(value).__name__} ({value!r:.40}){at}"


# astropy's Time and Quantity are recognised by what they have, so that the package
# neither needs astropy nor imports it.

def _is_time(values: Any) -> bool:
    """True for an astropy Time (a two-part Julian date convertible to TT). Its scales
    are looked up in its list of them: asking a Time for one of them converts it."""
    return (all(hasattr(values, a) for a in ("jd1", "jd2", "scale"))
            and "tt" in getattr(values, "SCALES", ()))


def _is_quantity(values: Any) -> bool:
    """True for an astropy Quantity (numbers with a unit)."""
    return hasattr(values, "unit") and hasattr(values, "to_value")


def _in_unit(quantity: Any, name: str, unit: str) -> Any:
    """The values of an astropy Quantity in unit; TypeError for one of another kind."""
    kind, plural = _UNITS[unit]
    if getattr(quantity.unit, "physical_type", None) != kind:
        article = "an" if kind[0] in "aeiou" else "a"
        raise TypeError(f"{name} is {_quantity_of(quantity.unit)}, which is not {article} "
                        f"{kind}: give it as numbers in {plural}, or as a Quantity of {kind} "
                        f"(converted to {plural})")
    return quantity.to_value(unit)


# astropy may fetch tables from the network while it converts a Time (its leap seconds
# when they look old, the IERS Earth orientation for UT1): the package never lets it,
# turning astropy's downloads off while it reads a Time. The threads that read Times at
# once share one setting, put back when the last of them is done.
_download_lock = threading.Lock()
_download_readers = 0
_download_setting: Any = None


@contextlib.contextmanager
def _no_downloads() -> Iterator[None]:
    """A context in which astropy does not download (its iers.conf.auto_download off),
    for reading an astropy Time; nothing where astropy's iers module cannot be imported."""
    global _download_readers, _download_setting
    try:
        conf = importlib.import_module("astropy.utils.iers").conf
    except ImportError:
        yield
        return
    with _download_lock:
        if _download_readers == 0:
            _download_setting = conf.auto_download
            conf.auto_download = False
        _download_readers += 1
    try:
        yield
    finally:
        with _download_lock:
            _download_readers -= 1
            if _download_readers == 0:
                conf.auto_download = _download_setting


def _given_dates(jd: Any, scale: str, name: str) -> tuple[np.ndarray, str]:
    """Julian dates of jd and their scale (one of _SCALES): an astropy Time gives its
    Julian date in TT, jd1 + jd2 of its two-part form rounded once, and must have scale
    "tt"."""
    scale = _choice(scale, "scale", _SCALES)
    if not _is_time(jd):
        return _real_array(jd, name, "day"), scale
    if scale != "tt":
        raise ValueError(f"{name} is an astropy Time, whose own scale ({jd.scale}) is "
                         "converted to TT: leave scale as 'tt'")
    with _no_downloads():
        tt = jd.tt
    return np.add(tt.jd1, tt.jd2, dtype=np.float64), "tt"


# The TT at which UTC begins (1960-01-01 00:00 UTC).
_UTC_BEGINS_TT = float(_core.tt_from_utc(np.array([2436934.5]))[0][0])


def _time_ut1(time: Any, jd_tt: np.ndarray) -> np.ndarray:
    """The UT1 (Julian dates, flat) of the astropy Time time, whose Julian dates in TT are
    jd_tt (flat), from the Time itself and never from tables: its own Julian date if its
    scale is UT1; else the UT1 of the UT1 - UTC it holds (set by its user, or found
    before); else its UTC taken as UT1 (UT1 - UTC is kept under 0.9 s), converted as ERFA
    does on the day of a leap second (eraUtcut1); where it has no UTC (before 1960), the
    UT of delta_t, as for a date in TT."""
    times = time.reshape(-1)
    with _no_downloads():
        if time.scale == "ut1" or hasattr(time, "_delta_ut1_utc"):
            ut1 = times.ut1
            return np.add(ut1.jd1, ut1.jd2, dtype=np.float64)
        jd_ut1 = _core.ut_from_tt(jd_tt)
        has_utc = jd_tt >= _UTC_BEGINS_TT
        if has_utc.any():
            utc = times[has_utc].utc
            utc.delta_ut1_utc = 0.0
            ut1 = utc.ut1
            jd_ut1[has_utc] = np.add(ut1.jd1, ut1.jd2, dtype=np.float64)
    return jd_ut1


def _tt_dates(jd: Any, scale: str, name: str) -> tuple[np.ndarray, bool]:
    """Julian dates of jd and whether they are UT: UTC dates are converted to TT (see
    _given_dates for an astropy Time)."""
    dates, scale = _given_dates(jd, scale, name)
    if scale == "utc":
        return _converted(_core.tt_from_utc, dates, name, "UTC"), False
    return dates, scale == "ut"


def _converted(convert: Any, dates: np.ndarray, name: str, scale: str) -> np.ndarray:
    """dates (of any shape) converted by the _core function convert (tt_from_utc or
    utc_from_tt, dates in the scale named); ValueError naming the first date it
    refuses. A date that is not finite gives NaN."""
    flat = _flat(dates)
    converted, bad, why = convert(flat)
    if bad >= 0:
        date = float(flat[bad])
        at = _at_index(bad, dates.shape)
        if why == _core.utc_status.before_1960:
            reason = ("UTC begins on 1960-01-01: give earlier dates in UT (scale 'ut', the "
                      "UT of delta_t)" if scale == "UTC" else
                      "it is before 1960, where UTC begins, and has no UTC")
        else:
            reason = "no such instant in UTC (the leap seconds' calendar does not reach it)"
        raise ValueError(f"{name} {date!r} ({scale}){at}: {reason}")
    return converted.reshape(dates.shape)


def _integer_array(values: Any, name: str) -> np.ndarray:
    """values as an int64 array of its own shape; TypeError for a value that is not an
    integer, ValueError for one that is too large for int64."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "i" or (kind == "u" and array.dtype.itemsize < 8) or (
            array.size == 0 and kind in "iuf"):
        return array.astype(np.int64, copy=False)
    if kind == "u":
        # Compared as uint64: against a Python int NumPy would compare in float64, where
        # 2**63 equals the largest int64.
        beyond = np.flatnonzero(array > np.uint64(np.iinfo(np.int64).max))
        if beyond.size:
            raise ValueError(f"no such date: {name} beyond the range of int64"
                             f"{_at_index(beyond[0], array.shape)}")
        return array.astype(np.int64)
    if kind == "O":
        return _of_objects(values, array, name, numbers.Integral, np.int64,
                           f"no such date: {name} beyond the range of int64")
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


def _by_date(function: Any, jd: Any, scale: str) -> Any:
    """Applies the _core function (flat dates, ut flag) to jd of any shape."""
    dates, ut = _tt_dates(jd, scale, "jd")
    return _shaped(function(_flat(dates), ut), dates.shape)


def _of_dates(function: Any, jd: Any, name: str) -> Any:
    """Applies the _core function of flat dates to jd (days, not a Time) of any shape."""
    dates = _real_array(jd, name, "day")
    return _shaped(function(_flat(dates)), dates.shape)


def elements(jd: ArrayLike | Time,
             scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Orbital elements of Mars at Julian dates, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape; int and float32 values are converted to float64,
        an astropy Quantity of time to days. An astropy Time gives its Julian date in TT
        (jd1 + jd2 of its two-part form, rounded once), whatever its own scale; scale
        must then be "tt".
    scale : {"tt", "ut", "utc"}
        Time scale of jd: Terrestrial Time (the theory's dynamical time); Universal
        Time, converted to TT by ``delta_t``; or Coordinated Universal Time, converted by
        ERFA's leap seconds (``tt_from_utc``: ERFA's quasi Julian dates, from 1960 on).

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
    elements.

    Far from J2000 the cubic secular polynomials lose their physical meaning step by step
    (README, "Far from J2000"): within a few thousand years of J2000 the elements stay
    close to Mars's, but the accuracy figures no longer hold; from about 42 000 years on
    either side the eccentricity passes 0.5, and from about 52 500 years after J2000
    (51 600 before) it exceeds 1: the elements no longer describe an ellipse, and the
    positions, anomalies and times of perihelion are NaN; from about 80 600 years after
    J2000 (91 000 before) the inclination has no real value and is NaN (the other elements
    go on). A NaN or infinite date gives NaN for every computed element.

    Examples
    --------
    >>> import mars_orbit
    >>> el = mars_orbit.elements(2451545.0)
    >>> float(el["eccentricity"])  # doctest: +ELLIPSIS
    0.09331...
    >>> mars_orbit.elements([2451545.0, 2460000.5])["node"].shape
    (2,)
    """
    return _by_date(_core.elements, jd, scale)


def position(jd: ArrayLike | Time,
             scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Heliocentric ecliptic position of Mars, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape (see ``elements``).
    scale : {"tt", "ut", "utc"}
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
    16", 0.9" and 2600 km over 1000-3000. NaN where the elements are NaN, which includes
    every date from about 52 500 years after J2000 (51 600 before) on, where the
    eccentricity exceeds 1 (see ``elements`` for dates far from J2000).

    Examples
    --------
    >>> import mars_orbit
    >>> p = mars_orbit.position(2451545.0)
    >>> round(float(p["longitude"]), 4), round(float(p["latitude"]), 4)
    (359.4475, -1.4196)
    """
    return _by_date(_core.position, jd, scale)


def rectangular(jd: ArrayLike | Time,
                scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Heliocentric rectangular coordinates of Mars, ecliptic and equinox J2000.0.

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape (see ``elements``).
    scale : {"tt", "ut", "utc"}
        Time scale of jd (see ``elements``).

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape with the float64 fields ``x`` (towards the
        equinox), ``y`` (90 degrees further along the ecliptic) and ``z`` (towards the
        north ecliptic pole), all in AU.

    Notes
    -----
    As for ``position``: geometric, NaN where the elements are NaN or describe no ellipse
    (from about 52 500 years after J2000, 51 600 before).

    Examples
    --------
    >>> import mars_orbit
    >>> r = mars_orbit.rectangular(2451545.0)
    >>> round(float(r["x"]), 4), round(float(r["y"]), 4), round(float(r["z"]), 4)
    (1.3907, -0.0134, -0.0345)
    """
    return _by_date(_core.rectangular, jd, scale)


# The notes of a quantity of the elements.
_ELEMENTS_NOTES = """Computed from the elements by the library, as the program's column of
    the same name (see ``elements``, also for dates far from J2000, where the quantities
    that need an ellipse are NaN)."""


def _quantity(name: str, summary: str, returns: str, examples: str,
              notes: str = _ELEMENTS_NOTES) -> Any:
    """A function of Julian dates giving the library's quantity name (_core.name, of the
    dates and the scale), with its docstring: the summary line, the text of its Returns
    section, doctest lines "code -> result" (one a line) and the text of its Notes."""
    core = getattr(_core, name)

    def quantity(jd: ArrayLike | Time,
                 scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.float64] | np.float64:
        return _by_date(core, jd, scale)

    quantity.__name__ = quantity.__qualname__ = name
    doctest_lines = "".join(f"""
    >>> {code}
    {result}""" for code, result in (line.split(" -> ") for line in examples.splitlines()))
    quantity.__doc__ = f"""{summary}

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape; a Time gives its TT.
    scale : {{"tt", "ut", "utc"}}
        Time scale of jd (see ``elements``).

    Returns
    -------
    float or numpy.ndarray
        {returns}

    Notes
    -----
    {notes}

    Examples
    --------
    >>> import mars_orbit{doctest_lines}
    """
    return quantity


longitude_of_perihelion = _quantity(
    "longitude_of_perihelion",
    "Longitude of perihelion of Mars, node + arg_perihelion reduced to [0, 360) degrees.",
    "Degrees, float64 of jd's shape; NaN where the elements are NaN.",
    "round(float(mars_orbit.longitude_of_perihelion(2451545.0)), 4) -> 336.1003")
eccentric_anomaly = _quantity(
    "eccentric_anomaly",
    "Eccentric anomaly E of Mars, from Kepler's equation E - e sin E = M.",
    """E (degrees, [0, 360)), float64 of jd's shape, to full double precision of the
        elements' M and e; NaN where they are NaN or e is not below 1.""",
    "round(float(mars_orbit.eccentric_anomaly(2451545.0)), 5) -> 21.29792")
true_anomaly = _quantity(
    "true_anomaly",
    "True anomaly of Mars: the angle at the Sun from perihelion to Mars.",
    """Degrees, [0, 360), float64 of jd's shape; NaN where the elements are NaN or the
        eccentricity is not below 1.""",
    "round(float(mars_orbit.true_anomaly(2451545.0)), 5) -> 23.33254")
perihelion_distance = _quantity(
    "perihelion_distance",
    "Perihelion distance of Mars, a (1 - e).",
    "AU, float64 of jd's shape.",
    "round(float(mars_orbit.perihelion_distance(2451545.0)), 6) -> 1.381499")
aphelion_distance = _quantity(
    "aphelion_distance",
    "Aphelion distance of Mars, a (1 + e).",
    "AU, float64 of jd's shape.",
    "round(float(mars_orbit.aphelion_distance(2451545.0)), 6) -> 1.665859")
sidereal_period = _quantity(
    "sidereal_period",
    "Sidereal period of Mars, 360 / n, from the elements' mean daily motion n.",
    """Days, float64 of jd's shape: the period of the day's n, which follows the
        perturbations of a (686.89 to 687.07 days over 1900-2100, 686.971 at J2000),
        about the mean 686.980 days of the mean longitude's rate.""",
    "round(float(mars_orbit.sidereal_period(2451545.0)), 3) -> 686.971")
time_of_perihelion = _quantity(
    "time_of_perihelion",
    "Julian date (TT) of the perihelion passage of Mars nearest each date.",
    """Julian dates (days, TT, whatever the scale of jd), float64 of jd's shape:
        epoch - M / n with the mean anomaly M reduced to (-180, 180] degrees (M = 180
        gives the passage ahead), the passage of the elements as a fixed ellipse. Over
        1900-2100 it lies within 0.23 day of the zero of the theory's own mean anomaly,
        and for the elements of the day within 3 minutes of the least heliocentric
        distance.""",
    "round(float(mars_orbit.time_of_perihelion(2451545.0)), 4) -> 2451508.0639")


# Time and seasons on Mars: each function the library's, at the date in TT.
solar_longitude = _quantity(
    "solar_longitude",
    "Areocentric solar longitude Ls of Mars: the season on Mars.",
    """Ls (degrees, [0, 360)), float64 of jd's shape: the planetocentric longitude of the
        Sun seen from Mars, in the plane of Mars's orbit, from Mars's northern vernal
        equinox. 0 is the northern spring equinox, 90 the northern summer solstice, 180
        the autumn equinox, 270 the winter solstice. NaN for a NaN or infinite date and
        where the theory has no position (see ``position``).""",
    """round(float(mars_orbit.solar_longitude(2451545.0)), 4) -> 274.3766
mars_orbit.solar_longitude([2460000.5, 2460100.5]).round(2) -> array([28.97, 73.36])""",
    """Geometric, from the theory's position and orbital plane of Mars and the IAU (2009)
    north pole of Mars, without the aberration of the Sun's light (which would move it
    0.004 to 0.005 degrees back). Over 1900-2100 it agrees with the analytic
    representation of Allison and McEwen (2000) within 0.0122 degrees, some 40 minutes of
    time at the rate of Ls. Arrays are computed by the library's batch form, bit for bit
    the values of single dates; ``mars_time`` gives Ls with the rest of time on Mars.""")
mars_year = _quantity(
    "mars_year",
    "Mars Year of Julian dates, as Clancy et al. (2000) count them.",
    """The Mars Year MY, a whole number as float64, of jd's shape: year n runs from
        ``mars_year_start(n)`` up to ``mars_year_start(n + 1)``. MY 1 began at Ls = 0 on
        1955-04-11; the years before it are 0, -1, -2, ... without a gap. NaN outside MY
        -5000 to 5000 (which begin in the years -7451 and 11357), and where Ls is NaN.""",
    """float(mars_orbit.mars_year(2451545.0)) -> 24.0
mars_orbit.mars_year(mars_orbit.julian_date([1955, 2025], 1, 1)) -> array([ 0., 38.])""",
    """Decided by the same Ls as ``solar_longitude``, so that
    ``mars_year(mars_year_start(n))`` is n.""")
mars_sol_date = _quantity(
    "mars_sol_date",
    "Mars Sol Date MSD: the count of sols, (JD_TT - 2405522.0028779) / 1.0274912517.",
    """MSD (sols), float64 of jd's shape, as Allison and McEwen (2000) define it: MSD 0
        began at midnight on Mars's prime meridian on 1873-12-29; a sol is 1.0274912517
        days. NaN for a NaN date, an infinity for an infinite one.""",
    "round(float(mars_orbit.mars_sol_date(2451545.0)), 5) -> 44791.61944",
    "The library's, from the date in TT whatever the scale of jd.")
coordinated_mars_time = _quantity(
    "coordinated_mars_time",
    "Coordinated Mars Time MTC: the mean solar time at Mars's prime meridian.",
    """MTC (hours, [0, 24)), 24 h times the fraction of the Mars Sol Date, float64 of
        jd's shape; NaN for a date that is not finite.""",
    "round(float(mars_orbit.coordinated_mars_time(2451545.0)), 4) -> 14.8665",
    "The library's, from the date in TT whatever the scale of jd.")


def mars_year_start(n: ArrayLike, scale: Literal["tt", "ut", "utc"] = "tt",
                    ) -> NDArray[np.float64] | np.float64:
    """Julian dates at which Mars Years begin: the instants at which Ls passes 0.

    Parameters
    ----------
    n : array_like of real numbers
        Mars Years, any shape: whole numbers (int or float) from -5000 to 5000, or NaN.
    scale : {"tt", "ut", "utc"}
        Time scale of the result: Terrestrial Time, Universal Time by the library's
        ``ut_from_tt``, or UTC by ``utc_from_tt`` (from 1960 on: MY 4 and later).

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days, in scale), float64 of n's shape: the first instant of a grid
        of 2^-27 day (0.64 ms) at which Ls has passed 0, the instant of the event
        ``northern_spring_equinox`` of ``events`` bit for bit. ``solar_longitude`` there
        is in [0, 5e-9) degrees and ``mars_year`` is n; 0.64 ms earlier Ls has not yet
        passed 0 (it is just below 360). NaN for a NaN n.

    Raises
    ------
    ValueError
        If a value of n is not a whole number from -5000 to 5000, naming the first; for
        scale "utc", if a year begins before 1960.
    TypeError
        If n is not of real numbers.

    Notes
    -----
    The starts of MY 1 and MY 24 to 38 fall on the days that Piqueux et al. (2015) list.

    Examples
    --------
    >>> import mars_orbit
    >>> d = mars_orbit.calendar_date(mars_orbit.mars_year_start(38, "ut"))
    >>> int(d["year"]), int(d["month"]), int(d["day"])
    (2024, 11, 12)
    >>> mars_orbit.mars_year_start([1, 2]).round(3)
    array([2435208.948, 2435895.905])
    """
    scale = _choice(scale, "scale", _SCALES)
    years = _real_array(n, "n", None)
    flat = _flat(years)
    starts = _core.mars_year_start(flat, scale == "ut")
    refused = np.flatnonzero(np.isnan(starts) & ~np.isnan(flat))
    if refused.size:
        raise ValueError(f"no Mars Year {float(flat[refused[0]])!r}"
                         f"{_at_index(refused[0], years.shape)}: n must be a whole "
                         f"number from {_core.mars_year_first} to {_core.mars_year_last}")
    if scale == "utc":
        starts, bad, _ = _core.utc_from_tt(starts)
        if bad >= 0:
            raise ValueError(f"Mars Year {float(flat[bad])!r}{_at_index(bad, years.shape)} "
                             "begins before 1960, where UTC begins: it has no start in UTC "
                             "(scale 'ut' gives it in UT)")
    return _shaped(starts, years.shape)


def mars_time(jd: ArrayLike | Time, scale: Literal["tt", "ut", "utc"] = "tt",
              east_longitude: ArrayLike | None = None) -> NDArray[np.void] | np.void:
    """Time and season on Mars: Ls, Mars Year, sol date, clocks and the subsolar point.

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape; a Time gives its TT (see ``elements``).
    scale : {"tt", "ut", "utc"}
        Time scale of jd (see ``elements``).
    east_longitude : array_like of real numbers, or None
        Planetocentric east longitude on Mars (degrees, -360 to 360; an astropy Quantity
        of angle is converted to degrees) of the local solar times, broadcast against jd;
        None for no local times (NaN).

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of the broadcast shape of jd and east_longitude (a record for
        scalars) with the float64 fields

        - ``solar_longitude``: Ls (degrees, [0, 360)), as ``solar_longitude``
        - ``mars_year``: MY, a whole number (NaN outside -5000 to 5000), as ``mars_year``
        - ``mars_sol_date``: MSD (sols), as ``mars_sol_date``
        - ``coordinated_mars_time``: MTC (hours, [0, 24)), as ``coordinated_mars_time``
        - ``equation_of_time_mars``: true minus mean solar time (degrees, 15 an hour),
          EOT = 2.861 sin 2Ls - 0.071 sin 4Ls + 0.002 sin 6Ls - (nu - M) of Allison and
          McEwen (2000) with the theory's equation of the centre nu - M; within -12.80 to
          +10.07 over 1900-2100 (-51.2 to +40.3 minutes)
        - ``subsolar_latitude``: planetocentric latitude of the Sun's zenith (degrees),
          the Sun's declination on Mars: plus and minus Mars's obliquity (25.19 degrees
          at J2000) at Ls 90 and 270
        - ``subsolar_longitude``: east longitude where LTST is 12 h (degrees, [0, 360)),
          180 - 15 MTC - EOT
        - ``local_mean_solar_time``: LMST = MTC + east_longitude / 15 (hours, [0, 24))
        - ``local_true_solar_time``: LTST = LMST + EOT / 15 (hours, [0, 24)); the Sun is
          highest at 12 h

        NaN local times without an east_longitude. A NaN date gives NaN in every field,
        an infinite one an infinite MSD and NaN in the rest; where the theory has no
        position (see ``position``) the fields that need it are NaN, but not MSD, MTC and
        LMST.

    Raises
    ------
    ValueError
        If an east_longitude is outside -360 to 360 (NaN included), naming the first; if
        jd and east_longitude cannot be broadcast together; for an unknown scale.
    TypeError
        If jd or east_longitude is not of real numbers (an east_longitude Quantity: not
        of angle).

    Notes
    -----
    Every field is the library's, the same numbers as the program's columns of the same
    names (local times at ``--mars-longitude``). The elements of an array of dates are
    computed in blocks; a longitude given once is not copied out to jd's shape.

    Examples
    --------
    >>> import mars_orbit
    >>> t = mars_orbit.mars_time(2451545.0, east_longitude=137.4)
    >>> round(float(t["solar_longitude"]), 4), float(t["mars_year"])
    (274.3766, 24.0)
    >>> round(float(t["local_mean_solar_time"]), 4)
    0.0265
    >>> round(float(t["local_true_solar_time"]), 4)
    23.7309
    >>> mars_orbit.mars_time([2451545.0, 2460000.5], east_longitude=[[0.0], [90.0]]).shape
    (2, 2)
    """
    dates, ut = _tt_dates(jd, scale, "jd")
    if east_longitude is None:
        longitudes = np.full((), np.nan)
    else:
        longitudes = _real_array(east_longitude, "east_longitude", "deg")
        outside = np.flatnonzero(~((longitudes >= -360.0) & (longitudes <= 360.0)))
        if outside.size:
            value = float(longitudes.reshape(-1)[outside[0]])
            raise ValueError(f"east_longitude {value!r}{_at_index(outside[0], longitudes.shape)}"
                             " is outside -360 to 360 degrees: "
                             "expected a planetocentric east longitude on Mars, or None for "
                             "no local times")
    try:
        # Views of the broadcast shape: a longitude given once is not copied out.
        dates, longitudes = np.broadcast_arrays(dates, longitudes)
    except ValueError as error:
        raise ValueError(f"jd and east_longitude cannot be broadcast together: "
                         f"{error}") from None
    records = _core.mars_time(dates, longitudes, ut)
    return records[()] if records.ndim == 0 else records


# The parts of a site: name and unit.
_SITE_PARTS = (("latitude", "deg"), ("longitude", "deg"), ("height", "m"))


def _site(site: Any) -> tuple[float, float, float]:
    """The geodetic latitude, east longitude (degrees) and height (metres) of a site given
    as (latitude, longitude[, height]) or as an astropy EarthLocation; TypeError for
    another kind of value, ValueError for a place that is not a site on the Earth."""
    if hasattr(site, "to_geodetic"):
        # An astropy EarthLocation, read on the ellipsoid the library uses.
        if np.shape(site) != ():
            raise ValueError(f"site must be one place, not an EarthLocation of shape "
                             f"{np.shape(site)}")
        geodetic = site.to_geodetic("WGS84")
        parts = [geodetic.lat, geodetic.lon, geodetic.height]
    elif (isinstance(site, (tuple, list)) or (isinstance(site, np.ndarray)
                                              and site.ndim == 1)) and len(site) in (2, 3):
        parts = [*site, 0.0][:3]
    else:
        raise TypeError("site must be (latitude, longitude) or (latitude, longitude, "
                        "height), in degrees and metres, or an astropy EarthLocation, not "
                        f"{type(site).__name__}")
    values = []
    for part, (name, unit) in zip(parts, _SITE_PARTS):
        value = _real_array(part, f"the site's {name}", unit)
        if value.shape != ():
            raise TypeError(f"the site's {name} must be one number, not an array of shape "
                            f"{value.shape}")
        values.append(float(value))
    latitude, longitude, height = values
    if not _core.site_valid(latitude, longitude, height):
        raise ValueError(f"site ({latitude!r}, {longitude!r}, {height!r}) is not a site on "
                         "the Earth: expected a latitude from -90 to 90 degrees, a longitude "
                         "from -360 to 360 degrees and a height from -12000 to 100000 metres")
    return latitude, longitude, height


def _sky_of_time(time: Any, scale: str, place: tuple[float, float, float]) -> Any:
    """sky at the astropy Time time from the site place: at its TT, the Earth turned by
    its own UT1 (_time_ut1)."""
    dates, _ = _given_dates(time, scale, "jd")
    flat = _flat(dates)
    return _shaped(_core.sky(flat, _time_ut1(time, flat), place), dates.shape)


def sky(jd: ArrayLike | Time, scale: Literal["tt", "ut", "utc"] = "tt",
        site: tuple[float, float] | tuple[float, float, float] | EarthLocation | None = None,
        ) -> NDArray[np.void] | np.void:
    """Where Mars is in the sky of the Earth: its places, distance, phase and brightness.

    Parameters
    ----------
    jd : array_like of real numbers, or astropy.time.Time
        Julian dates (days), any shape; a Time gives its TT (see ``elements``).
    scale : {"tt", "ut", "utc"}
        Time scale of jd (see ``elements``). It also gives the UT1 that turns the Earth
        for a site, as the program's ``--site`` has it: with "utc" the UTC itself (UT1 -
        UTC is kept under 0.9 s, 13.5" of the Earth's rotation; through a leap second
        UT1 runs on, as ERFA's ``eraUtcut1`` has it); with "tt" the UTC of the instant
        the same way from 1960 to the end of the leap-second table (2027-01-01 with
        ERFA 2.0.0's), the UT of ``delta_t`` (``ut_from_tt``) outside; with "ut" the UT
        given.
        An astropy Time turns it by its own UT1: its Julian date if its scale is UT1,
        else from the UT1 - UTC it holds (``Time.delta_ut1_utc``, once set or found),
        else its UTC taken as UT1; before 1960, where it has no UTC, by ``ut_from_tt``.
        astropy is not let download anything (no IERS tables, no leap seconds) for it.
    site : (latitude, longitude) or (latitude, longitude, height), or EarthLocation
        A place on the Earth: geodetic latitude (degrees, -90 to 90, north positive) and
        longitude (degrees, -360 to 360, east positive) on the WGS84 ellipsoid, and height
        above it (metres, -12000 to 100000; 0 if left out), as numbers or astropy
        Quantities of angle and length; or an astropy EarthLocation of one place. None
        for the geocentric place alone.

    Returns
    -------
    numpy.ndarray or numpy.void
        A structured array of jd's shape (a record for a scalar jd) with the float64
        fields below (angles in degrees) and the bool field ``earth_outside_span``.
        Geocentric, light-time corrected:

        - ``ra``, ``dec``: astrometric right ascension ([0, 360)) and declination, ICRS
        - ``delta``: distance from the Earth (AU); ``light_time``: from Mars (seconds)
        - ``ra_apparent``, ``dec_apparent``: apparent, true equator and equinox of date
        - ``ecliptic_longitude_apparent`` ([0, 360)), ``ecliptic_latitude_apparent``:
          the same direction on the true ecliptic and equinox of date
        - ``elongation``: the angle Sun-Earth-Mars, [0, 180]
        - ``phase_angle``: the angle Sun-Mars-Earth, [0, 180]
        - ``illuminated_fraction``: of the disc, (1 + cos phase_angle) / 2
        - ``magnitude``: visual magnitude, Mallama & Hilton (2018)
        - ``angular_diameter``: of Mars's equatorial radius, 3396.19 km (arcseconds)
        - ``heliocentric_distance``: r, of Mars when the light left it (AU)

        From the site (NaN in every date without one):

        - ``ra_topocentric``, ``dec_topocentric``: apparent, true equator and equinox of
          date, seen from the site (the parallax reaches 23")
        - ``hour_angle``: local apparent sidereal time - ra_topocentric, (-180, 180],
          west positive
        - ``altitude``: above the horizon, without refraction
        - ``altitude_refracted``: with Saemundsson's refraction for 1010 hPa and 10 C;
          NaN below an airless altitude of -1
        - ``azimuth``: from north through east, [0, 360)

        And ``earth_outside_span``: the date is outside 1900-2100, where ERFA's Earth is
        less accurate than its fit to DE405.

        The fields are the program's columns of the same names, bit for bit (its rows
        are computed in the same groups of dates). Dates out of time order are computed
        sorted (NaN last) and each record given back in its date's place: bit for bit
        the records of the same dates sorted. A NaN date gives NaN in every float
        field, and so does a date where the theory gives no position (see ``position``)
        or one more than 10 000 years from J2000 (the years -8000 to 12000, where ERFA's
        Earth no longer follows the Earth; ``earth_outside_span`` is then true).

    Raises
    ------
    ValueError
        For a site that is not on the Earth (outside the ranges above, or NaN), a UTC
        date before 1960 (see ``tt_from_utc``), or an unknown scale.
    TypeError
        If jd is not of real numbers, or site is not one of the forms above.

    Notes
    -----
    Mars is the theory's, at the time its light left it (three evaluations of the
    theory), turned from the ecliptic and equinox J2000.0 of VSOP87 to the ICRS by the
    VSOP87-to-FK5 rotation; the Earth and the Sun are ERFA's (``eraEpv00``, TT taken as
    TDB), over 1000-3000 through tables fitted to it (within 0.5 km over 1900-2100 and
    6 km over 1000-3000). The apparent place adds the deflection of light by the Sun, the annual
    aberration (and from a site the diurnal one) and the IAU 2006/2000A precession and
    nutation; a site's place neglects polar motion (under 0.5"). The elongation, phase
    angle and distances are geometric.

    Accuracy: the astrometric place is within 7.3" of an independent computation from
    the full VSOP87B Mars over 1900-2100 and 52" over 1000-3000, largest at the closest
    approaches (README, "Accuracy of the sky"), nearly all of it the theory's own
    heliocentric error seen from nearby; the magnitude leaves out the terms for Mars's
    rotation and season (up to about 0.1 mag).

    Arrays of dates an hour apart or closer share Chebyshev fits of the Earth and its
    orientation over 32-day segments, in whatever order they come: under 3 microseconds a
    date, against some 4.5 for dates a day or more apart (bench/README.md); the fitted
    places are within 1 mas and 1 m of the direct ones. The call runs without the GIL and looks for signals every 50 ms:
    Ctrl-C stops it with KeyboardInterrupt.

    Examples
    --------
    >>> import mars_orbit
    >>> jd = mars_orbit.julian_date(2020, 10, 14)  # the night of the 2020 opposition
    >>> s = mars_orbit.sky(jd, "utc")
    >>> round(float(s["delta"]), 4), round(float(s["magnitude"]), 2)
    (0.4193, -2.69)
    >>> round(float(s["ra"]), 3), round(float(s["dec"]), 3)
    (20.326, 5.336)
    >>> paris = mars_orbit.sky(jd, "utc", site=(48.85, 2.35))  # at midnight, due south
    >>> round(float(paris["altitude"]), 1), round(float(paris["azimuth"]), 1)
    (46.4, 186.9)
    >>> mars_orbit.sky([jd, jd + 1])["phase_angle"].round(2)
    array([2.11, 2.27])
    """
    place = None if site is None else _site(site)
    if place is not None and _is_time(jd):
        return _sky_of_time(jd, scale, place)
    dates, scale = _given_dates(jd, scale, "jd")
    flat = _flat(dates)
    if scale == "tt":
        jd_tt = flat
    elif scale == "ut":
        jd_tt = _core.tt_from_ut(flat)
    else:
        jd_tt = _converted(_core.tt_from_utc, flat, "jd", "UTC")
    # The library's rule for the UT1 of a date in its scale, as the program's.
    jd_ut1 = None if place is None else _core.ut1_of_dates(flat, scale)
    records = _core.sky(jd_tt, jd_ut1, place)
    return _shaped(records, dates.shape)


#: The kinds of event of ``events``, in the library's order: each name and what the
#: ``value`` of its events holds, with its unit (a read-only mapping).
event_kinds: Mapping[str, str] = types.MappingProxyType(
    dict(zip(_core.event_names, _core.event_value_meanings)))

#: Field names and types of the records of ``events``.
events_dtype: np.dtype = np.dtype([
    ("jd", np.float64),
    ("jd_tt", np.float64),
    ("event", f"U{max(len(name) for name in _core.event_names)}"),
    ("value", np.float64),
])


def _event_set(kinds: Any) -> int:
    """The library's set of the kinds named by kinds: None (every kind), a name, or an
    iterable of names; "all" is every kind, and each kind may be named once (the rule of
    the program's --events). TypeError for a value of another type, ValueError for a name
    that is no kind or that names a kind again."""
    if kinds is None:
        return _core.all_events
    if isinstance(kinds, str):
        names = [kinds]
    else:
        try:
            names = list(kinds)
        except TypeError:
            raise TypeError("kinds must be an event name, a list of them, or None for all, "
                            f"not {type(kinds).__name__}") from None
        if isinstance(kinds, (bytes, bytearray)) or not all(isinstance(n, str) for n in names):
            raise TypeError(f"kinds must be event names (strings), not {kinds!r}")
    kind_set, bad, repeated = _core.event_set_named(names)
    if bad >= 0 and repeated:
        raise ValueError(f"{names[bad]!r} in kinds {names!r} names again a kind named before "
                         "it: each kind may be named once, and 'all' names every kind")
    if bad >= 0:
        raise ValueError(f"unknown event {names[bad]!r}: expected one of "
                         f"{', '.join(event_kinds)}, or 'all'")
    return kind_set


def _one_date(value: Any, scale: str, name: str) -> float:
    """The Julian date in TT of value, one date in scale (see _tt_dates); TypeError for
    an array of dates."""
    dates, ut = _tt_dates(value, scale, name)
    if dates.shape != ():
        raise TypeError(f"{name} must be one date, not an array of shape {dates.shape}")
    return float(_core.tt_from_ut(dates.reshape(1))[0]) if ut else float(dates)


def events(start: float | Time, stop: float | Time, kinds: str | Iterable[str] | None = None,
           scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void]:
    """The events of Mars's orbit and sky between two dates, in time order.

    Parameters
    ----------
    start, stop : real number, or astropy.time.Time
        The span: Julian dates (days) in scale, start <= stop, at most 20 000 Julian
        years apart; a Time gives its TT (see ``elements``). An event is listed when
        its instant is within the span, both ends included.
    kinds : str, iterable of str, or None
        The kinds of event: a name, several, or None (or "all") for every kind; each kind
        named once, as ``--events`` has them ("all" names every kind, so it stands
        alone). The names, and what each event's value holds, are the keys and values
        of ``event_kinds``:

        - ``perihelion``, ``aphelion``: the theory's heliocentric distance is least /
          greatest (its true extrema); value: that distance (AU)
        - ``ascending_node``, ``descending_node``: the heliocentric ecliptic latitude
          (J2000) passes 0 going north / south; value: the heliocentric longitude
        - ``opposition``, ``conjunction``: Mars's apparent geocentric ecliptic longitude
          of date minus the Sun's is 180 / 0 degrees; ``quadrature_east``,
          ``quadrature_west``: it is +90 / -90; ``retrograde_begins``,
          ``retrograde_ends``: Mars's apparent longitude stops increasing / starts
          again; value: Mars's apparent ecliptic longitude of date
        - ``closest_approach``: the geometric distance from the Earth (Mars and the
          Earth at the same instant, as almanacs give it) is a local minimum; value:
          that distance (AU)
        - ``northern_spring_equinox``, ``northern_summer_solstice``,
          ``northern_autumn_equinox``, ``northern_winter_solstice``: Ls passes 0, 90, 180,
          270; value: the Mars Year that begins (spring), else Ls

        Angles are in degrees.
    scale : {"tt", "ut", "utc"}
        Time scale of start, stop and the field ``jd`` (see ``elements``).

    Returns
    -------
    numpy.ndarray
        A one-dimensional structured array (``events_dtype``), one record an event, in
        time order, with the fields ``jd`` (the instant's Julian date in scale), ``jd_tt``
        (in TT), ``event`` (the kind's name, a str) and ``value`` (float64, as above):
        the program's columns of ``--events``, bit for bit.

    Raises
    ------
    ValueError
        For a name that is no kind (the message lists them) or a kind named twice, a
        start or stop that is not finite, a stop before the start, a span longer than
        20 000 Julian years, a span beyond the years its kinds are searched in (the
        orbit's and the seasons' events within 20 000 Julian years of J2000, the sky's
        within 10 000), a UTC date before 1960, or an unknown scale.
    TypeError
        If start or stop is not one real number, or kinds is not names.

    Notes
    -----
    Each quantity is sampled at an interval shorter than the shortest time between two
    of its events (100 days for the apsides and nodes, 60 for the seasons, 30 for the
    elongation and the distance, 15 for the stationary points, 30 near conjunction),
    so that none is missed, at the multiples of that interval (Julian dates) from
    beyond the start to beyond the stop; each bracket is refined to 1 ms, or where the
    quantity is flat (stationary points, closest approach) to what the doubles
    resolve, from its samples alone. An event's instant and value are therefore the
    same in every span that holds it: a span gives exactly the events of any longer
    span that fall in it, bit for bit, an event at either end included. The seasons'
    instants are the first of a grid of 2^-27 day (0.64 ms) at which Ls has reached
    its target, so that a Mars Year begins at its equinox's instant, which is
    ``mars_year_start``'s. The events of the sky use the apparent places of date (IAU
    2000B nutation, within 62 mas of 2000A over 1000-3000). Against published instants
    the oppositions of 2003-2025 come within 8 minutes, the closest approaches within
    1.5 minutes: the theory's few arcseconds of Mars.

    Every kind over the 2000 years 1000-3000 takes 0.69 to 0.87 s on the development
    machine, the apsides, nodes and seasons alone 0.07 to 0.12 s; the cost grows
    linearly with the span. The search runs without the GIL, and cannot be interrupted.

    Examples
    --------
    >>> import mars_orbit
    >>> e = mars_orbit.events(mars_orbit.julian_date(2020, 1, 1),
    ...                       mars_orbit.julian_date(2021, 1, 1), "opposition", "utc")
    >>> e["event"]
    array(['opposition'], dtype='<U24')
    >>> d = mars_orbit.calendar_date(e["jd"][0])
    >>> int(d["month"]), int(d["day"]), int(d["hour"]), int(d["minute"])
    (10, 13, 23, 27)
    >>> round(float(e["value"][0]), 4)  # Mars's apparent longitude (degrees)
    21.079
    >>> list(mars_orbit.events(2459100.5, 2459170.5)["event"])
    ['retrograde_begins', 'closest_approach', 'opposition', 'retrograde_ends']
    """
    kind_set = _event_set(kinds)
    scale = _choice(scale, "scale", _SCALES)
    start_tt = _one_date(start, scale, "start")
    stop_tt = _one_date(stop, scale, "stop")
    jd_tt, kind, value, status = _core.find_events(start_tt, stop_tt, kind_set)
    if status == _core.event_search_status.bad_span:
        raise ValueError(f"no span from start {start_tt!r} to stop {stop_tt!r} (TT): both "
                         "must be finite, and stop not before start")
    if status == _core.event_search_status.too_long:
        raise ValueError(f"the span from start {start_tt!r} to stop {stop_tt!r} (TT) is "
                         f"longer than {_core.event_span_limit / 365.25:.0f} Julian years, "
                         "the most one search covers")
    if status in (_core.event_search_status.sky_outside_span,
                  _core.event_search_status.orbit_outside_span):
        raise ValueError(f"the span from {start_tt!r} to {stop_tt!r} (TT) reaches beyond the "
                         "years its kinds are searched in: the orbit's and the seasons' events "
                         "(perihelion to descending_node, northern_spring_equinox to "
                         "northern_winter_solstice) within "
                         f"{_core.orbit_event_limit / 365.25:.0f} Julian years of J2000, the "
                         "years -18000 to 22000, where the orbit stays like Mars's; the sky's "
                         "(opposition to retrograde_ends) within "
                         f"{_core.sky_event_limit / 365.25:.0f} Julian years, the years -8000 "
                         "to 12000, where ERFA gives the Earth")
    if status == _core.event_search_status.incomplete:
        warnings.warn("some events of the sky could not be placed on the apparent places, "
                      "and the result lacks them", RuntimeWarning, stacklevel=2)
    records = np.empty(jd_tt.size, events_dtype)
    records["jd_tt"] = jd_tt
    if scale == "ut":
        records["jd"] = _core.ut_from_tt(jd_tt)
    elif scale == "utc":
        records["jd"] = _converted(_core.utc_from_tt, jd_tt, "the event at", "TT")
    else:
        records["jd"] = jd_tt
    records["event"] = np.asarray(_core.event_names)[kind]
    records["value"] = value
    return records


def delta_t(jd_ut: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Delta T = TT - UT (seconds) at Julian dates in UT.

    Parameters
    ----------
    jd_ut : array_like of real numbers
        Julian dates (days, UT), any shape.

    Returns
    -------
    float or numpy.ndarray
        Delta T (seconds), float64 of jd_ut's shape, by the polynomials of Espenak and
        Meeus (2006) without their lunar correction; NaN for a NaN date. 63.9 s at
        2000.0; 74.5 s at 2025.0, where the observed Delta T is about 69 s (the model
        runs above the observed values since about 2015: README, "Time scales and
        calendars"); minutes to hours for dates centuries away.

    Examples
    --------
    >>> import mars_orbit
    >>> round(float(mars_orbit.delta_t(2451545.0)), 1)
    63.9
    >>> round(float(mars_orbit.delta_t(mars_orbit.julian_date(2025, 1, 1))), 1)
    74.5
    """
    return _of_dates(_core.delta_t, jd_ut, "jd_ut")


def tt_from_ut(jd_ut: ArrayLike) -> NDArray[np.float64] | np.float64:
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
    >>> import mars_orbit
    >>> round((mars_orbit.tt_from_ut(2451545.0) - 2451545.0) * 86400)
    64
    """
    return _of_dates(_core.tt_from_ut, jd_ut, "jd_ut")


def ut_from_tt(jd_tt: ArrayLike | Time) -> NDArray[np.float64] | np.float64:
    """Julian dates in UT of Julian dates in TT: the inverse of ``tt_from_ut``.

    Parameters
    ----------
    jd_tt : array_like of real numbers, or astropy.time.Time
        Julian dates (days, TT), any shape; a Time gives its TT.

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days, UT) whose ``tt_from_ut`` is jd_tt to within a few units in the
        last place, float64 of jd_tt's shape. Inside a jump of the Delta T model (at most
        0.26 s, at a boundary of its segments) a TT may have no UT or two: the result is
        then the boundary's UT or one of the two. NaN for a NaN date, and for a TT below
        about JD -9.0e11, which no UT reaches.

    Examples
    --------
    >>> import mars_orbit
    >>> round((2451545.0 - mars_orbit.ut_from_tt(2451545.0)) * 86400, 3)
    63.86
    """
    dates, _ = _tt_dates(jd_tt, "tt", "jd_tt")
    return _shaped(_core.ut_from_tt(_flat(dates)), dates.shape)


def tt_from_utc(jd_utc: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Julian dates in TT of Julian dates in UTC, by ERFA's table of leap seconds.

    Parameters
    ----------
    jd_utc : array_like of real numbers
        UTC Julian dates (days), any shape, from 1960-01-01 (JD 2436934.5) on. They are
        ERFA's quasi Julian dates: on the day of a leap second the fraction of the day
        runs over its 86 401 seconds, so that 23:59:60.5 is the day's midnight plus
        86400.5 / 86401 (astropy's ``Time(..., scale="utc")`` has the same ``jd1 + jd2``;
        ``julian_date`` of a time on such a day is up to 1 s later).

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days, TT), float64 of jd_utc's shape: TT - UTC is 32.184 s plus
        the leap seconds from 1972 on (69.184 s since 2017-01-01), and follows the
        published rates of 1960-1971. After the table's last entry no new leap second is
        assumed. NaN for a date that is not finite.

    Raises
    ------
    ValueError
        For a date before 1960 (give it in UT: ``tt_from_ut``) or beyond the leap
        seconds' calendar (about JD 1e9), naming the first.
    TypeError
        If jd_utc is not of real numbers.

    Notes
    -----
    Exact to the rounding of a double (20 microseconds near the present); the round trip
    with ``utc_from_tt`` comes back within 2e-10 day.

    The table of leap seconds is ERFA's, one for the process: where the package and
    pyerfa (astropy's ERFA) use the same shared ERFA library, as with Debian's packages,
    a table that pyerfa sets (``erfa.leap_seconds.set``, or astropy's update of it) is
    the one these conversions use.

    Examples
    --------
    >>> import mars_orbit
    >>> round((mars_orbit.tt_from_utc(2457754.5) - 2457754.5) * 86400, 3)
    69.184
    >>> leap = 2457753.5 + 86400.5 / 86401  # 2016-12-31T23:59:60.5 UTC
    >>> round((mars_orbit.tt_from_utc(leap) - 2457754.5) * 86400, 3)  # TT after midnight
    68.684
    """
    dates = _real_array(jd_utc, "jd_utc", "day")
    return _shaped(_flat(_converted(_core.tt_from_utc, dates, "jd_utc", "UTC")), dates.shape)


def utc_from_tt(jd_tt: ArrayLike | Time) -> NDArray[np.float64] | np.float64:
    """UTC Julian dates of Julian dates in TT: the inverse of ``tt_from_utc``.

    Parameters
    ----------
    jd_tt : array_like of real numbers, or astropy.time.Time
        Julian dates (days, TT), any shape, from 1960 on; a Time gives its TT.

    Returns
    -------
    float or numpy.ndarray
        ERFA's quasi Julian dates in UTC (see ``tt_from_utc``), float64 of jd_tt's shape;
        NaN for a date that is not finite.

    Raises
    ------
    ValueError
        For a date whose UTC would be before 1960, or beyond the leap seconds' calendar.
    TypeError
        If jd_tt is not of real numbers.

    Examples
    --------
    >>> import mars_orbit
    >>> round((2451545.0 - mars_orbit.utc_from_tt(2451545.0)) * 86400, 3)
    64.184
    """
    dates, _ = _tt_dates(jd_tt, "tt", "jd_tt")
    return _shaped(_flat(_converted(_core.utc_from_tt, dates, "jd_tt", "TT")), dates.shape)


def julian_date(year: ArrayLike, month: ArrayLike, day: ArrayLike, hour: ArrayLike = 0,
                minute: ArrayLike = 0, second: ArrayLike = 0.0,
                calendar: Literal["mixed", "gregorian"] = "mixed",
                ) -> NDArray[np.float64] | np.float64:
    """Julian dates of calendar dates and times of day.

    Parameters
    ----------
    year, month, day, hour, minute : array_like of integers
        Astronomical year (0 is 1 BC, -100 is 101 BC; within +-1e9), month 1-12, day of
        the month, hour 0-23, minute 0-59. Floats are refused (TypeError), even whole ones.
    second : array_like of real numbers
        Second of the minute, [0, 60) (an astropy Quantity of time is converted to
        seconds). A NaN second gives a NaN Julian date when the rest of the time exists,
        or is the record of a NaN date from ``calendar_date`` (all fields 0).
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
    >>> import mars_orbit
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
    seconds = _real_array(second, "second", "s")
    try:
        # Views of the broadcast shape: a field given once is not copied out.
        *fields, seconds = np.broadcast_arrays(*fields, seconds)
    except ValueError as error:
        raise ValueError(f"calendar fields cannot be broadcast together: {error}") from None
    jd, bad, why = _core.julian_dates(*fields, seconds, system)
    if bad >= 0:
        at = np.unravel_index(bad, seconds.shape)
        y, mo, d, h, mi = (int(f[at]) for f in fields)
        time = (f"{y:04d}-{mo:02d}-{d:02d} {h:02d}:{mi:02d}:{float(seconds[at]):06.3f}"
                f"{_at_index(bad, seconds.shape)}")
        if why == _BEYOND_CALENDAR:
            raise ValueError(f"no Julian date for {time} in the {calendar} calendar that "
                             f"calendar_date can take back: rounded to a double it falls "
                             f"past the end of the year {_core.calendar_year_limit}")
        raise ValueError(f"no such date or time in the {calendar} calendar: {time}")
    return jd[()] if jd.ndim == 0 else jd


# The reason julian_dates gives for a time that exists but whose Julian date has no
# calendar date.
_BEYOND_CALENDAR = 2


def calendar_date(jd: ArrayLike,
                  calendar: Literal["mixed", "gregorian"] = "mixed",
                  ) -> NDArray[np.void] | np.void:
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
        month 0 marks it, as no date has one, and ``julian_date`` takes it back to NaN.

    Raises
    ------
    ValueError
        If a date is infinite or its year is beyond +-1e9, or for an unknown calendar.

    Examples
    --------
    >>> import mars_orbit
    >>> d = mars_orbit.calendar_date(2436116.31)
    >>> int(d["year"]), int(d["month"]), int(d["day"]), int(d["hour"]), int(d["minute"])
    (1957, 10, 4, 19, 26)
    >>> round(float(d["second"]), 3)
    24.0
    """
    system = _CALENDARS[_choice(calendar, "calendar", tuple(_CALENDARS))]
    dates = _real_array(jd, "jd", "day")
    flat = _flat(dates)
    records, bad = _core.calendar_dates(flat, system)
    if bad >= 0:
        raise ValueError(f"Julian date {float(flat[bad])!r}{_at_index(bad, dates.shape)} "
                         "has no calendar date "
                         f"(infinite, or a year beyond {_core.calendar_year_limit:.0e})")
    return _shaped(records, dates.shape)


def utc_julian_date(year: ArrayLike, month: ArrayLike, day: ArrayLike, hour: ArrayLike = 0,
                    minute: ArrayLike = 0, second: ArrayLike = 0.0,
                    ) -> NDArray[np.float64] | np.float64:
    """UTC Julian dates (ERFA's quasi Julian dates, see ``tt_from_utc``) of UTC calendar
    times: the inverse of ``utc_calendar_date``.

    Parameters
    ----------
    year, month, day, hour, minute : array_like of integers
        The date (Gregorian, from 1960 on) and the time of day, as for ``julian_date``.
    second : array_like of real numbers
        Second of the minute, [0, 60), but in the day's last minute, which lasts 60 s and
        the step of UTC at the day's end: up to 60.999... on the day of a leap second, up
        to 60.0999... on 1964-03-31 (a step of 0.1 s), below 59.9 on 1968-01-31 (UTC
        skipped 0.1 s). A NaN second gives NaN, as ``julian_date`` has it.

    The arguments are broadcast against each other.

    Returns
    -------
    float or numpy.ndarray
        UTC Julian dates (days), float64 of the broadcast shape: the midnight that starts
        the UTC day and the time's seconds over the day's length (86 401 s on the day of a
        leap second), as ERFA and astropy count them.

    Raises
    ------
    ValueError
        If a time does not exist in UTC (a day that does not exist, 23:59:60 on a day
        without a leap second, a time past the end of a day that UTC shortened) or is
        before 1960, naming the first one and why.
    TypeError
        If a field is not of integers (second: not of real numbers).

    Examples
    --------
    >>> import mars_orbit
    >>> float(mars_orbit.utc_julian_date(2016, 12, 31, 23, 59, 60.5)) == (
    ...     2457753.5 + 86400.5 / 86401)
    True
    >>> mars_orbit.utc_julian_date(1968, 1, 31, 23, 59, 59.95)
    Traceback (most recent call last):
      ...
    ValueError: no such instant in UTC: 1968-01-31 23:59:59.950: the day ends at 23:59:59.9, where UTC skips 0.1 s ahead (TAI - UTC falls by 0.1 s)
    """
    names = ("year", "month", "day", "hour", "minute")
    fields = [_integer_array(v, n) for v, n in zip((year, month, day, hour, minute), names)]
    seconds = _real_array(second, "second", "s")
    try:
        *fields, seconds = np.broadcast_arrays(*fields, seconds)
    except ValueError as error:
        raise ValueError(f"calendar fields cannot be broadcast together: {error}") from None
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
    return jd[()] if jd.ndim == 0 else jd


def utc_calendar_date(jd_utc: ArrayLike) -> NDArray[np.void] | np.void:
    """UTC calendar times (Gregorian) of UTC Julian dates: the inverse of
    ``utc_julian_date``.

    Parameters
    ----------
    jd_utc : array_like of real numbers
        UTC Julian dates (days, ERFA's quasi Julian dates, see ``tt_from_utc``), any shape,
        from 1960-01-01 (JD 2436934.5) on.

    Returns
    -------
    numpy.ndarray or numpy.void
        Records of ``calendar_dtype`` (a record for a scalar jd_utc), rounded to the nearest
        millisecond of the UTC clock on every day, whatever its step: during a leap second
        ``second`` is 60.xxx; an instant within half a millisecond of the day's end is
        00:00:00.000 of the next day. A NaN date gives the record (0, 0, 0, 0, 0, nan).

    Raises
    ------
    ValueError
        If a date is infinite, before 1960 or beyond the calendar, naming the first.

    Examples
    --------
    >>> import mars_orbit
    >>> d = mars_orbit.utc_calendar_date(2457753.5 + 86400.5 / 86401)
    >>> int(d["day"]), int(d["hour"]), int(d["minute"]), float(d["second"])
    (31, 23, 59, 60.5)
    >>> d = mars_orbit.utc_calendar_date(mars_orbit.utc_julian_date(1971, 12, 31, 23, 59, 59))
    >>> int(d["minute"]), float(d["second"])
    (59, 59.0)
    """
    dates = _real_array(jd_utc, "jd_utc", "day")
    flat = _flat(dates)
    records, bad = _core.utc_calendar_dates(flat)
    if bad >= 0:
        raise ValueError(f"UTC Julian date {float(flat[bad])!r} has no UTC calendar date "
                         f"(infinite, before 1960, where UTC begins, or beyond the calendar)")
    return _shaped(records, dates.shape)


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
    """Julian dates of NumPy datetime64 values (proleptic Gregorian, as datetime64 is).

    Parameters
    ----------
    values : array_like of numpy.datetime64, or datetimes
        Instants of any datetime64 unit (years down to attoseconds, with a multiplier or
        not), of either byte order, any shape; or datetime.datetime (at its UTC instant
        if it has a time zone), datetime.date and pandas.Timestamp values (to their
        nanosecond), alone or in a list or object array. The time scale (TT, UT) of the
        result is that of the values; datetime64 has no leap seconds.

    Returns
    -------
    float or numpy.ndarray
        Julian dates (days), float64 of the same shape; NaN for NaT.

    Notes
    -----
    The count of each value is split into whole days, seconds and the rest of a second
    by exact integer arithmetic (in C++), so the result is the Julian date to within half
    a unit in its last place (20 microseconds near the present) plus 3e-16 day, whatever
    the unit.

    Raises
    ------
    TypeError
        If values are not datetime64.

    Examples
    --------
    >>> import numpy as np
    >>> import mars_orbit
    >>> mars_orbit.julian_date_from_datetime64(np.datetime64("2000-01-01T12:00"))
    2451545.0
    >>> mars_orbit.julian_date_from_datetime64(np.array(["1970-01-01", "NaT"], "M8[D]"))
    array([2440587.5,       nan])
    """
    array = _datetime64_array(values)
    if array.dtype.kind == "O":
        # Python's and pandas' datetimes in a list or an object array: one at a time.
        jd = np.array([julian_date_from_datetime64(_datetime64_array(v)) for v in array.flat],
                      dtype=np.float64)
        return _shaped(jd, array.shape)
    if array.dtype.kind != "M":
        raise TypeError(f"values must be numpy.datetime64, datetime.datetime, datetime.date "
                        f"or pandas.Timestamp, not {_describe(values, array)}")
    if not array.dtype.isnative:
        array = array.astype(array.dtype.newbyteorder("="))
    unit, multiplier = np.datetime_data(array.dtype)
    if unit == "generic":
        if not np.isnat(array).all():
            raise TypeError("datetime64 values must have a unit")
        return _shaped(np.full(array.size, np.nan), array.shape)
    if unit in ("Y", "M"):
        # Whole months and years begin at midnight: NumPy gives their days exactly.
        array, unit, multiplier = _days_of(array), "D", 1
    seconds, decimals = _TICK_LENGTHS[unit]
    jd = _core.julian_dates_of_counts(array.view(np.int64), seconds * multiplier, decimals)
    return jd[()] if jd.ndim == 0 else jd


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
        bad = _first_not(array, lambda v: isinstance(v, (datetime.date, np.datetime64))
                         or hasattr(v, "to_datetime64"))
        if bad >= 0:
            raise TypeError(_not_of("values", "datetimes", values, array, bad))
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
    """NumPy datetime64 values of Julian dates: the way back of julian_date_from_datetime64.

    Parameters
    ----------
    jd : array_like of real numbers
        Julian dates (days), any shape.
    unit : {"D", "h", "m", "s", "ms", "us", "ns", "ps", "fs", "as"}
        Unit of the result.

    Returns
    -------
    numpy.datetime64 or numpy.ndarray
        datetime64[unit] values of jd's shape (proleptic Gregorian; the time scale is that
        of jd): each the tick nearest the instant that the double jd holds exactly, a half
        tick going to the later one. NaT for a NaN date.

    Raises
    ------
    ValueError
        If a date is infinite or beyond the range of datetime64[unit] (about 292 years
        around 1970 for "ns", 2.6 hours for "fs"), or for an unknown unit.

    Examples
    --------
    >>> import mars_orbit
    >>> mars_orbit.datetime64_from_julian_date(2451545.0)
    numpy.datetime64('2000-01-01T12:00:00.000000000')
    >>> mars_orbit.datetime64_from_julian_date([2460310.5, float("nan")], "D")
    array(['2024-01-01',        'NaT'], dtype='datetime64[D]')
    """
    _choice(unit, "unit", tuple(_TICKS_PER_DAY))
    dates = _real_array(jd, "jd", "day")
    counts, bad = _core.counts_of_julian_dates(dates, float(_TICKS_PER_DAY[unit]))
    if bad >= 0:
        date = float(dates.reshape(-1)[bad])
        what = "infinite: it has no" if math.isinf(date) else "beyond the range of"
        raise ValueError(f"Julian date {date!r}{_at_index(bad, dates.shape)} is {what} "
                         f"datetime64[{unit}]")
    result = counts.view(f"M8[{unit}]")
    return result[()] if result.ndim == 0 else result
