"""UTC: the program's conversions bit for bit, the functions of a date in the utc scale
against the program's columns, the leap second at the end of 2016, and the dates UTC does
not have."""

import math
import subprocess

import numpy as np
import pytest

import mars_orbit
from conftest import program_path, same_values

RNG = np.random.default_rng(20270102)
# 1960-2100, the years of the rates (1960-1971) among them, and the days around leap
# seconds, whose quasi Julian dates count 86 401 seconds.
DATES = np.concatenate([
    RNG.uniform(2436934.5, 2488069.5, 120),
    RNG.uniform(2436934.5, 2441317.5, 30),
    2457753.5 + np.array([0.0, 0.5, 86399.5 / 86401, 86400.5 / 86401, 1.0]),
    [2436934.5],
])

ELEMENTS = ("inclination", "node", "arg_perihelion", "semimajor_axis", "daily_motion",
            "eccentricity", "mean_anomaly", "mean_longitude")
QUANTITIES = [
    (mars_orbit.longitude_of_perihelion, "longitude_of_perihelion"),
    (mars_orbit.true_anomaly, "true_anomaly"),
    (mars_orbit.time_of_perihelion, "time_of_perihelion"),
    (mars_orbit.solar_longitude, "solar_longitude"),
    (mars_orbit.mars_year, "mars_year"),
    (mars_orbit.mars_sol_date, "mars_sol_date"),
    (mars_orbit.coordinated_mars_time, "coordinated_mars_time"),
]
MARS_TIME = ("equation_of_time_mars", "subsolar_latitude", "subsolar_longitude",
             "local_mean_solar_time", "local_true_solar_time")


def test_against_program(program_table):
    columns = (["jd_tt", "jd_utc", *ELEMENTS, "longitude", "radius", "x", "z"]
               + [c for _, c in QUANTITIES] + list(MARS_TIME))
    table = program_table(columns, DATES, "utc", ["--mars-longitude", "-137.25"])
    assert same_values(table["jd_utc"], DATES)
    tt = mars_orbit.tt_from_utc(DATES)
    assert same_values(tt, table["jd_tt"])
    el = mars_orbit.elements(DATES, "utc")
    assert same_values(el["epoch"], tt)
    for field in ELEMENTS:
        assert same_values(el[field], table[field]), field
    position = mars_orbit.position(DATES, "utc")
    xyz = mars_orbit.rectangular(DATES, "utc")
    for got, column in [(position["longitude"], "longitude"), (position["radius"], "radius"),
                        (xyz["x"], "x"), (xyz["z"], "z")]:
        assert same_values(got, table[column]), column
    for function, column in QUANTITIES:
        assert same_values(function(DATES, "utc"), table[column]), column
    times = mars_orbit.mars_time(DATES, "utc", -137.25)
    for field in MARS_TIME:
        assert same_values(times[field], table[field]), field
    # The way back, as the program gives jd_utc for a date in TT.
    back = program_table(["jd_utc"], tt)
    assert same_values(mars_orbit.utc_from_tt(tt), back["jd_utc"])


def test_across_the_leap_second():
    # The program's Julian dates of the calendar times, UTC and TT.
    times = ["2016-12-31T23:59:59.5", "2016-12-31T23:59:60.5", "2017-01-01T00:00:00.5"]
    done = subprocess.run([program_path(), "--format", "csv", "--scale", "utc", "--columns",
                           "jd_utc,jd_tt", *times], capture_output=True, check=True,
                          timeout=60)
    rows = [[float(v) for v in line.split(",")] for line in done.stdout.decode().split()[1:]]
    utc, tt = np.array(rows).T
    # The quasi Julian dates: the day of the leap second has 86 401 seconds.
    midnight = 2457753.5
    np.testing.assert_array_equal(
        utc, [midnight + 86399.5 / 86401, midnight + 86400.5 / 86401, midnight + 1 + 0.5 / 86400])
    assert same_values(mars_orbit.tt_from_utc(utc), tt)
    # TT runs on through the leap second: three instants a second apart, and TT - UTC
    # is 68.184 s before it and 69.184 s after.
    seconds = (tt - tt[0]) * 86400
    np.testing.assert_allclose(seconds, [0.0, 1.0, 2.0], rtol=0, atol=5e-5)
    after = mars_orbit.julian_date(2017, 1, 1, 0, 1, 9.684)
    assert abs(tt[2] - after) * 86400 < 5e-5
    np.testing.assert_allclose(mars_orbit.utc_from_tt(tt), utc, rtol=0, atol=2e-10)
    # The sky and the elements at the UTC are those at the TT.
    assert mars_orbit.sky(utc, "utc").tobytes() == mars_orbit.sky(tt).tobytes()
    assert same_values(mars_orbit.elements(utc, "utc"), mars_orbit.elements(tt))


# astropy's own leap-second file may be older than its expiry date says it should be.
@pytest.mark.filterwarnings("ignore:leap-second file is expired")
def test_leap_second_as_astropy_has_it():
    time = pytest.importorskip("astropy.time")
    t = time.Time("2016-12-31T23:59:60.5", scale="utc")
    # astropy's UTC Julian date is the same quasi Julian date, and its TT the same TT.
    quasi = float(np.add(t.jd1, t.jd2))
    assert abs(quasi - (2457753.5 + 86400.5 / 86401)) < 1e-10
    assert abs(mars_orbit.tt_from_utc(quasi) - (t.tt.jd1 + t.tt.jd2)) * 86400 < 5e-5


def test_not_finite_dates_give_nan():
    dates = np.array([np.nan, np.inf, -np.inf])
    for function in [mars_orbit.tt_from_utc, mars_orbit.utc_from_tt]:
        assert np.isnan(function(dates)).all() and math.isnan(function(math.nan))
    assert np.isnan(mars_orbit.elements(dates, "utc")["mean_longitude"]).all()


FUNCTIONS_OF_UTC = [
    mars_orbit.tt_from_utc,
    lambda jd: mars_orbit.elements(jd, "utc"),
    lambda jd: mars_orbit.solar_longitude(jd, "utc"),
    lambda jd: mars_orbit.mars_time(jd, "utc", 0.0),
    lambda jd: mars_orbit.sky(jd, "utc", (48.85, 2.35)),
    lambda jd: mars_orbit.events(jd, 2451545.0, scale="utc"),
]


@pytest.mark.parametrize("function", FUNCTIONS_OF_UTC)
def test_utc_before_1960(function):
    with pytest.raises(ValueError, match=r"2436934\.4.*1960.*'ut'"):
        function(2436934.4)
    if function is not FUNCTIONS_OF_UTC[-1]:
        with pytest.raises(ValueError, match="2436934.4"):
            function(np.array([[2451545.0, np.nan], [2436934.4, 2451545.0]]))


def test_dates_without_utc():
    # The TT of 1960-01-01 00:00 UTC, 33.13 s later, is the first TT that has a UTC.
    first = mars_orbit.tt_from_utc(2436934.5)
    assert 33.12 < (first - 2436934.5) * 86400 < 33.14
    assert mars_orbit.utc_from_tt(first) == 2436934.5
    with pytest.raises(ValueError, match="before 1960"):
        mars_orbit.utc_from_tt([2451545.0, first - 1e-6])
    # Past the calendar of the leap seconds.
    for function in [mars_orbit.tt_from_utc, mars_orbit.utc_from_tt]:
        with pytest.raises(ValueError, match="no such instant"):
            function(1e10)
    # Mars Years from 1960 on have their start in UTC.
    with pytest.raises(ValueError, match="Mars Year 3.0 at index 1 begins before 1960"):
        mars_orbit.mars_year_start([4, 3], "utc")
    years = np.arange(4, 40)
    assert same_values(mars_orbit.mars_year_start(years, "utc"),
                       mars_orbit.utc_from_tt(mars_orbit.mars_year_start(years)))
    # A Time has its own scale: no scale "utc" beside it, and none for tt_from_utc.
    time = pytest.importorskip("astropy.time")
    t = time.Time(2451545.0, format="jd", scale="utc")
    with pytest.raises(ValueError, match="leave scale as 'tt'"):
        mars_orbit.elements(t, "utc")
    with pytest.raises(TypeError, match="astropy Time"):
        mars_orbit.tt_from_utc(t)


# The days of 1960-1971 that ended with a step of a fraction of a second, the step (s).
FRACTIONAL_STEPS = {(1960, 12, 31): 0.005, (1961, 7, 31): -0.05, (1963, 10, 31): 0.1,
                    (1964, 3, 31): 0.1, (1964, 8, 31): 0.1, (1964, 12, 31): 0.1,
                    (1965, 2, 28): 0.1, (1965, 6, 30): 0.1, (1965, 8, 31): 0.1,
                    (1968, 1, 31): -0.1, (1971, 12, 31): 0.107758}


def test_utc_calendar_times_come_back_on_every_day():
    # Every day of 1960-2016 at its midnight, just after noon, a second before 24:00 and
    # its last millisecond (after 24:00 by a leap second or a fractional step, before it
    # after a negative one), there and back, and the same quasi Julian dates as ERFA's
    # eraDtf2d (python3-erfa).
    erfa = pytest.importorskip("erfa")
    days = np.arange(2436934.5, 2457754.5)
    year, month, day, _ = erfa.jd2cal(days, 0.0)
    # The step at each day's end, from ERFA's own eraDat: TAI - UTC at the next midnight
    # less what the day's drift would give there.
    next_year, next_month, next_day, _ = erfa.jd2cal(days + 1, 0.0)
    steps = np.round(erfa.dat(next_year, next_month, next_day, 0.0)
                     - 2 * erfa.dat(year, month, day, 0.5) + erfa.dat(year, month, day, 0.0), 7)
    stepped = {(int(y), int(m), int(d)): float(s)
               for y, m, d, s in zip(year, month, day, steps) if s != 0 and y < 1972}
    assert stepped == FRACTIONAL_STEPS
    assert np.count_nonzero(steps[year >= 1972] == 1.0) == 27
    last = np.ceil((86400 + steps) * 1000) - 1  # milliseconds after midnight
    for ms in [np.zeros(days.size), np.full(days.size, 43200050.0),
               np.full(days.size, 86398999.0), last]:
        hour = np.minimum(ms // 3600000, 23).astype(int)
        minute = np.where(ms >= 86340000, 59, ms % 3600000 // 60000).astype(int)
        second = np.round((ms - hour * 3600000 - minute * 60000)) / 1000
        jd = mars_orbit.utc_julian_date(year, month, day, hour, minute, second)
        d1, d2 = erfa.dtf2d("UTC", year, month, day, hour, minute, second)
        np.testing.assert_allclose(jd, d1 + d2, rtol=0, atol=1e-9)
        back = mars_orbit.utc_calendar_date(jd)
        for name, given in [("year", year), ("month", month), ("day", day), ("hour", hour),
                            ("minute", minute), ("second", second)]:
            np.testing.assert_array_equal(back[name], given, err_msg=name)


@pytest.mark.parametrize("time, message", [
    ((1968, 1, 31, 23, 59, 59.95), r"1968-01-31 23:59:59\.950: the day ends at 23:59:59\.9, "
                                   r"where UTC skips 0\.1 s ahead"),
    ((1971, 12, 31, 23, 59, 60.2), r"ends at 23:59:60\.107758: its last minute has 0\.107758 s"),
    ((2016, 12, 30, 23, 59, 60.0), r"2016-12-30 23:59:60\.000 \(60 s only in the last minute"),
    ((2017, 2, 29, 0, 0, 0.0), r"no such date or time in UTC: 2017-02-29 00:00:00\.000$"),
    ((1959, 12, 31, 0, 0, 0.0), r"UTC begins on 1960-01-01"),
    # Fields beyond a C int, whose day has no length to tell.
    ((2000, 2**40, 1, 0, 0, 0.0), r"no such date or time in UTC: 2000-1099511627776-01 "),
    ((2000, 1, -2**40, 0, 0, 0.0), r"no such date or time in UTC: 2000-01--1099511627776 "),
])
def test_utc_times_that_do_not_exist(time, message):
    with pytest.raises(ValueError, match=message):
        mars_orbit.utc_julian_date(*time)


def test_utc_calendar_dates_of_what_has_none():
    assert math.isnan(float(mars_orbit.utc_calendar_date(math.nan)["second"]))
    for bad in [math.inf, 2436934.4]:
        with pytest.raises(ValueError, match="has no UTC calendar date"):
            mars_orbit.utc_calendar_date([2451545.0, bad])
    # Within half a millisecond of the end of 1968-01-31, which UTC shortened by 0.1 s.
    end = mars_orbit.utc_calendar_date(2439886.5 + (86399.9 - 2e-4) / 86399.9)
    assert (int(end["month"]), int(end["day"]), float(end["second"])) == (2, 1, 0.0)
