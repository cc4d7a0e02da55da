"""Dates from astropy, pandas and Python's datetime: an astropy Time is taken at its TT
Julian date, a Quantity of time in the unit of the parameter, a datetime at its instant;
anything else with a unit is refused."""

import datetime
import math

import numpy as np
import pytest

import mars_orbit
from conftest import same_values

TT_FUNCTIONS = [mars_orbit.elements, mars_orbit.position, mars_orbit.rectangular,
                mars_orbit.longitude_of_perihelion, mars_orbit.time_of_perihelion,
                mars_orbit.ut_from_tt, mars_orbit.solar_longitude, mars_orbit.mars_year,
                mars_orbit.mars_time]


@pytest.fixture(scope="module")
def astropy():
    time = pytest.importorskip("astropy.time")
    units = pytest.importorskip("astropy.units")
    return time, units


@pytest.mark.parametrize("function", TT_FUNCTIONS, ids=lambda f: f.__name__)
def test_astropy_time_is_read_at_its_tt(astropy, function):
    time, u = astropy
    # Two-part dates whose second part a single double would lose in part.
    jd1 = np.array([[2451545.0, 2460000.0], [2299160.0, 2816787.0]])
    jd2 = np.array([[0.123456789012345, -0.25], [1e-12, 0.5]])
    t = time.Time(jd1, jd2, format="jd", scale="tt")
    got = function(t)
    assert np.shape(got) == (2, 2)
    assert same_values(got, function(jd1 + jd2))
    # Another scale is converted to TT by astropy: TAI is TT - 32.184 s.
    tai = time.Time(jd1, jd2, format="jd", scale="tai")
    assert same_values(function(tai), function(tai.tt.jd1 + tai.tt.jd2))
    assert same_values(function(t[0, 0]), function(jd1[0, 0] + jd2[0, 0]))
    if function is not mars_orbit.ut_from_tt:
        with pytest.raises(ValueError, match="leave scale as 'tt'"):
            function(t, "ut")


@pytest.mark.parametrize("function", [mars_orbit.delta_t, mars_orbit.tt_from_ut,
                                      mars_orbit.calendar_date,
                                      mars_orbit.datetime64_from_julian_date],
                         ids=lambda f: f.__name__)
def test_astropy_time_refused_where_the_scale_is_the_callers(astropy, function):
    time, _ = astropy
    with pytest.raises(TypeError, match="time.tt.jd"):
        function(time.Time(2451545.0, format="jd", scale="tt"))


def test_astropy_quantities(astropy):
    _, u = astropy
    assert same_values(mars_orbit.elements(2451545 * u.day), mars_orbit.elements(2451545.0))
    # A Julian date in seconds is converted to days, not read as days.
    assert same_values(mars_orbit.elements([86400.0, 43200.0] * u.s),
                       mars_orbit.elements([1.0, 0.5]))
    assert mars_orbit.delta_t(2451545.0 * u.day) == mars_orbit.delta_t(2451545.0)
    assert mars_orbit.julian_date(2000, 1, 1, 12, 0, 0.5 * u.min) == \
        mars_orbit.julian_date(2000, 1, 1, 12, 0, 30)
    for wrong in [3 * u.m, 2451545 * u.dimensionless_unscaled, 1 * u.deg]:
        with pytest.raises(TypeError, match="not a time: give it as numbers in days"):
            mars_orbit.elements(wrong)
    with pytest.raises(TypeError, match="numbers in s"):
        mars_orbit.julian_date(2000, 1, 1, 0, 0, 1 * u.m)


# Python's datetimes and their Julian dates.
DATETIMES = [
    (datetime.datetime(2000, 1, 1, 12), 2451545.0),
    (datetime.datetime(1957, 10, 4, 19, 26, 24), 2436116.31),
    (datetime.datetime(2000, 1, 1, 13, tzinfo=datetime.timezone(datetime.timedelta(hours=1))),
     2451545.0),
    (datetime.date(2000, 1, 1), 2451544.5),
    (datetime.date(1, 1, 1), 1721425.5),  # proleptic Gregorian, as datetime64 is
    (datetime.datetime(2000, 1, 1, 12, 0, 0, 500000), 2451545.0 + 0.5 / 86400),
]


def test_python_datetimes():
    for value, jd in DATETIMES:
        assert mars_orbit.julian_date_from_datetime64(value) == pytest.approx(jd, abs=1e-9)
    values = [v for v, _ in DATETIMES]
    got = mars_orbit.julian_date_from_datetime64(values)
    assert got.shape == (len(values),)
    assert np.array_equal(got, [mars_orbit.julian_date_from_datetime64(v) for v in values])
    grid = np.array(values[:4], dtype=object).reshape(2, 2)
    assert mars_orbit.julian_date_from_datetime64(grid).shape == (2, 2)
    with pytest.raises(TypeError, match="pandas.Timestamp"):
        mars_orbit.julian_date_from_datetime64([datetime.date(2000, 1, 1), "2000-01-01"])


def test_pandas_timestamps():
    pd = pytest.importorskip("pandas")
    stamp = pd.Timestamp("2000-01-01T12:00:00.000000001")
    assert mars_orbit.julian_date_from_datetime64(stamp) == \
        mars_orbit.julian_date_from_datetime64(np.datetime64("2000-01-01T12:00:00.000000001"))
    assert mars_orbit.julian_date_from_datetime64(pd.Timestamp("2000-01-01 13:00+01:00")) == \
        2451545.0
    assert math.isnan(mars_orbit.julian_date_from_datetime64(pd.NaT))
    index = pd.date_range("2025-01-01", periods=3, freq="D")
    assert np.array_equal(mars_orbit.julian_date_from_datetime64(index),
                          [2460676.5, 2460677.5, 2460678.5])
    series = pd.Series([stamp, pd.NaT])
    got = mars_orbit.julian_date_from_datetime64(series)
    assert got[0] == mars_orbit.julian_date_from_datetime64(stamp) and math.isnan(got[1])
