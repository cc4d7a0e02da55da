"""Where Mars is in the sky of the Earth: its places, distance, phase and brightness, and
from a site its altitude and azimuth."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from . import _core
from ._coerce import flat, given_dates, is_time, no_downloads, real_array
from ._records import name_records, shaped
from ._time_scales import converted

if TYPE_CHECKING:
    from astropy.coordinates import EarthLocation
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

#: Field names and types of the records of ``sky``.
sky_dtype: np.dtype = name_records(_core.sky(np.empty(0), None, None).dtype, "sky")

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
        value = real_array(part, f"the site's {name}", unit)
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
    with no_downloads():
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


def _sky_of_time(time: Any, scale: str, place: tuple[float, float, float]) -> Any:
    """sky at the astropy Time time from the site place: at its TT, the Earth turned by
    its own UT1 (_time_ut1)."""
    dates, _ = given_dates(time, scale, "jd")
    flat_dates = flat(dates)
    return shaped(_core.sky(flat_dates, _time_ut1(time, flat_dates), place), dates.shape)


def sky(jd: ArrayLike | Time, scale: Literal["tt", "ut", "utc"] = "tt",
        site: tuple[float, float] | tuple[float, float, float] | EarthLocation | None = None,
        ) -> NDArray[np.void] | np.void:
    """Where Mars is in the sky of the Earth at Julian dates (days, in scale, or an
    astropy Time): records of ``sky_dtype`` with its astrometric and apparent places,
    distance (AU), elongation and phase (degrees), brightness (magnitude) and size
    (arcseconds), and from a site (geodetic latitude and east longitude in degrees,
    height in metres, or an astropy EarthLocation) its topocentric place, altitude and
    azimuth (degrees). See doc/python.md, "The sky".

    >>> import mars_orbit
    >>> s = mars_orbit.sky(mars_orbit.julian_date(2020, 10, 14), "utc", site=(48.85, 2.35))
    >>> round(float(s["magnitude"]), 2), round(float(s["altitude"]), 1)
    (-2.69, 46.4)
    """
    place = None if site is None else _site(site)
    if place is not None and is_time(jd):
        return _sky_of_time(jd, scale, place)
    dates, scale = given_dates(jd, scale, "jd")
    flat_dates = flat(dates)
    if scale == "tt":
        jd_tt = flat_dates
    elif scale == "ut":
        jd_tt = _core.tt_from_ut(flat_dates)
    else:
        jd_tt = converted(_core.tt_from_utc, flat_dates, "jd", "UTC")
    # The library's rule for the UT1 of a date in its scale, as the program's.
    jd_ut1 = None if place is None else _core.ut1_of_dates(flat_dates, scale)
    records = _core.sky(jd_tt, jd_ut1, place)
    return shaped(records, dates.shape)
