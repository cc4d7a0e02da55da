"""Calendar dates, Delta T and datetime64 against published pairs, and their round trips."""

import math
from fractions import Fraction

import numpy as np
import pytest

import mars_orbit

# Calendar dates and their Julian dates (Meeus, Astronomical Algorithms, ch. 7): the Julian
# calendar before 1582-10-15, the Gregorian from then on. (year, month, day, hour, minute,
# second, Julian date).
MEEUS_DATES = [
    (1957, 10, 4, 19, 26, 24.0, 2436116.31),  # 1957-10-04.81, the launch of Sputnik 1
    (333, 1, 27, 12, 0, 0.0, 1842713.0),
    (2000, 1, 1, 12, 0, 0.0, 2451545.0),
    (1999, 1, 1, 0, 0, 0.0, 2451179.5),
    (1987, 1, 27, 0, 0, 0.0, 2446822.5),
    (1987, 6, 19, 12, 0, 0.0, 2446966.0),
    (1988, 1, 27, 0, 0, 0.0, 2447187.5),
    (1988, 6, 19, 12, 0, 0.0, 2447332.0),
    (1900, 1, 1, 0, 0, 0.0, 2415020.5),
    (1600, 1, 1, 0, 0, 0.0, 2305447.5),
    (1600, 12, 31, 0, 0, 0.0, 2305812.5),
    (837, 4, 10, 7, 12, 0.0, 2026871.8),
    (-123, 12, 31, 0, 0, 0.0, 1676496.5),
    (-122, 1, 1, 0, 0, 0.0, 1676497.5),
    (-1000, 7, 12, 12, 0, 0.0, 1356001.0),
    (-1000, 2, 29, 0, 0, 0.0, 1355866.5),
    (-1001, 8, 17, 21, 36, 0.0, 1355671.4),
    (-4712, 1, 1, 12, 0, 0.0, 0.0),
    (1582, 10, 4, 0, 0, 0.0, 2299159.5),   # the last day of the Julian calendar
    (1582, 10, 15, 0, 0, 0.0, 2299160.5),  # and the next one, the first Gregorian day
]
# A Julian date is exact to the rounding of one double: 2 units in the last place near
# the present, 5e-10 days.
JD_TOLERANCE = 1e-9


def columns(rows):
    return [np.array(c) for c in zip(*rows)]


def test_published_julian_dates():
    year, month, day, hour, minute, second, expected = columns(MEEUS_DATES)
    got = mars_orbit.julian_date(year, month, day, hour, minute, second)
    np.testing.assert_allclose(got, expected, rtol=0, atol=JD_TOLERANCE)
    # Dates given in whole hours or days are exact.
    for row, jd in zip(MEEUS_DATES, got):
        if row[4] == 0 and row[5] == 0:
            assert jd == row[6], row
    assert mars_orbit.julian_date(2000, 1, 1, 12) == 2451545.0
    assert mars_orbit.julian_date(333, 1, 27, 12, calendar="mixed") == 1842713.0


def test_published_calendar_dates():
    year, month, day, hour, minute, second, jd = columns(MEEUS_DATES)
    got = mars_orbit.calendar_date(jd)
    assert got.dtype.names == ("year", "month", "day", "hour", "minute", "second")
    for name, expected in zip(got.dtype.names[:5], (year, month, day, hour, minute)):
        assert np.array_equal(got[name], expected), name
    np.testing.assert_array_equal(got["second"], second)  # rounded to the millisecond
    one = mars_orbit.calendar_date(2436116.31)
    assert isinstance(one, np.void) and one.tobytes() == got[0].tobytes()


def test_gregorian_calendar():
    # Before the reform the proleptic Gregorian calendar is ahead by ten days in 1582 and
    # agrees with the Julian from 200-03-01 to 300-02-28 (Julian date 1794168.5).
    assert mars_orbit.julian_date(1582, 10, 4, calendar="gregorian") == 2299149.5
    assert mars_orbit.julian_date(1582, 10, 15, calendar="gregorian") == 2299160.5
    assert mars_orbit.julian_date(250, 1, 1, calendar="gregorian") == \
        mars_orbit.julian_date(250, 1, 1, calendar="mixed")
    # 1500 is a leap year only in the Julian calendar.
    assert mars_orbit.julian_date(1500, 2, 29) == 2268991.5
    d = mars_orbit.calendar_date(2299149.5, calendar="gregorian")
    assert (int(d["year"]), int(d["month"]), int(d["day"])) == (1582, 10, 4)


@pytest.mark.parametrize("calendar", ["mixed", "gregorian"])
def test_round_trip(calendar):
    rng = np.random.default_rng(7)
    jd = np.round(rng.uniform(-2e6, 5e6, 5000), 3)  # whole milliseconds of a day, nearly
    d = mars_orbit.calendar_date(jd, calendar)
    back = mars_orbit.julian_date(d["year"], d["month"], d["day"], d["hour"], d["minute"],
                                  d["second"], calendar)
    # The calendar form is rounded to the millisecond: 6e-9 days.
    np.testing.assert_allclose(back, jd, rtol=0, atol=0.5e-3 / 86400 + JD_TOLERANCE)
    assert np.all((d["second"] >= 0) & (d["second"] < 60))


def test_nan_dates():
    d = mars_orbit.calendar_date([np.nan, 2451545.0])
    assert (int(d[0]["month"]), math.isnan(d[0]["second"])) == (0, True)
    assert int(d[1]["month"]) == 1
    assert math.isnan(mars_orbit.julian_date(2000, 1, 1, 0, 0, np.nan))
    assert math.isnan(mars_orbit.julian_date_from_datetime64(np.datetime64("NaT")))


# Delta T (seconds) of the polynomials of Espenak and Meeus (2006) at the start of a year,
# where each polynomial reduces to its constant (or, before -500, -20 + 32 u^2).
DELTA_T = [
    (2000.0, 63.86),
    (1900.0, -2.79),
    (1800.0, 13.72),
    (-1000.0, -20 + 32 * ((-1000 - 1820) / 100) ** 2),
]


@pytest.mark.parametrize("year, seconds", DELTA_T)
def test_delta_t(year, seconds):
    jd_ut = 2451544.5 + (year - 2000) * 365.2425
    assert mars_orbit.delta_t(jd_ut) == pytest.approx(seconds, abs=1e-6)
    assert mars_orbit.tt_from_ut(jd_ut) == pytest.approx(jd_ut + seconds / 86400,
                                                         abs=JD_TOLERANCE)


def exact_julian_date(value):
    """The Julian date of a datetime64, in fractions, from its count."""
    unit, multiplier = np.datetime_data(value.dtype)
    per_day = {"D": 1, "h": 24, "m": 1440, "s": 86400, "ms": 86400 * 10**3,
               "us": 86400 * 10**6, "ns": 86400 * 10**9, "ps": 86400 * 10**12,
               "fs": 86400 * 10**15, "as": 86400 * 10**18}[unit]
    return Fraction(4881175, 2) + Fraction(int(value.view(np.int64)) * multiplier, per_day)


DATETIMES = [
    np.datetime64("2000-01-01T12:00"),
    np.datetime64("2000-01-01T12:00:00.000000000"),
    np.datetime64("2000-01-01T12:00:00", "ms"),
    np.datetime64("1957-10-04T19:26:24.000"),
    np.datetime64("1582-10-15"),
    np.datetime64("-4713-11-24T12:00"),          # Julian date 0, proleptic Gregorian
    np.datetime64("1969-12-31T23:59:59.999999999"),
    np.datetime64("2262-04-11T23:47:16.854775807"),  # the largest datetime64[ns]
    np.datetime64("1677-09-21T00:12:43.145224193"),  # the smallest
    np.datetime64(123456789, "10ms"),
    np.datetime64(-987654321, "7s"),
    np.datetime64(-5, "3D"),
    np.datetime64(10**15, "ps"),
    np.datetime64(-10**18, "fs"),
    np.datetime64(10**18, "3as"),
    np.datetime64(2**62, "9ps"),
]


def test_datetime64_units():
    for value in DATETIMES:
        exact = exact_julian_date(value)
        got = mars_orbit.julian_date_from_datetime64(value)
        assert abs(Fraction(got) - exact) <= Fraction(JD_TOLERANCE), (value, got, float(exact))
    assert mars_orbit.julian_date_from_datetime64(DATETIMES[0]) == 2451545.0
    assert mars_orbit.julian_date_from_datetime64(np.datetime64("1957-10-04T19:26:24")) == \
        pytest.approx(2436116.31, abs=JD_TOLERANCE)
    # Years, months and weeks begin at midnight.
    for text, unit, jd in [("2000", "Y", 2451544.5), ("2000-03", "M", 2451604.5),
                           ("1970-01-08", "W", 2440594.5), ("1600", "Y", 2305447.5)]:
        assert mars_orbit.julian_date_from_datetime64(np.datetime64(text, unit)) == jd


def test_datetime64_arrays_against_julian_date():
    rng = np.random.default_rng(11)
    counts = rng.integers(-9 * 10**18, 9 * 10**18, 1000)
    values = counts.view("M8[ns]").reshape(10, 100)
    got = mars_orbit.julian_date_from_datetime64(values)
    assert got.shape == (10, 100)
    parts = [values.astype(f"M8[{u}]") for u in ("Y", "M", "D", "h", "m")]
    year = parts[0].astype(np.int64) + 1970
    month = (parts[1] - parts[0].astype("M8[M]")).astype(np.int64) + 1
    day = (parts[2] - parts[1].astype("M8[D]")).astype(np.int64) + 1
    hour = (parts[3] - parts[2].astype("M8[h]")).astype(np.int64)
    minute = (parts[4] - parts[3].astype("M8[m]")).astype(np.int64)
    second = (values - parts[4].astype("M8[ns]")).astype(np.int64) / 1e9
    expected = mars_orbit.julian_date(year, month, day, hour, minute, second, "gregorian")
    np.testing.assert_allclose(got, expected, rtol=0, atol=JD_TOLERANCE)
    with_missing = values.ravel().copy()
    with_missing[::7] = np.datetime64("NaT")
    got = mars_orbit.julian_date_from_datetime64(with_missing)
    assert np.array_equal(np.isnan(got), np.isnat(with_missing))
