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
