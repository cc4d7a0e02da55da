"""Time and seasons on Mars: the program's own columns bit for bit, arrays against single
dates and against the other functions, the Mars Years starting where Ls passes 0, and the
local solar times at the longitudes asked for."""

import math
import subprocess

import numpy as np
import pytest

import mars_orbit
from conftest import named, program_path, same_values, shaped_dates

FIELDS = ("solar_longitude", "mars_year", "mars_sol_date", "coordinated_mars_time",
          "equation_of_time_mars", "subsolar_latitude", "subsolar_longitude",
          "local_mean_solar_time", "local_true_solar_time")
LOCAL_FIELDS = FIELDS[7:]

# The functions of a date alone and the field of mars_time (and the program's column)
# that each gives.
OF_A_DATE = [
    (mars_orbit.solar_longitude, "solar_longitude"),
    (mars_orbit.mars_year, "mars_year"),
    (mars_orbit.mars_sol_date, "mars_sol_date"),
    (mars_orbit.coordinated_mars_time, "coordinated_mars_time"),
]

# Dates of 1900-2100 and of +-10 Julian millennia, J2000 and the start of MY 1, dates
# beyond the Mars Years counted (1e7, -1e7) and beyond the theory's positions (1e20):
# more than a block of the C++ side (256 dates), and not a whole number of blocks.
RNG = np.random.default_rng(20261225)
DATES = np.concatenate([
    RNG.uniform(2415020.5, 2488069.5, 300),
    RNG.uniform(-3.5e6, 9.5e6, 40),
    [2451545.0, 2435208.948, 0.0, 1e7, -1e7, 1e20, -1e20],
])

# Ls moves from 0.436 to 0.635 degrees a day (perihelion to aphelion); these bounds hold
# for every day of 1900-2100.
LEAST_LS_RATE = 0.43
MOST_LS_RATE = 0.64


@pytest.mark.parametrize("scale, longitude", [("tt", None), ("ut", None), ("tt", -360.0),
                                              ("tt", -137.25), ("ut", 77.5), ("tt", 360.0)])
def test_against_program(program_table, scale, longitude):
    columns = list(FIELDS if longitude is not None else FIELDS[:7])
    options = ["--mars-longitude", repr(longitude)] if longitude is not None else []
    table = program_table(columns, DATES, scale, options)
    got = mars_orbit.mars_time(DATES, scale, longitude)
    assert got.dtype == mars_orbit.mars_time_dtype and got.shape == DATES.shape
    for field in columns:
        assert same_values(got[field], table[field]), field
    if longitude is None:
        assert all(np.isnan(got[f]).all() for f in LOCAL_FIELDS)
    for function, column in OF_A_DATE:
        values = function(DATES, scale)
        assert values.dtype == np.float64 and values.shape == DATES.shape
        assert same_values(values, table[column]), column


@pytest.mark.parametrize("scale", ["tt", "ut"])
def test_arrays_against_single_dates(scale):
    longitudes = np.linspace(-360.0, 360.0, DATES.size)
    whole = mars_orbit.mars_time(DATES, scale, longitudes)
    for i, date in enumerate(DATES):
        one = mars_orbit.mars_time(float(date), scale, float(longitudes[i]))
        assert isinstance(one, np.void) and same_values(one, whole[i]), i
    for function, field in OF_A_DATE:
        values = function(DATES, scale)
        # The batch form of Ls and the whole record are separate paths of the library.
        assert same_values(values, whole[field]), field
        assert all(same_values(function(float(d), scale), values[i])
                   for i, d in enumerate(DATES)), field


@pytest.mark.parametrize("name, dates", shaped_dates(DATES), ids=named)
def test_shapes(name, dates):
    flat = np.asarray(dates, dtype=np.float64).ravel()
    expected = mars_orbit.mars_time(flat, east_longitude=45.0)
    got = mars_orbit.mars_time(dates, east_longitude=45.0)
    assert got.shape == np.shape(dates) and same_values(got, expected), name
    for function, field in OF_A_DATE:
        values = function(dates)
        assert values.shape == np.shape(dates) and same_values(values, expected[field])


def test_longitudes_broadcast_against_dates():
    dates = DATES[:5].reshape(5, 1)
    longitudes = np.array([-360.0, -200.5, 0.0, 13.0, 359.0, 360.0])
    got = mars_orbit.mars_time(dates, east_longitude=longitudes)
    assert got.shape == (5, 6)
    for i in range(5):
        for j in range(6):
            one = mars_orbit.mars_time(float(dates[i, 0]), east_longitude=longitudes[j])
            assert same_values(got[i, j], one), (i, j)
    # Each date has its own MTC and each longitude its offset: LMST - MTC = lambda / 15.
    offset = (got["local_mean_solar_time"] - got["coordinated_mars_time"]) % 24
    expected = (longitudes / 15) % 24
    difference = (offset - expected + 12) % 24 - 12
    assert np.max(np.abs(difference)) < 1e-12
    # A whole turn is the same place; a scalar date and an array of longitudes.
    assert same_values(got[:, 0], got[:, 2]) and same_values(got[:, 5], got[:, 2])
    row = mars_orbit.mars_time(float(dates[0, 0]), east_longitude=longitudes)
    assert row.shape == (6,) and same_values(row, got[0])


# mars_year_start's instant is within this many days after the crossing of Ls = 0, and
# Ls moves at most 0.64 degrees a day: at the instant Ls is in [0, 1e-6) degrees, and that
# many days before it is within 1e-6 degrees below 360.
START_TOLERANCE = 1e-6


def test_mars_year_starts_where_ls_passes_zero():
    # Those around the present, and the first and last counted.
    years = np.concatenate([np.arange(-60, 121), [-5000, 5000]])
    starts = mars_orbit.mars_year_start(years)
    ls = mars_orbit.solar_longitude(starts)
    assert np.all((ls >= 0.0) & (ls < 1e-6))
    before = mars_orbit.solar_longitude(starts - START_TOLERANCE)
    assert np.all((before > 360.0 - 1e-6) & (before < 360.0))
    lengths = np.diff(starts[:-2])
    assert np.all(lengths > 686.9) and np.all(lengths < 687.1)
    assert np.array_equal(mars_orbit.mars_year(starts), years)
    # The year before, but before MY -5000, which is not counted.
    year_before = np.where(years > -5000, years - 1.0, np.nan)
    assert same_values(mars_orbit.mars_year(starts - START_TOLERANCE), year_before)
    # In UT: the same instants, as the library converts them.
    assert same_values(mars_orbit.mars_year_start(years, "ut"), mars_orbit.ut_from_tt(starts))
    # Whole numbers of every type and shape, and NaN, which gives NaN.
    assert mars_orbit.mars_year_start(np.int16(24)) == mars_orbit.mars_year_start(24.0)
    assert math.isnan(mars_orbit.mars_year_start(np.nan))
    grid = mars_orbit.mars_year_start(np.arange(12).reshape(3, 4).T)
    assert grid.shape == (4, 3)
    assert same_values(grid, mars_orbit.mars_year_start(np.arange(12.0).reshape(3, 4)).T)


# The first days of Mars Years (UTC): Clancy et al. (2000) for MY 1, Piqueux et al.
# (2015, Icarus 251, 332) for the others.
PUBLISHED_STARTS = [(1, 1955, 4, 11), (24, 1998, 7, 14), (25, 2000, 5, 31),
                    (36, 2021, 2, 7), (37, 2022, 12, 26), (38, 2024, 11, 12)]
# An hour on either side of the day: Ls differs from the published one by up to 40
# minutes of time.
DAY_MARGIN = 1 / 24


def test_mars_years_begin_on_the_published_days():
    n, year, month, day = (np.array(column) for column in zip(*PUBLISHED_STARTS))
    starts = mars_orbit.mars_year_start(n, "ut")
    first = mars_orbit.julian_date(year, month, day)
    assert np.all(starts >= first - DAY_MARGIN) and np.all(starts < first + 1 + DAY_MARGIN)


def test_mars_year_of_any_date_lies_between_its_starts():
    years = mars_orbit.mars_year(DATES)
    counted = np.isfinite(years) & (years < 5000)
    assert np.count_nonzero(counted) > 320
    dates, years = DATES[counted], years[counted]
    assert np.all(years == np.round(years))
    assert np.all(mars_orbit.mars_year_start(years) <= dates)
    assert np.all(dates < mars_orbit.mars_year_start(years + 1))


def test_ls_increases_every_day_for_two_centuries():
    days = np.arange(2415020.5, 2488069.5)
    step = np.diff(mars_orbit.solar_longitude(days)) % 360
    assert LEAST_LS_RATE < step.min() and step.max() < MOST_LS_RATE
    years = mars_orbit.mars_year(days)
    assert set(np.diff(years)) == {0.0, 1.0}
    # MY -28 began in 1900-09 and MY 78 begins in 2100-02.
    assert years[0] == -29 and years[-1] == 77


def test_dates_without_an_answer():
    # NaN gives NaN everywhere; an infinite date an infinite MSD and NaN besides; beyond
    # the Mars Years counted there is Ls but no year, and beyond the theory's positions
    # there are MSD, MTC and LMST but nothing that needs the position.
    t = mars_orbit.mars_time([np.nan, np.inf, 1e7, 1e20], east_longitude=10.0)
    assert all(np.isnan(t[0][f]) for f in FIELDS)
    assert t[1]["mars_sol_date"] == np.inf
    assert all(np.isnan(t[1][f]) for f in FIELDS if f != "mars_sol_date")
    assert np.isfinite(t[2]["solar_longitude"]) and np.isnan(t[2]["mars_year"])
    needs_position = {"solar_longitude", "mars_year", "equation_of_time_mars",
                      "subsolar_latitude", "subsolar_longitude", "local_true_solar_time"}
    assert {f for f in FIELDS if np.isnan(t[3][f])} == needs_position
    for function, field in OF_A_DATE:
        assert same_values(function([np.nan, np.inf, -np.inf, 1e7, 1e20]),
                           mars_orbit.mars_time([np.nan, np.inf, -np.inf, 1e7, 1e20])[field])


@pytest.mark.parametrize("value", ["90", b"90", True, 1j, object(), [0.0, None],
                                   np.datetime64("2000-01-01"), {"east": 1.0}], ids=repr)
def test_longitudes_of_a_wrong_type(value):
    with pytest.raises(TypeError, match="east_longitude"):
        mars_orbit.mars_time(2451545.0, east_longitude=value)


@pytest.mark.parametrize("value", [360.0000001, -360.5, 1e300, np.inf, -np.inf, np.nan,
                                   [0.0, 400.0], 10**400], ids=repr)
def test_longitudes_out_of_range(value):
    with pytest.raises(ValueError, match="east_longitude"):
        mars_orbit.mars_time(2451545.0, east_longitude=value)


def test_longitudes_and_dates_that_do_not_broadcast():
    with pytest.raises(ValueError, match="broadcast"):
        mars_orbit.mars_time([2451545.0, 2451546.0], east_longitude=[0.0, 1.0, 2.0])


@pytest.mark.parametrize("value", [1.5, 5001, -5001, 1e300, np.inf, [24, 24.5]], ids=repr)
def test_mars_years_that_are_not_counted(value):
    with pytest.raises(ValueError, match="no Mars Year"):
        mars_orbit.mars_year_start(value)


def test_astropy_angles_and_counts():
    u = pytest.importorskip("astropy.units")
    time = pytest.importorskip("astropy.time")
    assert same_values(mars_orbit.mars_time(2451545.0, east_longitude=[90.0, 1.0] * u.deg),
                       mars_orbit.mars_time(2451545.0, east_longitude=[90.0, 1.0]))
    assert same_values(mars_orbit.mars_time(2451545.0, east_longitude=1 * u.rad),
                       mars_orbit.mars_time(2451545.0, east_longitude=math.degrees(1.0)))
    with pytest.raises(ValueError, match="outside"):
        mars_orbit.mars_time(2451545.0, east_longitude=7 * u.rad)
    with pytest.raises(TypeError, match="not an angle: give it as numbers in degrees"):
        mars_orbit.mars_time(2451545.0, east_longitude=3 * u.s)
    with pytest.raises(TypeError, match="n must be real numbers"):
        mars_orbit.mars_year_start(24 * u.dimensionless_unscaled)
    with pytest.raises(TypeError, match="n must be real numbers"):
        mars_orbit.mars_year_start(time.Time(2451545.0, format="jd", scale="tt"))


def test_surface_functions_are_the_programs(program_table):
    # The local Mars Sol Date and a mission's sol, the Sun at a site on Mars and the
    # planetographic subsolar latitude are the program's columns, bit for bit.
    rng = np.random.default_rng(28)
    dates = rng.uniform(2451545.0, 2470000.0, 40)
    landing = 2456145.7305  # Curiosity's landing, near 2012-08-06 05:32 UTC
    msd, sol = mars_orbit.local_sol(dates, 137.4, sol_epoch=landing)
    table = program_table(["local_mars_sol_date", "local_sol"], dates, "tt",
                          ["--mars-longitude", "137.4", "--sol-epoch", repr(landing)],
                          arguments=True)
    assert same_values(msd, table["local_mars_sol_date"])
    assert same_values(sol, table["local_sol"])
    elevation, azimuth = mars_orbit.mars_sun(dates, 18.44, 77.45)
    table = program_table(["solar_elevation_mars", "solar_azimuth_mars",
                           "subsolar_latitude", "subsolar_planetographic"], dates, "tt",
                          ["--mars-site", "18.44,77.45"], arguments=True)
    assert same_values(elevation, table["solar_elevation_mars"])
    assert same_values(azimuth, table["solar_azimuth_mars"])
    assert same_values(mars_orbit.planetographic_latitude(table["subsolar_latitude"]),
                       table["subsolar_planetographic"])


def test_solar_longitude_date_is_the_programs_event():
    # The instants of --events solar_longitude, and mars_year_start's at Ls 0.
    done = subprocess.run([program_path(), "--events", "solar_longitude", "--solar-longitudes",
                           "0,90,150,271.5", "--from", "2024-01-01", "--to", "2028-01-01",
                           "--format", "csv"],
                          capture_output=True, timeout=60, check=True)
    rows = [line.split(",") for line in done.stdout.decode().splitlines()[1:]]
    assert len(rows) >= 6
    years = np.array([float(r[3]) for r in rows])
    expected = np.array([float(r[0]) for r in rows])
    ls = mars_orbit.solar_longitude(expected)
    angles = np.array([min((0.0, 90.0, 150.0, 271.5), key=lambda a: abs((x - a + 180) % 360 - 180))
                       for x in ls])
    got = mars_orbit.solar_longitude_date(years, angles)
    assert same_values(got, expected)
    assert mars_orbit.solar_longitude_date(38, 0.0) == mars_orbit.mars_year_start(38)
    with pytest.raises(ValueError, match="0 to 360"):
        mars_orbit.solar_longitude_date(38, 360.0)
