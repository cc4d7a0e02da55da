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


def back(d, calendar="mixed"):
    """julian_date of the records d of calendar_date."""
    return mars_orbit.julian_date(d["year"], d["month"], d["day"], d["hour"], d["minute"],
                                  d["second"], calendar)


def test_nan_dates():
    d = mars_orbit.calendar_date([np.nan, 2451545.0])
    assert (int(d[0]["month"]), math.isnan(d[0]["second"])) == (0, True)
    assert int(d[1]["month"]) == 1
    assert math.isnan(mars_orbit.julian_date(2000, 1, 1, 0, 0, np.nan))
    assert math.isnan(mars_orbit.julian_date_from_datetime64(np.datetime64("NaT")))
    # NaN round-trips both ways: the record of a NaN date gives NaN back, and NaN the
    # record again.
    got = back(d)
    assert math.isnan(got[0]) and got[1] == 2451545.0
    assert math.isnan(back(mars_orbit.calendar_date(np.nan)))
    assert mars_orbit.calendar_date(back(d)).tobytes() == d.tobytes()
    # Month 0 with a second that is a number is still no date.
    with pytest.raises(ValueError, match="no such date"):
        mars_orbit.julian_date(0, 0, 0, 0, 0, 0.0)


@pytest.mark.parametrize("calendar", ["mixed", "gregorian"])
def test_dates_at_the_limit_of_the_years_come_back(calendar):
    limit = 10**9
    jd = mars_orbit.julian_date([-limit, limit, limit], [1, 12, 12], [1, 31, 31],
                                [0, 12, 23], [0, 0, 59], [0.0, 0.0, 54.0], calendar)
    d = mars_orbit.calendar_date(jd, calendar)
    assert np.array_equal(back(d, calendar), jd)
    # The last second of the last year exists, but its Julian date rounds to the next
    # midnight, which has no calendar date: refused, rather than given and not taken back.
    with pytest.raises(ValueError, match="past the end of the year 1000000000"):
        mars_orbit.julian_date(limit, 12, 31, 23, 59, 59.999, calendar)


# Delta T (seconds) at the start of a year: in 2000 from observation (USNO's published
# 63.8285 s; the IERS's UT1 - UTC within a millisecond), before 1962 the polynomials of
# Espenak and Meeus (2006), where each reduces to its constant (or, before -500,
# -20 + 32 u^2).
DELTA_T = [
    (2000.0, 63.8285, 1e-3),
    (1900.0, -2.79, 1e-6),
    (1800.0, 13.72, 1e-6),
    (-1000.0, -20 + 32 * ((-1000 - 1820) / 100) ** 2, 1e-6),
]


@pytest.mark.parametrize("year, seconds, within", DELTA_T)
def test_delta_t(year, seconds, within):
    jd_ut = 2451544.5 + (year - 2000) * 365.2425
    assert mars_orbit.delta_t(jd_ut) == pytest.approx(seconds, abs=within)
    assert mars_orbit.tt_from_ut(jd_ut) == pytest.approx(
        jd_ut + mars_orbit.delta_t(jd_ut) / 86400, abs=JD_TOLERANCE)


def exact_julian_date(value):
    """The Julian date of a datetime64, in fractions, from its count."""
    if np.datetime_data(value.dtype)[0] in ("Y", "M"):
        value = value.astype("M8[D]")
    unit, multiplier = np.datetime_data(value.dtype)
    per_day = {"W": Fraction(1, 7), "D": 1, "h": 24, "m": 1440, "s": 86400, "ms": 86400 * 10**3,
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


# Datetimes of each unit, none of them a count whose bytes read the same either way.
COARSE = ["2000-01-01", "1957-10-04T19:26:24", "NaT", "-4713-11-24T12:00"]
FINE = ["1970-01-01T01:00", "1969-12-31T23:59:58", "NaT", "1970-01-01T00:00:01"]


@pytest.mark.parametrize("unit, texts", [(u, COARSE) for u in ("Y", "M", "W", "D", "h", "s",
                                                                 "ms", "us")]
                         + [("ns", COARSE[:3] + FINE[3:])]
                         + [(u, FINE) for u in ("ps", "fs", "as")])
def test_datetime64_of_either_byte_order(unit, texts):
    native = np.array(texts, f"M8[{unit}]")
    swapped = native.astype(native.dtype.newbyteorder())
    assert swapped.dtype.byteorder != native.dtype.byteorder
    expected = [float(exact_julian_date(v)) if not np.isnat(v) else np.nan for v in native]
    got = mars_orbit.julian_date_from_datetime64(swapped)
    np.testing.assert_allclose(got, expected, rtol=0, atol=JD_TOLERANCE)
    assert mars_orbit.julian_date_from_datetime64(swapped[0]) == got[0]
    # Strided and two-dimensional.
    grid = np.stack([swapped, swapped])[:, ::2]
    assert np.array_equal(mars_orbit.julian_date_from_datetime64(grid), np.stack([got[::2]] * 2),
                          equal_nan=True)


def exact_count(jd, unit):
    """The datetime64 count of unit nearest the Julian date jd (a half to the later), in
    fractions."""
    per_day = {"D": 1, "h": 24, "m": 1440, "s": 86400, "ms": 86400 * 10**3,
               "us": 86400 * 10**6, "ns": 86400 * 10**9, "ps": 86400 * 10**12,
               "fs": 86400 * 10**15, "as": 86400 * 10**18}[unit]
    return math.floor((Fraction(jd) - Fraction(4881175, 2)) * per_day + Fraction(1, 2))


def test_datetime64_from_julian_dates():
    rng = np.random.default_rng(5)
    cases = {
        "D": rng.uniform(-1e9, 1e9, 300), "h": rng.uniform(-1e9, 1e9, 300),
        "s": rng.uniform(-1e6, 5e6, 300), "ms": rng.uniform(-1e6, 5e6, 300),
        "us": rng.uniform(-1e6, 5e6, 300), "ns": rng.uniform(2.35e6, 2.53e6, 300),
        "ps": rng.uniform(2440550, 2440620, 300), "fs": rng.uniform(2440587.4, 2440587.6, 300),
        "as": rng.uniform(2440587.49995, 2440587.50005, 300),
    }
    for unit, jd in cases.items():
        # Whole ticks and half ticks as well as any instant.
        per_day = {"D": 1, "h": 24}.get(unit)
        if per_day:
            jd = np.concatenate([jd, np.round(jd * 2 * per_day) / (2 * per_day)])
        got = mars_orbit.datetime64_from_julian_date(jd, unit)
        assert got.dtype == np.dtype(f"M8[{unit}]")
        assert [int(c) for c in got.view(np.int64)] == [exact_count(j, unit) for j in jd], unit
        # And back: the instant to within half a tick, and the same date where a tick is
        # far below the resolution of the Julian date (nanoseconds and finer near 1970).
        again = mars_orbit.julian_date_from_datetime64(got)
        half_tick = 0.5 / {"D": 1, "h": 24, "s": 86400}.get(unit, 86400e3)
        assert np.all(np.abs(again - jd) <= half_tick + 2 * np.spacing(np.abs(jd))), unit
        if unit in ("ns", "ps", "fs", "as"):
            assert np.array_equal(again, jd), unit
    one = mars_orbit.datetime64_from_julian_date(np.array([[2451545.0, np.nan]]).T, "s")
    assert one.shape == (2, 1) and one[0, 0] == np.datetime64("2000-01-01T12:00:00")
    assert np.isnat(one[1, 0])
    assert mars_orbit.datetime64_from_julian_date(2451545.0) == np.datetime64("2000-01-01T12:00")
    for jd, unit in [(np.inf, "D"), (-np.inf, "s"), (1e20, "D"), (2440587.5 + 106752, "ns"),
                     (2440587.5 - 106752, "ns"), (2440587.5 + 0.11, "fs")]:
        with pytest.raises(ValueError, match=rf"datetime64\[{unit}\]"):
            mars_orbit.datetime64_from_julian_date(jd, unit)
    with pytest.raises(ValueError, match="unit"):
        mars_orbit.datetime64_from_julian_date(2451545.0, "Y")


def test_julian_date_broadcasts_without_copies():
    # A field given once is read where it is: the peak of the call is its result.
    import tracemalloc
    years = np.arange(-500_000, 500_000)
    tracemalloc.start()
    try:
        jd = mars_orbit.julian_date(years, 1, 1)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    assert jd.shape == years.shape and jd[500_000 + 2000] == 2451544.5
    assert peak < 1.25 * jd.nbytes, peak
