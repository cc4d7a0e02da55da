"""Dates from astropy, pandas and Python's datetime: an astropy Time is taken at its TT
Julian date and turns a site's Earth by its own UT1, without astropy downloading anything;
a Quantity of time in the unit of the parameter, a datetime at its instant; anything else
with a unit is refused, and a pandas missing value is named where it is."""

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
    # A dimensionless Quantity is called so (its unit's name is empty).
    with pytest.raises(TypeError, match="jd is a dimensionless Quantity, which is not a time"):
        mars_orbit.elements(2451545 * u.dimensionless_unscaled)
    with pytest.raises(TypeError, match="n must be real numbers, not a dimensionless Quantity"):
        mars_orbit.mars_year_start([38, 39] * u.one)
    with pytest.raises(TypeError, match="numbers in s"):
        mars_orbit.julian_date(2000, 1, 1, 0, 0, 1 * u.m)


# A site and the Earth's rotation: Paris; UT1 - UTC held by a Time (seconds); the Earth
# turns 15.0410686" in a second of UT1.
PARIS = (48.85, 2.35, 35.0)
HELD_UT1_UTC = [0.4, -0.3]
ROTATION = 15.0410686 / 3600


def test_astropy_time_turns_the_earth_by_its_own_ut1(astropy):
    time, u = astropy
    utc = time.Time(["2025-01-16T00:00", "2016-06-01T03:00"], scale="utc")
    as_utc = mars_orbit.sky(utc.jd1 + utc.jd2, "utc", PARIS)
    # In any scale, a Time without UT1 - UTC turns the Earth by its UTC, as the same
    # instant given as UTC does (not by the UT of delta_t, seconds away).
    for same in [utc, utc.tt, utc.tdb]:
        got = mars_orbit.sky(same, site=PARIS)
        for field in ["hour_angle", "azimuth", "altitude", "ra_topocentric"]:
            np.testing.assert_allclose(got[field], as_utc[field], rtol=0, atol=1e-8,
                                       err_msg=f"{same.scale} {field}")
    # A Time that holds UT1 - UTC turns it by its UT1, and so does the same Time in UT1.
    held = time.Time(utc, copy=True)
    held.delta_ut1_utc = HELD_UT1_UTC
    by_ut1 = mars_orbit.sky(held, site=PARIS)
    turned = (by_ut1["hour_angle"] - as_utc["hour_angle"]) / ROTATION
    np.testing.assert_allclose(turned, HELD_UT1_UTC, rtol=0, atol=1e-3)
    np.testing.assert_allclose(mars_orbit.sky(held.ut1, site=PARIS)["hour_angle"],
                               by_ut1["hour_angle"], rtol=0, atol=1e-9)
    # Before 1960 a Time has no UTC: the UT of delta_t, as for its Julian date in TT; the
    # dates of the same Time from 1960 on turn the Earth by their UTC.
    mixed = time.Time([[2415020.0, 2433282.5], [2460691.5, 2457570.625]], format="jd",
                      scale="tt")
    got = mars_orbit.sky(mixed, site=PARIS)
    assert got.shape == (2, 2)
    assert same_values(got[0], mars_orbit.sky((mixed.jd1 + mixed.jd2)[0], site=PARIS))
    from_utc = mars_orbit.sky(mixed[1].utc.jd1 + mixed[1].utc.jd2, "utc", PARIS)
    np.testing.assert_allclose(got[1]["hour_angle"], from_utc["hour_angle"], rtol=0,
                               atol=1e-8)


def test_astropy_is_not_let_download(astropy, monkeypatch):
    time, _ = astropy
    iers = pytest.importorskip("astropy.utils.iers")
    core = pytest.importorskip("astropy.time.core")
    tried = []

    def download_file(*args, **kwargs):
        tried.append(args)
        raise OSError("no network in this test")

    # astropy as it is on its first UTC of a process, its downloads allowed: it would fetch
    # the leap seconds if its own file looks old, and the IERS table for a UT1.
    monkeypatch.setattr(iers.iers, "download_file", download_file)
    monkeypatch.setattr(core, "_LEAP_SECONDS_CHECK", core._LeapSecondsCheck.NOT_STARTED)
    monkeypatch.setattr(iers.IERS_Auto, "iers_table", None)
    with iers.conf.set_temp("auto_download", True):
        utc = time.Time(["2025-01-16T00:00", "2016-06-01T03:00"], scale="utc")
        mars_orbit.elements(utc)
        mars_orbit.sky(utc, site=PARIS)
        mars_orbit.sky(time.Time(2457000.5, format="jd", scale="ut1"), site=PARIS)
        assert iers.conf.auto_download  # put back
    assert tried == []


def test_pandas_missing_values():
    pd = pytest.importorskip("pandas")
    for values in [pd.array([2451545.0, None, 2451546.0], dtype="Float64"),
                   pd.Series([2451545.0, np.nan], dtype="Float64")]:
        with pytest.raises(TypeError, match=r"jd holds a missing value \(<NA>\) at index 1: "
                                            r"give NaN .*na_value"):
            mars_orbit.sky(values)
    filled = pd.array([2451545.0, None], dtype="Float64").to_numpy(float, na_value=np.nan)
    assert np.isnan(mars_orbit.solar_longitude(filled)[1])
    with pytest.raises(TypeError, match=r"year holds a missing value \(<NA>\) at index 1"):
        mars_orbit.julian_date(pd.array([2000, None], dtype="Int64"), 1, 1)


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
