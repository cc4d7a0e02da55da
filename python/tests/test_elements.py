"""Elements and positions: values at J2000, shapes and types of arrays, the C++ program's
own output for the same dates, scalars against arrays."""

import math

import numpy as np
import pytest

import mars_orbit
from conftest import report_of, same_values

# The program's report for J2000.0 (doc/console.md, "A session").
J2000_REPORT = [
    "Mars, epoch 2451545.000, equinox J2000.0",
    "Inclination    1.84982",
    "Node           49.5589",
    "Perihelion     336.1003",
    "Arg perihelion 286.54142",
    "Semimajor axis 1.5236790",
    "Daily motion   0.5240394",
    "Eccentricity   0.0933137",
    "Mean anomaly   19.35599",
    "Mean longitude 355.45630",
]

FIELDS = ("epoch", "inclination", "node", "arg_perihelion", "semimajor_axis", "daily_motion",
          "eccentricity", "mean_anomaly", "mean_longitude", "equinox")

# Dates of 1000-3000 and beyond, written with six decimals (short enough for one input
# line of the program).
RNG = np.random.default_rng(20261222)
DATES = np.round(np.concatenate([
    RNG.uniform(2086302.5, 2816787.5, 40),      # 1000-3000
    RNG.uniform(-3.5e6, 9.5e6, 8),              # +-10 Julian millennia around J2000
    [2451545.0, 0.0, -1000.25, 2460000.5],
]), 6)


def test_j2000_record():
    el = mars_orbit.elements(2451545.0)
    assert isinstance(el, np.void)
    assert el.dtype.names == FIELDS
    assert el.dtype == mars_orbit.elements_dtype
    assert report_of(el) == J2000_REPORT
    assert el["epoch"] == 2451545.0 and el["equinox"] == mars_orbit.J2000


def test_j2000_position():
    # The positions of the library's own example, and x, y, z agreeing with them.
    p = mars_orbit.position(2451545.0)
    r = mars_orbit.rectangular(2451545.0)
    assert (round(float(p["longitude"]), 4), round(float(p["latitude"]), 4),
            round(float(p["radius"]), 4)) == (359.4475, -1.4196, 1.3912)
    assert p.dtype.names == ("longitude", "latitude", "radius")
    assert r.dtype.names == ("x", "y", "z")
    lon, lat = math.radians(p["longitude"]), math.radians(p["latitude"])
    expected = p["radius"] * np.array([math.cos(lat) * math.cos(lon),
                                       math.cos(lat) * math.sin(lon), math.sin(lat)])
    np.testing.assert_allclose([r["x"], r["y"], r["z"]], expected, rtol=0, atol=1e-14)


def shaped_inputs():
    """(name, input, dates it holds in order) for arrays of several shapes and types."""
    grid = DATES[:12].reshape(3, 4)
    wide = np.repeat(DATES[:6], 2)
    return [
        ("0-d array", np.array(DATES[0]), DATES[:1]),
        ("python float", float(DATES[1]), DATES[1:2]),
        ("1-d", DATES, DATES),
        ("list", list(DATES[:5]), DATES[:5]),
        ("2-d", grid, grid.ravel()),
        ("2-d fortran order", np.asfortranarray(grid), grid.ravel()),
        ("transposed", grid.T, grid.T.ravel()),
        ("strided", wide[::2], DATES[:6]),
        ("3-d", DATES[:24].reshape(2, 3, 4), DATES[:24]),
        ("empty", np.empty(0), DATES[:0]),
        ("empty 2-d", np.empty((0, 3)), DATES[:0]),
        ("int64", np.array([2451545, 2460000, -5000]), np.array([2451545.0, 2460000.0, -5000.0])),
        ("int32", np.array([2451545], dtype=np.int32), np.array([2451545.0])),
        ("float32", np.array([2451545.5, 2460000.5], dtype=np.float32),
         np.array([2451545.5, 2460000.5])),
        ("python int", 2451546, np.array([2451546.0])),
        ("big-endian", DATES[:4].astype(">f8"), DATES[:4]),
        ("uint16", np.array([0, 65535], dtype=np.uint16), np.array([0.0, 65535.0])),
    ]


@pytest.mark.parametrize("name, values, dates", shaped_inputs(), ids=lambda x: x
                         if isinstance(x, str) else "")
def test_shapes_and_types_against_program(program_reports, name, values, dates):
    el = mars_orbit.elements(values)
    shape = np.shape(values)
    if shape == ():
        assert isinstance(el, np.void)
        records = [el]
    else:
        assert isinstance(el, np.ndarray) and el.shape == shape
        records = list(el.ravel()) if el.size else []
    assert [float(r["epoch"]) for r in records] == list(dates)
    expected = program_reports([f"{d:.6f}" for d in dates]) if len(dates) else []
    assert [report_of(r) for r in records] == expected, name


def test_many_dates_against_program(program_reports):
    dates = np.round(RNG.uniform(-3.5e6, 9.5e6, 2000), 4)
    el = mars_orbit.elements(dates)
    assert [report_of(r) for r in el] == program_reports([f"{d:.4f}" for d in dates])


@pytest.mark.parametrize("function", [mars_orbit.elements, mars_orbit.position,
                                      mars_orbit.rectangular])
@pytest.mark.parametrize("scale", ["tt", "ut"])
def test_scalars_against_arrays(function, scale):
    whole = function(DATES, scale)
    grid = function(DATES[:12].reshape(3, 4), scale)
    for i, date in enumerate(DATES):
        one = function(date, scale)
        assert isinstance(one, np.void)
        assert same_values(one, whole[i])
    assert grid.shape == (3, 4) and same_values(grid, whole[:12])


def test_ut_dates_are_converted_by_delta_t():
    jd_ut = DATES[:10]
    jd_tt = mars_orbit.tt_from_ut(jd_ut)
    assert np.all(np.abs((jd_tt - jd_ut) * 86400 - mars_orbit.delta_t(jd_ut)) < 1e-4)
    for function in (mars_orbit.elements, mars_orbit.position, mars_orbit.rectangular):
        assert same_values(function(jd_ut, "ut"), function(jd_tt))
    assert np.array_equal(mars_orbit.elements(jd_ut, scale="ut")["epoch"], jd_tt)


def test_not_finite_dates_give_nan():
    el = mars_orbit.elements([np.nan, np.inf, -np.inf])
    for field in FIELDS[1:9]:
        assert np.all(np.isnan(el[field])), field
    assert np.all(el["equinox"] == mars_orbit.J2000)
    for function in (mars_orbit.position, mars_orbit.rectangular):
        record = function(np.nan)
        assert all(math.isnan(record[f]) for f in record.dtype.names)
    assert math.isnan(mars_orbit.delta_t(np.nan)) and math.isnan(mars_orbit.tt_from_ut(np.nan))
    # Far from J2000 the elements stop describing an ellipse: positions are NaN there.
    assert math.isnan(mars_orbit.position(2451545.0 + 60 * 365250.0)["radius"])


def kepler_position(el):
    """x, y, z (AU) of the elements, by Newton steps on Kepler's equation in NumPy."""
    deg = np.pi / 180
    m = np.remainder(el["mean_anomaly"] + 180, 360) * deg - np.pi
    e = el["eccentricity"]
    big_e = m + e * np.sin(m)
    for _ in range(8):
        big_e -= (big_e - e * np.sin(big_e) - m) / (1 - e * np.cos(big_e))
    a = el["semimajor_axis"]
    xv, yv = a * (np.cos(big_e) - e), a * np.sqrt(1 - e * e) * np.sin(big_e)
    w, node, inc = el["arg_perihelion"] * deg, el["node"] * deg, el["inclination"] * deg
    xw, yw = xv * np.cos(w) - yv * np.sin(w), xv * np.sin(w) + yv * np.cos(w)
    return (xw * np.cos(node) - yw * np.cos(inc) * np.sin(node),
            xw * np.sin(node) + yw * np.cos(inc) * np.cos(node),
            yw * np.sin(inc))


def test_positions_follow_from_the_elements():
    el = mars_orbit.elements(DATES)
    r = mars_orbit.rectangular(DATES)
    for got, expected in zip((r["x"], r["y"], r["z"]), kepler_position(el)):
        np.testing.assert_allclose(got, expected, rtol=0, atol=1e-12)
    p = mars_orbit.position(DATES)
    np.testing.assert_allclose(p["radius"], np.sqrt(r["x"]**2 + r["y"]**2 + r["z"]**2),
                               rtol=1e-15)
    assert np.all((p["longitude"] >= 0) & (p["longitude"] < 360))


def test_positions_against_vsop87b(vsop87b):
    # Largest differences allowed over 1000-3000 for any date: 16", 0.9", 2600 km.
    jd, lon, lat, radius = vsop87b
    p = mars_orbit.position(jd)
    d_lon = (p["longitude"] - lon + 180) % 360 - 180
    assert np.max(np.abs(d_lon)) * 3600 < 16
    assert np.max(np.abs(p["latitude"] - lat)) * 3600 < 0.9
    assert np.max(np.abs(p["radius"] - radius)) * 149597870.7 < 2600


@pytest.fixture(scope="module")
def vsop87b():
    from pathlib import Path
    path = Path(__file__).resolve().parents[2] / "tests" / "data" / "mars_vsop87b.csv"
    if not path.is_file():
        pytest.skip(f"{path} not found (tests run outside the source tree)")
    table = np.loadtxt(path, delimiter=",", comments="#", skiprows=6)
    return table.T


# The quantities derived from the elements: each function and the program's column of the
# same name (period: sidereal_period).
QUANTITIES = [
    (mars_orbit.longitude_of_perihelion, "longitude_of_perihelion"),
    (mars_orbit.eccentric_anomaly, "eccentric_anomaly"),
    (mars_orbit.true_anomaly, "true_anomaly"),
    (mars_orbit.perihelion_distance, "perihelion_distance"),
    (mars_orbit.aphelion_distance, "aphelion_distance"),
    (mars_orbit.sidereal_period, "period"),
    (mars_orbit.time_of_perihelion, "time_of_perihelion"),
]


@pytest.mark.parametrize("scale", ["tt", "ut"])
def test_quantities_against_program(program_table, scale):
    dates = np.concatenate([DATES, RNG.uniform(-3.5e7, 3.5e7, 200), [1e20, -1e20]])
    table = program_table([c for _, c in QUANTITIES] + ["jd_ut", "jd_tt"], dates, scale)
    for function, column in QUANTITIES:
        got = function(dates, scale)
        assert got.dtype == np.float64 and got.shape == dates.shape
        assert same_values(got, table[column]), column
        assert function(float(dates[0]), scale) == got[0], column
    # The two time scales, as the program converts them.
    assert same_values(mars_orbit.tt_from_ut(table["jd_ut"]), table["jd_tt"]) or scale == "tt"
    if scale == "tt":
        assert same_values(mars_orbit.ut_from_tt(dates), table["jd_ut"])


def test_quantities_follow_from_the_elements():
    el = mars_orbit.elements(DATES)
    grid = DATES[:12].reshape(3, 4)
    np.testing.assert_allclose(mars_orbit.perihelion_distance(DATES),
                               el["semimajor_axis"] * (1 - el["eccentricity"]), rtol=1e-15)
    np.testing.assert_allclose(mars_orbit.sidereal_period(DATES), 360 / el["daily_motion"],
                               rtol=1e-15)
    assert mars_orbit.true_anomaly(grid).shape == (3, 4)
    # Mean, eccentric and true anomaly lie on the same half of the orbit, in that order
    # away from perihelion.
    m, e, v = (el["mean_anomaly"], mars_orbit.eccentric_anomaly(DATES),
               mars_orbit.true_anomaly(DATES))
    near = (m > 1) & (m < 179)
    assert np.all((m[near] < e[near]) & (e[near] < v[near]) & (v[near] < 180))
    back = mars_orbit.tt_from_ut(mars_orbit.ut_from_tt(DATES))
    np.testing.assert_allclose(back, DATES, rtol=4e-16)
