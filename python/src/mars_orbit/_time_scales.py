"""Time scales: Delta T and the conversions between UT, TT and UTC, and the dates of
the functions of a date in TT, UT or UTC read as TT."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any

import numpy as np

from . import _core
from ._coerce import at_index, flat, given_dates, real_array
from ._records import shaped

if TYPE_CHECKING:
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray


def converted(convert: Any, dates: np.ndarray, name: str, scale: str) -> np.ndarray:
    """dates (of any shape) converted by the _core function convert (tt_from_utc or
    utc_from_tt, dates in the scale named); ValueError naming the first date it
    refuses. A date that is not finite gives NaN."""
    flat_dates = flat(dates)
    result, bad, why = convert(flat_dates)
    if bad >= 0:
        date = float(flat_dates[bad])
        at = at_index(bad, dates.shape)
        if why == _core.utc_status.before_1960:
            reason = ("UTC begins on 1960-01-01: give earlier dates in UT (scale 'ut', the "
                      "UT of delta_t)" if scale == "UTC" else
                      "it is before 1960, where UTC begins, and has no UTC")
        else:
            reason = "no such instant in UTC (the leap seconds' calendar does not reach it)"
        raise ValueError(f"{name} {date!r} ({scale}){at}: {reason}")
    return result.reshape(dates.shape)


# The compiled module's time scale of each scale's name.
_SCALES = {"tt": _core.time_scale.tt, "ut": _core.time_scale.ut, "utc": _core.time_scale.utc}


def tt_dates(jd: Any, scale: str, name: str) -> tuple[np.ndarray, Any]:
    """Julian dates of jd as given and their scale, as the _core.time_scale from which the
    compiled functions convert them to TT (the library's rows::to_tt); UTC dates that have
    no TT are refused here, with the first named (see given_dates for an astropy Time)."""
    dates, scale = given_dates(jd, scale, name)
    if scale == "utc":
        converted(_core.tt_from_utc, dates, name, "UTC")
    return dates, _SCALES[scale]


def by_date(function: Any, jd: Any, scale: str) -> Any:
    """Applies the _core function (flat dates, their scale) to jd of any shape."""
    dates, time_scale = tt_dates(jd, scale, "jd")
    return shaped(function(flat(dates), time_scale), dates.shape)


def _of_dates(function: Any, jd: Any, name: str) -> Any:
    """Applies the _core function of flat dates to jd (days, not a Time) of any shape."""
    dates = real_array(jd, name, "day")
    return shaped(function(flat(dates)), dates.shape)


def delta_t(jd_ut: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Delta T = TT - UT (seconds) at Julian dates in UT (days): from the IERS's observed
    UT1 over 1962-2022 (UT1 taken as UTC to 2027), the polynomials of Espenak and Meeus
    (2006) outside, joined without a jump. See doc/python.md, "Time scales".

    >>> import mars_orbit
    >>> round(float(mars_orbit.delta_t(2451545.0)), 2)
    63.83
    """
    return _of_dates(_core.delta_t, jd_ut, "jd_ut")


def tt_from_ut(jd_ut: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Julian dates in TT (days) of Julian dates in UT: jd_ut + delta_t(jd_ut) / 86400.
    See doc/python.md, "Time scales".

    >>> import mars_orbit
    >>> round((mars_orbit.tt_from_ut(2451545.0) - 2451545.0) * 86400)
    64
    """
    return _of_dates(_core.tt_from_ut, jd_ut, "jd_ut")


def ut_from_tt(jd_tt: ArrayLike | Time) -> NDArray[np.float64] | np.float64:
    """Julian dates in UT (days) of Julian dates in TT (or an astropy Time): the inverse
    of ``tt_from_ut``. See doc/python.md, "Time scales".

    >>> import mars_orbit
    >>> round((2451545.0 - mars_orbit.ut_from_tt(2451545.0)) * 86400, 3)
    63.829
    """
    dates, _ = tt_dates(jd_tt, "tt", "jd_tt")
    return shaped(_core.ut_from_tt(flat(dates)), dates.shape)


def tt_from_utc(jd_utc: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Julian dates in TT (days) of ERFA's quasi Julian dates in UTC, from 1960 on, by
    ERFA's table of leap seconds. See doc/python.md, "Time scales".

    >>> import mars_orbit
    >>> round((mars_orbit.tt_from_utc(2457754.5) - 2457754.5) * 86400, 3)
    69.184
    """
    dates = real_array(jd_utc, "jd_utc", "day")
    return shaped(flat(converted(_core.tt_from_utc, dates, "jd_utc", "UTC")), dates.shape)


def utc_from_tt(jd_tt: ArrayLike | Time) -> NDArray[np.float64] | np.float64:
    """ERFA's quasi Julian dates in UTC (days) of Julian dates in TT (or an astropy
    Time): the inverse of ``tt_from_utc``. See doc/python.md, "Time scales".

    >>> import mars_orbit
    >>> round((2451545.0 - mars_orbit.utc_from_tt(2451545.0)) * 86400, 3)
    64.184
    """
    dates, _ = tt_dates(jd_tt, "tt", "jd_tt")
    return shaped(flat(converted(_core.utc_from_tt, dates, "jd_tt", "TT")), dates.shape)
