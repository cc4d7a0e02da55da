"""Time and seasons on Mars: the solar longitude Ls, the Mars Year and its start, the
Mars Sol Date, Coordinated Mars Time, and the record of them with the local solar times
and the subsolar point."""

from __future__ import annotations

from typing import TYPE_CHECKING, Literal

import numpy as np

from . import _core
from ._coerce import SCALES, at_index, choice, flat, real_array
from ._orbit import quantity
from ._records import name_records, scalar_or_array, shaped
from ._time_scales import tt_dates

if TYPE_CHECKING:
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

#: Field names and types of the records of ``mars_time``.
mars_time_dtype: np.dtype = name_records(
    _core.mars_time(np.empty(0), np.empty(0), _core.time_scale.tt).dtype, "mars_time")

solar_longitude = quantity(
    "solar_longitude",
    "Areocentric solar longitude Ls of Mars (degrees, [0, 360)): the season on Mars.",
    "Time on Mars",
    "round(float(mars_orbit.solar_longitude(2451545.0)), 4) -> 274.3766")
mars_year = quantity(
    "mars_year",
    "Mars Year MY of Julian dates (a whole number as float64), as Clancy et al. (2000) "
    "count them.",
    "Time on Mars",
    "float(mars_orbit.mars_year(2451545.0)) -> 24.0")
mars_sol_date = quantity(
    "mars_sol_date",
    "Mars Sol Date MSD (sols): (JD_TT - 2405522.0028779) / 1.0274912517.",
    "Time on Mars",
    "round(float(mars_orbit.mars_sol_date(2451545.0)), 5) -> 44791.61944")
coordinated_mars_time = quantity(
    "coordinated_mars_time",
    "Coordinated Mars Time MTC (hours, [0, 24)): the mean solar time at Mars's prime "
    "meridian.",
    "Time on Mars",
    "round(float(mars_orbit.coordinated_mars_time(2451545.0)), 4) -> 14.8665")


def mars_year_start(n: ArrayLike, scale: Literal["tt", "ut", "utc"] = "tt",
                    ) -> NDArray[np.float64] | np.float64:
    """Julian dates (days, in scale "tt", "ut" or "utc") at which the Mars Years n
    (whole numbers from -5000 to 5000) begin: the instants at which Ls passes 0. See
    doc/python.md, "Time on Mars".

    >>> import mars_orbit
    >>> mars_orbit.mars_year_start([1, 2]).round(3)
    array([2435208.948, 2435895.905])
    """
    scale = choice(scale, "scale", SCALES)
    years = real_array(n, "n", None)
    flat_years = flat(years)
    starts = _core.mars_year_start(flat_years, scale == "ut")
    refused = np.flatnonzero(np.isnan(starts) & ~np.isnan(flat_years))
    if refused.size:
        raise ValueError(f"no Mars Year {float(flat_years[refused[0]])!r}"
                         f"{at_index(refused[0], years.shape)}: n must be a whole "
                         f"number from {_core.mars_year_first} to {_core.mars_year_last}")
    if scale == "utc":
        starts, bad, _ = _core.utc_from_tt(starts)
        if bad >= 0:
            raise ValueError(f"Mars Year {float(flat_years[bad])!r}"
                             f"{at_index(bad, years.shape)} begins before 1960, where UTC "
                             "begins: it has no start in UTC (scale 'ut' gives it in UT)")
    return shaped(starts, years.shape)


def mars_time(jd: ArrayLike | Time, scale: Literal["tt", "ut", "utc"] = "tt",
              east_longitude: ArrayLike | None = None) -> NDArray[np.void] | np.void:
    """Time and season on Mars at Julian dates (days, in scale, or an astropy Time):
    records of ``mars_time_dtype`` with Ls (degrees), the Mars Year, the Mars Sol Date
    (sols), MTC (hours), Mars's equation of time and the subsolar point (degrees), and
    the local mean and true solar times (hours) at east_longitude (planetocentric
    degrees, -360 to 360, broadcast against jd; NaN times without it). See
    doc/python.md, "Time on Mars".

    >>> import mars_orbit
    >>> t = mars_orbit.mars_time(2451545.0, east_longitude=137.4)
    >>> round(float(t["solar_longitude"]), 4), round(float(t["local_true_solar_time"]), 4)
    (274.3766, 23.7309)
    """
    dates, time_scale = tt_dates(jd, scale, "jd")
    if east_longitude is None:
        longitudes = np.full((), np.nan)
    else:
        longitudes = real_array(east_longitude, "east_longitude", "deg")
        outside = np.flatnonzero(~((longitudes >= -360.0) & (longitudes <= 360.0)))
        if outside.size:
            value = float(longitudes.reshape(-1)[outside[0]])
            raise ValueError(f"east_longitude {value!r}{at_index(outside[0], longitudes.shape)}"
                             " is outside -360 to 360 degrees: "
                             "expected a planetocentric east longitude on Mars, or None for "
                             "no local times")
    try:
        # Views of the broadcast shape: a longitude given once is not copied out.
        dates, longitudes = np.broadcast_arrays(dates, longitudes)
    except ValueError as error:
        raise ValueError(f"jd and east_longitude cannot be broadcast together: "
                         f"{error}") from None
    return scalar_or_array(_core.mars_time(dates, longitudes, time_scale))


def _refuse_beyond(values: np.ndarray, name: str, low: float, high: float, what: str,
                   high_included: bool = True) -> None:
    """ValueError naming the first element of values outside [low, high] (or [low, high)
    where high is not included), NaN included, with what it should be."""
    inside = (values >= low) & ((values <= high) if high_included else (values < high))
    outside = np.flatnonzero(~inside.reshape(-1))
    if outside.size:
        value = float(values.reshape(-1)[outside[0]])
        raise ValueError(f"{name} {value!r}{at_index(outside[0], values.shape)}: expected "
                         f"{what}")


def _broadcast(**arrays: np.ndarray) -> list[np.ndarray]:
    """The arrays broadcast to one shape, or ValueError naming them."""
    try:
        return list(np.broadcast_arrays(*arrays.values()))
    except ValueError as error:
        raise ValueError(f"{' and '.join(arrays)} cannot be broadcast together: "
                         f"{error}") from None


def _in_scale(jd_tt: np.ndarray, scale: str, years: np.ndarray) -> np.ndarray:
    """Julian dates (TT) in the scale ("tt", "ut" or "utc"), for results of the years."""
    if scale == "utc":
        jd_tt, bad, _ = _core.utc_from_tt(jd_tt)
        if bad >= 0:
            raise ValueError(f"the date{at_index(bad, years.shape)} falls before 1960, where "
                             "UTC begins (scale 'ut' gives it in UT)")
    return jd_tt


def solar_longitude_date(mars_year: ArrayLike, ls: ArrayLike,
                         scale: Literal["tt", "ut", "utc"] = "tt",
                         ) -> NDArray[np.float64] | np.float64:
    """Julian dates (days, in scale) at which Ls reaches ls (degrees, [0, 360)) in the Mars
    Years mars_year (whole numbers from -5000 to 5000), broadcast together: the instants
    of the program's event solar_longitude, bit for bit, and at ls 0 mars_year_start's.
    See doc/python.md, "Time on Mars", and doc/mars_time.md, "Definitions".

    >>> import mars_orbit
    >>> mars_orbit.solar_longitude_date(38, [0, 150]).round(3)
    array([2460626.898, 2460953.177])
    """
    scale = choice(scale, "scale", SCALES)
    years = real_array(mars_year, "mars_year", None)
    angles = real_array(ls, "ls", "deg")
    _refuse_beyond(angles, "ls", 0.0, 360.0, "an angle in degrees, 0 to 360 (360 excluded)",
                   high_included=False)
    years, angles = _broadcast(mars_year=years, ls=angles)
    dates = _core.solar_longitude_date(flat(years), flat(angles), scale == "ut")
    refused = np.flatnonzero(np.isnan(dates) & ~np.isnan(flat(years)))
    if refused.size:
        raise ValueError(f"no Mars Year {float(flat(years)[refused[0]])!r}"
                         f"{at_index(refused[0], years.shape)}: mars_year must be a whole "
                         f"number from {_core.mars_year_first} to {_core.mars_year_last}")
    return shaped(_in_scale(dates, scale, years), years.shape)


def local_sol(jd: ArrayLike | Time, east_longitude: ArrayLike,
              sol_epoch: float | None = None, scale: Literal["tt", "ut", "utc"] = "tt",
              ) -> tuple[NDArray[np.float64] | np.float64, NDArray[np.float64] | np.float64]:
    """The local Mars Sol Date (sols, MSD + east_longitude / 360, the longitude taken to
    [0, 360)) and the sol of a mission (the sols since the one in which sol_epoch, a
    Julian date in the same scale, falls: sol 0) at Julian dates jd (in scale) and
    planetocentric east longitudes (degrees, -360 to 360), broadcast together; the sols
    NaN without sol_epoch. The columns local_mars_sol_date and local_sol, bit for bit.
    See doc/python.md, "Time on Mars", and doc/mars_time.md, "Definitions".

    >>> import mars_orbit
    >>> msd, sol = mars_orbit.local_sol(2456145.72 + 10.0, 137.4, sol_epoch=2456145.72)
    >>> round(float(msd), 4), float(sol)
    (49279.358, 10.0)
    """
    dates, time_scale = tt_dates(jd, scale, "jd")
    longitudes = real_array(east_longitude, "east_longitude", "deg")
    _refuse_beyond(longitudes, "east_longitude", -360.0, 360.0,
                   "a planetocentric east longitude on Mars, -360 to 360 degrees")
    epoch = np.nan
    if sol_epoch is not None:
        given, _ = tt_dates(sol_epoch, scale, "sol_epoch")
        if np.shape(given) != () or not np.isfinite(given):
            raise ValueError(f"sol_epoch {sol_epoch!r}: expected one finite date")
        epoch = float(given)
    dates, longitudes = _broadcast(jd=dates, east_longitude=longitudes)
    rows = _core.local_sols(flat(dates), flat(longitudes), epoch, time_scale)
    return shaped(rows[:, 0], dates.shape), shaped(rows[:, 1], dates.shape)


def planetographic_latitude(latitude: ArrayLike) -> NDArray[np.float64] | np.float64:
    """Planetographic latitudes (degrees) of planetocentric ones (degrees, [-90, 90]) on
    the IAU ellipsoid of Mars (3396.19 and 3376.20 km): the column
    subsolar_planetographic of subsolar_latitude. See doc/python.md, "Time on Mars", and
    doc/mars_time.md.

    >>> import mars_orbit
    >>> round(float(mars_orbit.planetographic_latitude(25.19)), 4)
    25.4515
    """
    values = real_array(latitude, "latitude", "deg")
    _refuse_beyond(values, "latitude", -90.0, 90.0, "a latitude in degrees, -90 to 90")
    return shaped(_core.planetographic_latitude(flat(values)), values.shape)


def mars_sun(jd: ArrayLike | Time, latitude: ArrayLike, east_longitude: ArrayLike,
             scale: Literal["tt", "ut", "utc"] = "tt", planetographic: bool = False,
             ) -> tuple[NDArray[np.float64] | np.float64, NDArray[np.float64] | np.float64]:
    """The Sun's elevation and azimuth (degrees; the centre's, geometric, from north
    through east) seen from sites on Mars at Julian dates jd (in scale): latitudes
    (degrees, planetocentric, or planetographic with planetographic=True) and
    planetocentric east longitudes (degrees, -360 to 360), broadcast together. The
    columns solar_elevation_mars and solar_azimuth_mars of --mars-site, bit for bit.
    See doc/python.md, "Time on Mars", and doc/mars_time.md, "The Sun at a site".

    >>> import mars_orbit
    >>> elevation, azimuth = mars_orbit.mars_sun(2459265.25, 18.44, 77.45)
    >>> round(float(elevation), 3), round(float(azimuth), 3)
    (73.92, 177.051)
    """
    dates, time_scale = tt_dates(jd, scale, "jd")
    latitudes = real_array(latitude, "latitude", "deg")
    _refuse_beyond(latitudes, "latitude", -90.0, 90.0, "a latitude in degrees, -90 to 90")
    longitudes = real_array(east_longitude, "east_longitude", "deg")
    _refuse_beyond(longitudes, "east_longitude", -360.0, 360.0,
                   "a planetocentric east longitude on Mars, -360 to 360 degrees")
    if planetographic:
        latitudes = _core.planetocentric_latitude(flat(latitudes)).reshape(latitudes.shape)
    dates, latitudes, longitudes = _broadcast(jd=dates, latitude=latitudes,
                                              east_longitude=longitudes)
    rows = _core.mars_sun(flat(dates), flat(latitudes), flat(longitudes), time_scale)
    return shaped(rows[:, 0], dates.shape), shaped(rows[:, 1], dates.shape)
