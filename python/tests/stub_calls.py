"""Calls of every public function of mars_orbit with scalars, lists, tuples and arrays,
each result given the type the stubs should give it; and calls that the package refuses.

mypy --strict --warn-unreachable checks this file against the stubs (test_stubs.py), and
the same test runs it, so that the types are those the calls give: a float or a record
for scalars, an ndarray for a list, a tuple or an ndarray. A refused call is marked with
the error the stubs must report (a "type: ignore" that mypy would find unused otherwise)
and raises TypeError when run.
"""

import datetime
import importlib
from collections.abc import Callable
from typing import Any

import numpy as np
from numpy.typing import NDArray

import mars_orbit as mo

JD = 2451545.0
LIST = [2451545.0, 2460000.5]
TUPLE = (2451545, 2460000)
NESTED = [[2451545.0], [2460000.5]]
ARRAY = np.array(LIST)

Floats = NDArray[np.float64]
Records = NDArray[np.void]


def scalar(value: float) -> None:
    assert isinstance(value, float) and np.ndim(value) == 0, type(value)


def floats(value: Floats) -> None:
    assert isinstance(value, np.ndarray) and value.dtype == np.float64, type(value)


def record(value: np.void) -> None:
    assert isinstance(value, np.void), type(value)


def records(value: Records) -> None:
    assert isinstance(value, np.ndarray) and value.dtype.names, type(value)


def refused(call: Callable[[], Any]) -> None:
    """Runs call, which must raise TypeError."""
    try:
        call()
    except TypeError:
        return
    raise AssertionError("accepted")


record(mo.elements(JD, "ut"))
records(mo.elements(LIST, "utc"))
record(mo.elements(JD))
records(mo.elements(TUPLE))
records(mo.elements(NESTED))
records(mo.elements(ARRAY))
record(mo.position(JD))
records(mo.position(LIST))
records(mo.position(ARRAY))
record(mo.rectangular(JD))
records(mo.rectangular(LIST))
records(mo.rectangular(ARRAY))

# The forms the package's own examples use: an array of a type's own dtype, a scale, the
# longitudes of mars_time by keyword, a datetime64 array back to Julian dates.
LINSPACE: Floats = np.linspace(2451545.0, 2460000.0, 5)
floats(mo.true_anomaly(LINSPACE, "ut"))
records(mo.mars_time(LINSPACE, "ut", 137.4))
records(mo.mars_time(JD, east_longitude=np.linspace(0.0, 90.0, 4)))
floats(mo.julian_date(np.arange(2000, 2010), 1, 1))
floats(mo.julian_date_from_datetime64(mo.datetime64_from_julian_date(LINSPACE, "s")))
kinds: list[str] = list(mo.event_kinds)

scalar(mo.longitude_of_perihelion(JD))
floats(mo.longitude_of_perihelion(LIST))
floats(mo.longitude_of_perihelion(ARRAY))
scalar(mo.eccentric_anomaly(JD))
floats(mo.eccentric_anomaly(TUPLE))
scalar(mo.true_anomaly(JD))
floats(mo.true_anomaly(LIST))
scalar(mo.perihelion_distance(JD))
floats(mo.perihelion_distance(LIST))
scalar(mo.aphelion_distance(JD))
floats(mo.aphelion_distance(LIST))
scalar(mo.sidereal_period(JD))
floats(mo.sidereal_period(LIST))
scalar(mo.time_of_perihelion(JD))
floats(mo.time_of_perihelion(NESTED))

scalar(mo.solar_longitude(JD))
scalar(mo.solar_longitude(2451545))
scalar(mo.solar_longitude(np.float32(2451545.0)))
floats(mo.solar_longitude(LIST))
floats(mo.solar_longitude(TUPLE))
floats(mo.solar_longitude(ARRAY))
scalar(mo.mars_year(JD, "utc"))
floats(mo.mars_year(LIST))
scalar(mo.mars_year_start(38))
floats(mo.mars_year_start([37, 38], "ut"))
scalar(mo.mars_sol_date(JD))
floats(mo.mars_sol_date(LIST))
scalar(mo.coordinated_mars_time(JD))
floats(mo.coordinated_mars_time(ARRAY))
record(mo.mars_time(JD))
record(mo.mars_time(JD, "tt", 137.4))
records(mo.mars_time(LIST))
records(mo.mars_time(JD, east_longitude=[0.0, 90.0]))
records(mo.mars_time(ARRAY, "tt", 0.0))

scalar(mo.delta_t(JD))
floats(mo.delta_t(LIST))
scalar(mo.tt_from_ut(JD))
floats(mo.tt_from_ut(TUPLE))
scalar(mo.ut_from_tt(JD))
floats(mo.ut_from_tt(ARRAY))
scalar(mo.tt_from_utc(JD))
floats(mo.tt_from_utc(LIST))
scalar(mo.utc_from_tt(JD))
floats(mo.utc_from_tt(LIST))

record(mo.sky(JD))
record(mo.sky(JD, "utc", site=(48.85, 2.35)))
records(mo.sky(LIST))
records(mo.sky(ARRAY, site=[48.85, 2.35, 35.0]))
records(mo.sky(ARRAY, site=[48.85, 2.35, 35.0], fields=["ra", "dec"]))
record(mo.sky(JD, fields="magnitude"))
# One date from sites in an array: an array, which the stubs type as either.
by_site: Records | np.void = mo.sky(JD, site=(np.array([10.0, 20.0]), 2.35))
assert isinstance(by_site, np.ndarray) and by_site.shape == (2,)
records(mo.sky(LIST, site=([10.0, 20.0], 2.35, 0.0)))


def installed(name: str) -> bool:
    """Whether the module name can be imported (pandas and astropy are not needed)."""
    try:
        importlib.import_module(name)
    except ImportError:
        return False
    return True


if installed("pandas"):
    frame: Any = mo.to_dataframe(mo.sky(LIST, fields=["ra", "dec"]))
    assert list(frame.columns) == ["ra", "dec"]
if installed("astropy.coordinates"):
    coordinates: Any = mo.to_skycoord(mo.sky(JD), "icrs")
    instants: Any = mo.to_time(LIST, "utc")
records(mo.events(JD, JD + 800.0, "opposition"))
records(mo.events(JD, JD + 800.0, ["perihelion", "aphelion"], "utc"))

scalar(mo.julian_date(2025, 1, 1))
scalar(mo.julian_date(2025, 1, 1, 12, 30, 15.5, "gregorian"))
floats(mo.julian_date([2024, 2025], 1, 1))
floats(mo.julian_date(2025, (1, 2), 1))
floats(mo.julian_date(2025, 1, np.arange(1, 4)))
floats(mo.julian_date(2025, 1, 1, [0, 12]))
floats(mo.julian_date(2025, 1, 1, 0, [0, 30]))
floats(mo.julian_date(2025, 1, 1, 0, 0, [0.0, 30.5]))
record(mo.calendar_date(JD))
records(mo.calendar_date(LIST, "gregorian"))
scalar(mo.utc_julian_date(2016, 12, 31, 23, 59, 60.5))
floats(mo.utc_julian_date([2015, 2016], 12, 31))
floats(mo.utc_julian_date(2016, 12, 31, 23, 59, [59.0, 60.5]))
record(mo.utc_calendar_date(JD))
records(mo.utc_calendar_date(LIST))
scalar(mo.julian_date_from_datetime64(np.datetime64("2000-01-01T12:00")))
scalar(mo.julian_date_from_datetime64(datetime.datetime(2000, 1, 1, 12)))
floats(mo.julian_date_from_datetime64([datetime.date(2000, 1, 1)]))
floats(mo.julian_date_from_datetime64(np.array(["2000-01-01"], "M8[D]")))
day: np.datetime64 = mo.datetime64_from_julian_date(JD, "D")
assert isinstance(day, np.datetime64)
days: NDArray[np.datetime64] = mo.datetime64_from_julian_date(LIST)
assert isinstance(days, np.ndarray)

# Refused: a float among the integer fields, and a bool, a string or bytes for a date.
refused(lambda: mo.julian_date(2025, 1, 1.5))  # type: ignore
refused(lambda: mo.julian_date(2025.0, 1, 1))  # type: ignore
refused(lambda: mo.julian_date([2025.0], 1, 1))  # type: ignore
refused(lambda: mo.utc_julian_date(2025, 1, 1.5))  # type: ignore


# The stubs type these as calls that never return, so that what follows is unreachable.
accepted: list[bool] = []


def refused_bool() -> None:
    mo.solar_longitude(True)
    accepted.append(True)  # type: ignore[unreachable]


def refused_text() -> None:
    mo.elements("2451545")
    accepted.append(True)  # type: ignore[unreachable]


def refused_bytes() -> None:
    mo.delta_t(b"2451545")
    accepted.append(True)  # type: ignore[unreachable]


for function in (refused_bool, refused_text, refused_bytes):
    refused(function)
assert not accepted
