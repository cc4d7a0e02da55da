"""Bad arguments: TypeError for a wrong type, ValueError for a date that does not exist or
an unknown choice; never a crash or a silent result."""

from decimal import Decimal

import numpy as np
import pytest

import mars_orbit

m = mars_orbit
DATE_FUNCTIONS = [m.elements, m.position, m.rectangular, m.delta_t, m.tt_from_ut,
                  m.ut_from_tt, m.true_anomaly, m.time_of_perihelion, m.calendar_date,
                  m.datetime64_from_julian_date, m.solar_longitude, m.mars_year,
                  m.mars_year_start, m.mars_sol_date, m.coordinated_mars_time, m.mars_time,
                  m.sky, m.tt_from_utc, m.utc_from_tt]

WRONG_DATES = ["2451545", b"2451545", None, 1j, np.array([1 + 2j]), True,
               np.array([True, False]), Decimal("2451545"), [2451545.0, None],
               np.datetime64("2000-01-01"), {"jd": 2451545.0}, object()]


@pytest.mark.parametrize("function", DATE_FUNCTIONS, ids=lambda f: f.__name__)
@pytest.mark.parametrize("value", WRONG_DATES, ids=repr)
def test_dates_of_a_wrong_type(function, value):
    with pytest.raises(TypeError):
        function(value)


@pytest.mark.parametrize("function", [m.elements, m.position, m.rectangular,
                                      m.solar_longitude, m.mars_year_start, m.mars_time,
                                      m.sky],
                         ids=lambda f: f.__name__)
def test_scales(function):
    for scale in ["TT", "tdb", "", "UTC", "ut1"]:
        with pytest.raises(ValueError, match="scale"):
            function(2451545.0, scale)
    for scale in [None, 1, b"tt"]:
        with pytest.raises(TypeError, match="scale"):
            function(2451545.0, scale=scale)


def test_calendars():
    for calendar in ["julian", "Gregorian", ""]:
        with pytest.raises(ValueError, match="calendar"):
            m.julian_date(2000, 1, 1, calendar=calendar)
        with pytest.raises(ValueError, match="calendar"):
            m.calendar_date(2451545.0, calendar=calendar)
    with pytest.raises(TypeError):
        m.julian_date(2000, 1, 1, calendar=None)


# Times that do not exist: (year, month, day, hour, minute, second, calendar).
NO_SUCH_TIME = [
    (2023, 2, 29, 0, 0, 0.0, "mixed"),
    (1900, 2, 29, 0, 0, 0.0, "mixed"),
    (1500, 2, 29, 0, 0, 0.0, "gregorian"),
    (1582, 10, 5, 0, 0, 0.0, "mixed"),
    (1582, 10, 14, 0, 0, 0.0, "mixed"),
    (2000, 0, 1, 0, 0, 0.0, "mixed"),
    (2000, 13, 1, 0, 0, 0.0, "mixed"),
    (2000, 4, 31, 0, 0, 0.0, "mixed"),
    (2000, 1, 0, 0, 0, 0.0, "mixed"),
    (2000, 1, 1, 24, 0, 0.0, "mixed"),
    (2000, 1, 1, -1, 0, 0.0, "mixed"),
    (2000, 1, 1, 0, 60, 0.0, "mixed"),
    (2000, 1, 1, 0, 0, 60.0, "mixed"),
    (2000, 1, 1, 0, 0, -0.001, "mixed"),
    (2000, 1, 1, 0, 0, np.inf, "mixed"),
    (1_000_000_001, 1, 1, 0, 0, 0.0, "mixed"),
    (2**40, 1, 1, 0, 0, 0.0, "mixed"),
    (2000, 2**32 + 1, 1, 0, 0, 0.0, "mixed"),
    (10**30, 1, 1, 0, 0, 0.0, "mixed"),
    (np.uint64(2**64 - 1), 1, 1, 0, 0, 0.0, "mixed"),
]


@pytest.mark.parametrize("time", NO_SUCH_TIME, ids=repr)
def test_times_that_do_not_exist(time):
    *fields, calendar = time
    with pytest.raises(ValueError):
        m.julian_date(*fields, calendar=calendar)
    # In an array, the message names the first that does not exist.
    valid = (2000, 1, 1, 0, 0, 0.0)
    arrays = []
    for ok, v in zip(valid, fields):
        arrays.append(np.full(2, v, dtype=np.asarray(v).dtype))
        arrays[-1][0] = ok
    year, month, day, hour, minute, second = arrays
    with pytest.raises(ValueError, match="no such date") as raised:
        m.julian_date(year, month, day, hour, minute, second, calendar)
    if fields[0] < 2**62:
        assert f"{fields[0]:04d}-{fields[1]:02d}" in str(raised.value)


def test_valid_times_beside_invalid_ones():
    # The same fields a step inside their ranges do exist.
    assert m.julian_date(2024, 2, 29) == 2460369.5
    assert m.julian_date(1582, 10, 15) == 2299160.5
    assert m.julian_date(2000, 1, 1, 23, 59, 59.999) < m.julian_date(2000, 1, 2)


@pytest.mark.parametrize("field", range(5))
@pytest.mark.parametrize("value", [2000.0, np.array([1.0, 2.0]), "1", None, True, 1.5],
                         ids=repr)
def test_calendar_fields_of_a_wrong_type(field, value):
    fields = [2000, 1, 1, 0, 0]
    fields[field] = value
    with pytest.raises(TypeError):
        m.julian_date(*fields)


def test_seconds_of_a_wrong_type():
    for value in ["0", None, 1j]:
        with pytest.raises(TypeError):
            m.julian_date(2000, 1, 1, 0, 0, value)


def test_fields_that_do_not_broadcast():
    with pytest.raises(ValueError, match="broadcast"):
        m.julian_date([2000, 2001], [1, 2, 3], 1)


def test_calendar_dates_that_do_not_exist():
    for jd in [np.inf, -np.inf, 1e300, -1e300, [2451545.0, np.inf]]:
        with pytest.raises(ValueError, match="no calendar date"):
            m.calendar_date(jd)


def test_datetime64_of_a_wrong_type():
    for value in [2451545.0, "2000-01-01", np.array(["2000-01-01"]), None,
                  np.timedelta64(1, "D")]:
        with pytest.raises(TypeError):
            m.julian_date_from_datetime64(value)
    assert np.isnan(m.julian_date_from_datetime64(np.array(["NaT"], dtype="M8")))[0]


# Numbers beyond float64; a long double one where long double is wider (x86).
BEYOND_FLOAT64 = [10**400, -10**400, [2451545, 10**400]]
if np.isfinite(np.longdouble("1e400")):
    BEYOND_FLOAT64.append(np.array(["2451545", "1e400"], dtype=np.longdouble))


@pytest.mark.parametrize("function", DATE_FUNCTIONS, ids=lambda f: f.__name__)
@pytest.mark.parametrize("value", BEYOND_FLOAT64,
                         ids=["10**400", "-10**400", "list", "long double"][:len(BEYOND_FLOAT64)])
def test_dates_beyond_the_range_of_a_double(function, value):
    with pytest.raises(ValueError, match="beyond the range of float64"):
        function(value)


def test_fields_beyond_the_range_of_their_type():
    with pytest.raises(ValueError, match="beyond the range of float64"):
        m.julian_date(2000, 1, 1, 0, 0, 10**400)
    # An unsigned year above the largest int64 is named as it is, not wrapped around.
    for year in [np.array([2**63], np.uint64), np.uint64(2**64 - 1)]:
        with pytest.raises(ValueError, match="year beyond the range of int64") as raised:
            m.julian_date(year, 1, 1)
        assert "-9223372036854775808" not in str(raised.value)


# A bad value in an array is named with its index (a tuple of indices for several axes),
# and a missing value is called so: (call, exception, what the message says).
NAMED_BAD_VALUES = [
    (lambda: m.elements([2451545.0, None]), TypeError,
     r"jd holds a missing value \(None\) at index 1: give NaN"),
    (lambda: m.sky(np.array([[2451545.0], [None]], dtype=object)), TypeError,
     r"jd holds a missing value \(None\) at index \(1, 0\)"),
    (lambda: m.solar_longitude(np.array([1.0, "x"], dtype=object)), TypeError,
     r"jd must be real numbers, not str \('x'\) at index 1"),
    (lambda: m.julian_date([2000, None], 1, 1), TypeError,
     r"year holds a missing value \(None\) at index 1"),
    (lambda: m.julian_date(2000, 1, [1, 2.5]), TypeError,
     r"day must be integers, not an array of float64"),
    (lambda: m.julian_date([2000, 2001], 2, [1, 30]), ValueError,
     r"2001-02-30 00:00:00.000 at index 1"),
    (lambda: m.julian_date_from_datetime64([np.datetime64("2000-01-01"), None]), TypeError,
     r"values holds a missing value \(None\) at index 1: give NaT"),
    (lambda: m.mars_time([[2451545.0, 2451546.0]], east_longitude=[[0.0, 400.0]]), ValueError,
     r"east_longitude 400.0 at index \(0, 1\) is outside"),
    (lambda: m.tt_from_utc([[2451545.0, 2400000.0]]), ValueError,
     r"jd_utc 2400000.0 \(UTC\) at index \(0, 1\): UTC begins"),
    (lambda: m.mars_year_start([1, 2.5]), ValueError, r"no Mars Year 2.5 at index 1"),
    (lambda: m.calendar_date([1.0, np.inf]), ValueError, r"Julian date inf at index 1 has no"),
    (lambda: m.datetime64_from_julian_date([2451545.0, 1e12]), ValueError,
     r"1000000000000.0 at index 1 is beyond"),
    (lambda: m.julian_date(np.array([2000, 2**63], np.uint64), 1, 1), ValueError,
     r"year beyond the range of int64 at index 1"),
    # A scalar has no index.
    (lambda: m.elements(None), TypeError, r"^jd is a missing value \(None\): give NaN"),
    (lambda: m.calendar_date(np.inf), ValueError, r"^Julian date inf has no calendar date"),
]


@pytest.mark.parametrize("call, error, message", NAMED_BAD_VALUES, ids=lambda v: "")
def test_bad_values_are_named_where_they_are(call, error, message):
    with pytest.raises(error, match=message):
        call()
