"""Mars in the sky: the program's columns bit for bit in every scale, with and without a
site, for dates far apart and dates close enough to share the fits; arrays against single
dates and dates in any order against the same dates sorted; the sites the package takes
and refuses; NaN in, NaN out; a long call stopped by Ctrl-C."""

import _thread
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import mars_orbit
from conftest import named, program_path, same_field, same_values, shaped_dates

# Some of the program's sky columns, which are the record's fields of the same names (the
# record has every column of the sky's groups of the library's table, and these among
# them).
GEOCENTRIC = ("ra", "dec", "delta", "light_time", "ra_apparent", "dec_apparent",
              "ecliptic_longitude_apparent", "ecliptic_latitude_apparent", "elongation",
              "phase_angle", "illuminated_fraction", "magnitude", "angular_diameter",
              "heliocentric_distance")
FROM_SITE = ("ra_topocentric", "dec_topocentric", "hour_angle", "altitude",
             "altitude_refracted", "azimuth")
FIELDS = mars_orbit.sky_dtype.names
# The fields that are numbers (not the flag, nor the constellation's abbreviation).
NUMBERS = tuple(f for f in FIELDS if mars_orbit.sky_dtype[f].kind == "f")

RNG = np.random.default_rng(20270101)
# Dates of 1960-2100, one or two to a 32-day segment of the fits (so that none is made).
SPARSE = RNG.uniform(2436935.0, 2488069.5, 150)
# Dates far from the present, where the Earth is ERFA's outside its span.
FAR = np.concatenate([RNG.uniform(2086302.5, 2816787.5, 30), [1e7, 2451545.0]])
# Half-hourly dates across the segment boundary J2000 + 32 * 300 days: the fits are made,
# the second where the boundary falls, at the 150th date, too late in the program's group
# of 64 rows for a fit to pay, so that it waits for the next group.
DENSE = 2451545.0 + 32 * 300 - 3.1 + np.arange(300) / 48

SITES = [
    None,
    (48.85, 2.35, 35.0),          # Paris
    (-33.87, 151.21),             # Sydney, on the ellipsoid
    (89.5, -359.0, 4000.0),       # near the pole, a longitude given past -180
]


@pytest.fixture(scope="module")
def program_columns():
    """The names of the program's columns of --columns all, without a site and with one."""
    path = program_path()

    def header(*options):
        done = subprocess.run([path, "--format", "csv", "--columns", "all", *options,
                               "2451545"], capture_output=True, timeout=60, check=True)
        return done.stdout.decode().splitlines()[0].split(",")

    return header(), header("--site", "0,0")


def test_the_fields_are_the_programs_columns(program_columns):
    # Every field but the last is a column of the program, in its order; the site's are
    # those that the program has only with --site.
    without_site, with_site = program_columns
    assert FIELDS[-1] == "earth_outside_span"
    columns = FIELDS[:-1]
    assert [c for c in with_site if c in columns] == list(columns)
    assert set(GEOCENTRIC) <= set(without_site) & set(columns)
    assert set(FROM_SITE) <= set(columns) - set(without_site)
    for name in FIELDS:
        unit, meaning = mars_orbit.sky_fields[name]
        assert unit and meaning, name
    assert mars_orbit.sky_fields["delta"][0] == "AU"


@pytest.mark.parametrize("scale", ["tt", "ut", "utc"])
@pytest.mark.parametrize("site", SITES, ids=repr)
def test_against_program(program_table, program_columns, scale, site):
    options = [] if site is None else ["--site", ",".join(repr(v) for v in site)]
    shown = program_columns[0 if site is None else 1]
    columns = [f for f in FIELDS if f in shown]
    groups = [SPARSE, DENSE] + ([] if scale == "utc" else [FAR])
    for dates in groups:
        table = program_table(columns, dates, scale, options, arguments=True)
        got = mars_orbit.sky(dates, scale, site)
        assert got.dtype == mars_orbit.sky_dtype and got.shape == dates.shape
        for column in columns:
            if got.dtype[column].kind == "U":
                # An empty field (no place) is read as NaN: the records hold "".
                expected = [v if isinstance(v, str) else "" for v in table[column]]
                assert list(got[column]) == expected, column
            else:
                assert same_values(got[column], table[column]), column
        if site is None:
            assert all(np.isnan(got[f]).all() for f in FIELDS[:-1]
                       if f not in shown and got.dtype[f].kind == "f")


def test_record():
    assert mars_orbit.sky_dtype.names == FIELDS
    assert mars_orbit.sky_dtype["earth_outside_span"] == np.bool_
    one = mars_orbit.sky(2451545.0)
    assert isinstance(one, np.void) and one.dtype == mars_orbit.sky_dtype
    # r is Mars's distance from the Sun when the light left it.
    dates = np.concatenate([SPARSE[:20], FAR[:5]])
    got = mars_orbit.sky(dates)
    left = dates - got["light_time"] / 86400
    np.testing.assert_allclose(got["heliocentric_distance"],
                               mars_orbit.position(left)["radius"], rtol=0, atol=1e-9)
    # ERFA's Earth holds over 1900-2100.
    outside = mars_orbit.sky(mars_orbit.julian_date([1899, 1901, 2099, 2101], 6, 1))
    assert list(outside["earth_outside_span"]) == [True, False, False, True]


@pytest.mark.parametrize("name, dates", shaped_dates(SPARSE), ids=named)
def test_shapes_against_single_dates(name, dates):
    site = (48.85, 2.35, 35.0)
    got = mars_orbit.sky(dates, "utc", site)
    assert got.shape == np.shape(dates), name
    flat = np.asarray(dates, dtype=np.float64).ravel()
    for i, one in enumerate(got.reshape(-1)):
        alone = mars_orbit.sky(float(flat[i]), "utc", site)
        assert isinstance(alone, np.void) and alone.tobytes() == one.tobytes(), (name, i)


def test_dates_in_any_order_give_the_records_of_the_sorted_dates():
    # Dense dates share the fits only once sorted: shuffled, reversed, with NaN and repeated
    # dates among them, each record is that of its date in the sorted call, bit for bit.
    dense = np.concatenate([DENSE, 2460676.5 + np.arange(2000) / 24])
    rng = np.random.default_rng(7)
    mixed = np.concatenate([dense, [np.nan, dense[5], np.nan, dense[700]]])
    for dates in [rng.permutation(mixed), mixed[::-1], rng.permutation(mixed).reshape(4, -1)]:
        flat = dates.reshape(-1)
        order = np.argsort(flat, kind="stable")
        for scale, site in [("tt", None), ("utc", (48.85, 2.35, 35.0))]:
            got = mars_orbit.sky(dates, scale, site)
            assert got.shape == dates.shape
            in_order = mars_orbit.sky(flat[order], scale, site)
            for field in FIELDS:
                assert same_field(got[field].reshape(-1)[order], in_order[field]), \
                    (scale, site, field)


class Stopped(Exception):
    """Raised by the SIGINT handler of the test of Ctrl-C."""


def test_ctrl_c_stops_a_long_call():
    # 3 000 000 dates 3.5 days apart over 1000-3000, none sharing a fit: some 20 s of
    # work, of one field (24 MB). A SIGINT 0.2 s in runs its handler within the call,
    # which stops with the handler's exception.
    dates = 2086302.5 + (3.5 * np.arange(3_000_000)) % 730000.0
    handled = []

    def handler(signum, frame):
        handled.append(time.perf_counter())
        raise Stopped

    previous = signal.signal(signal.SIGINT, handler)
    try:
        timer = threading.Timer(0.2, _thread.interrupt_main)
        started = time.perf_counter()
        timer.start()
        with pytest.raises(Stopped):
            mars_orbit.sky(dates, site=(48.85, 2.35), fields="altitude")
        timer.join()
    finally:
        signal.signal(signal.SIGINT, previous)
    # Handled while the call ran, a block of dates and the signal's interval after it came:
    # not at its end, some 20 s later.
    assert len(handled) == 1 and handled[0] - started < 3.0


def test_not_finite_dates_give_nan():
    # At J2000 from Paris every field has a value; without the site, those of the site
    # have none.
    alone, seen = mars_orbit.sky(2451545.0), mars_orbit.sky(2451545.0, site=(48.85, 2.35))
    site_only = {f for f in NUMBERS if np.isnan(alone[f])}
    assert set(FROM_SITE) <= site_only and not any(np.isnan(seen[f]) for f in NUMBERS)
    for scale in ["tt", "ut", "utc"]:
        for site in [None, (48.85, 2.35)]:
            got = mars_orbit.sky([np.nan, np.inf, -np.inf, 2451545.0], scale, site)
            for field in NUMBERS:
                assert np.isnan(got[field][:3]).all(), (scale, site, field)
                assert np.isnan(got[field][3]) == (site is None and field in site_only)
            assert not got["earth_outside_span"][:3].any()
            assert list(got["constellation"]) == ["", "", "", "Aqr"]


def test_the_earth_turns_by_utc_for_dates_in_tt_within_the_leap_seconds():
    # The same instants in UTC and in TT give the same sky from a site (UT1 from the UTC
    # both ways, within 20 microseconds of rotation), through a leap second too; beyond
    # 10 000 years from J2000 there is no sky.
    utc = np.array([mars_orbit.julian_date(2025, 1, 16), 2457754.499994213, 2443509.4999768518])
    tt = mars_orbit.tt_from_utc(utc)
    paris = (48.85, 2.35, 35.0)
    in_utc, in_tt = mars_orbit.sky(utc, "utc", paris), mars_orbit.sky(tt, "tt", paris)
    for field in ("hour_angle", "azimuth", "altitude"):
        np.testing.assert_allclose(in_tt[field], in_utc[field], rtol=0, atol=1e-8)
    far = mars_orbit.sky([2451545.0 + 3652500.0, 2451545.0 + 3652501.0], site=paris)
    assert np.isfinite(far["ra"][0]) and np.isnan(far["ra"][1]) and np.isnan(far["azimuth"][1])
    assert far["earth_outside_span"].all()


def test_site_forms():
    dates = SPARSE[:4]
    expected = mars_orbit.sky(dates, site=(48.85, 2.35, 0.0))
    for site in [(48.85, 2.35), [48.85, 2.35], np.array([48.85, 2.35]), (48.85, 2.35, 0),
                 (np.float64(48.85), 2.35), (48.85, 2.35, np.int16(0))]:
        assert mars_orbit.sky(dates, site=site).tobytes() == expected.tobytes(), site
    # A longitude a whole turn away is the same place.
    turned = mars_orbit.sky(dates, site=(48.85, 2.35 - 360))
    np.testing.assert_allclose(turned["azimuth"], expected["azimuth"], rtol=0, atol=1e-9)


def test_site_from_astropy():
    units = pytest.importorskip("astropy.units")
    coordinates = pytest.importorskip("astropy.coordinates")
    dates = SPARSE[:4]
    expected = mars_orbit.sky(dates, site=(48.85, 2.35, 35.0))
    quantities = (48.85 * units.deg, 141 * units.arcmin, 0.035 * units.km)
    assert mars_orbit.sky(dates, site=quantities).tobytes() == expected.tobytes()
    place = coordinates.EarthLocation.from_geodetic(2.35, 48.85, 35.0)
    got = mars_orbit.sky(dates, site=place)
    # Through geocentric x, y, z and back: the same place to a few micrometres.
    for field in FROM_SITE:
        np.testing.assert_allclose(got[field], expected[field], rtol=0, atol=1e-9)
    # An EarthLocation of several places broadcasts with the dates.
    places = coordinates.EarthLocation.from_geodetic([2.35, 13.4], [48.85, 52.5])
    both = mars_orbit.sky(dates[:, None], site=places)
    assert both.shape == (4, 2)
    np.testing.assert_allclose(both["azimuth"][:, 0], expected["azimuth"], rtol=0, atol=1e-6)
    with pytest.raises(ValueError, match="cannot be broadcast"):
        mars_orbit.sky(dates, site=places)
    with pytest.raises(TypeError, match="latitude"):
        mars_orbit.sky(dates, site=(48.85 * units.m, 2.35))
    with pytest.raises(TypeError, match="height"):
        mars_orbit.sky(dates, site=(48.85, 2.35, 3 * units.deg))


@pytest.mark.parametrize("site", ["48.85,2.35", 48.85, (48.85,), (1.0, 2.0, 3.0, 4.0),
                                  ("48.85", 2.35), (48.85, None), (True, 2.35),
                                  (48.85, 2.35, ["0"]), {"lat": 48.85, "lon": 2.35},
                                  np.array([[48.85, 2.35]]), (1 + 1j, 2.0)], ids=repr)
def test_sites_of_a_wrong_type(site):
    with pytest.raises(TypeError):
        mars_orbit.sky(2451545.0, site=site)


@pytest.mark.parametrize("site", [(90.001, 0.0), (-91.0, 0.0), (0.0, 360.5), (0.0, -361.0),
                                  (0.0, 0.0, -12001.0), (0.0, 0.0, 1e5 + 1), (np.nan, 0.0),
                                  (0.0, np.inf), (0.0, 0.0, np.nan), (1e309, 0.0)],
                         ids=repr)
def test_sites_that_are_not_on_the_earth(site):
    with pytest.raises(ValueError, match="not a site on the Earth"):
        mars_orbit.sky(2451545.0, site=site)


@pytest.mark.parametrize("site", [None, (48.85, 2.35, 35.0)], ids=repr)
def test_fields_asked_are_those_of_the_whole_record(site):
    # The fields asked, in the order asked, hold the values of the whole record bit for bit,
    # whichever of the sky's groups they need; a record of them alone for a scalar.
    dates = np.concatenate([SPARSE[:30], DENSE[:100], [np.nan]])
    whole = mars_orbit.sky(dates, "utc", site)
    for fields in [["dec", "ra"], ["azimuth"], ["earth_outside_span", "magnitude"],
                   "heliocentric_distance", list(reversed(FIELDS))]:
        names = [fields] if isinstance(fields, str) else fields
        got = mars_orbit.sky(dates, "utc", site, fields=fields)
        assert got.dtype.names == tuple(names)
        for name in names:
            assert same_field(got[name], whole[name]), name
        one = mars_orbit.sky(dates[3], "utc", site, fields=fields)
        assert isinstance(one, np.void) and one.tobytes() == got[3].tobytes()
        assert repr(one).startswith("<sky record: " + names[0] + "=")


@pytest.mark.parametrize("fields, error, message", [
    (["ra", "heliocentric"], ValueError, "unknown field 'heliocentric': expected one of .*ra, "
                                         "dec, delta"),
    (["ra", "ra"], ValueError, "'ra' is given twice"),
    ([], ValueError, "names no field"),
    ([b"ra"], TypeError, "field names"),
    (3, TypeError, "not int"),
    (["jd_tt"], ValueError, "unknown field 'jd_tt'"),
], ids=repr)
def test_fields_refused(fields, error, message):
    with pytest.raises(error, match=message):
        mars_orbit.sky(2451545.0, fields=fields)


def test_sites_as_arrays_broadcast_like_the_dates(program_table):
    # Dates of shape (3, 1) and latitudes of shape (4,): records of shape (3, 4), each that
    # of its date from its site alone, bit for bit; for each site of the array the dates
    # are the program's for that site.
    dates = SPARSE[:3].reshape(3, 1)
    latitudes = np.array([48.85, -33.87, 0.0, 89.5])
    got = mars_orbit.sky(dates, "ut", site=(latitudes, 2.35, [35.0, 0.0, 10.0, 4000.0]))
    assert got.shape == (3, 4)
    heights = [35.0, 0.0, 10.0, 4000.0]
    for i in range(3):
        for j in range(4):
            alone = mars_orbit.sky(float(dates[i, 0]), "ut", (latitudes[j], 2.35, heights[j]))
            assert alone.tobytes() == got[i, j].tobytes(), (i, j)
    # Many dates, sites given per date in no order: the program's rows for each site.
    many = np.concatenate([DENSE, SPARSE])
    rng = np.random.default_rng(3)
    which = rng.integers(0, 2, many.size)
    sites = np.array([(48.85, 2.35, 35.0), (-33.87, 151.21, 0.0)])[which]
    got = mars_orbit.sky(many, "tt", site=tuple(sites.T))
    for k, site in enumerate([(48.85, 2.35, 35.0), (-33.87, 151.21, 0.0)]):
        mine = which == k
        table = program_table(list(FROM_SITE), np.sort(many[mine]), "tt",
                              ["--site", ",".join(repr(v) for v in site)], arguments=True)
        order = np.argsort(many[mine], kind="stable")
        for column in FROM_SITE:
            assert same_values(got[column][mine][order], table[column]), (site, column)


def test_sites_that_do_not_broadcast_or_are_not_on_the_earth():
    with pytest.raises(ValueError, match=r"the dates \(shape \(3,\)\) and the site's "
                                         r"latitude, longitude and height \(shapes \(2,\)"):
        mars_orbit.sky(SPARSE[:3], site=([10.0, 20.0], 2.35))
    with pytest.raises(ValueError, match=r"site \(91.0, 2.35, 0.0\) at index 1 is not a site"):
        mars_orbit.sky(SPARSE[:3], site=([10.0, 91.0, 20.0], 2.35))
    with pytest.raises(TypeError, match="the site's height"):
        mars_orbit.sky(SPARSE[:3], site=([10.0], 2.35, ["high"]))


def test_fields_on_request_are_the_programs(program_table):
    # The rates are left out of the records unless named, and then are the program's; the
    # constellation is the program's abbreviation.
    assert mars_orbit.sky_on_request and not set(mars_orbit.sky_on_request) & set(FIELDS)
    names = sorted(mars_orbit.sky_on_request) + ["constellation"]
    dates = SPARSE[:40]
    got = mars_orbit.sky(dates, fields=names)
    table = program_table(names, dates, arguments=True)
    for name in names[:-1]:
        assert same_values(got[name], table[name]), name
    assert list(got["constellation"]) == list(table["constellation"])
    assert got["constellation"].dtype.kind == "U"


@pytest.mark.parametrize("scale", ["tt", "ut", "utc"])
def test_state_is_the_programs(program_table, scale):
    # The heliocentric velocity and the osculating elements are the program's columns of
    # the same names, for sorted and shuffled dates alike; NaN in, NaN out.
    names = list(mars_orbit.state_fields)
    assert names[:3] == ["vx", "vy", "vz"] and mars_orbit.state_dtype.names == tuple(names)
    dates = SPARSE[:50]
    table = program_table(names, dates, scale, arguments=True)
    got = mars_orbit.state(dates, scale)
    shuffled = RNG.permutation(dates.size)
    again = mars_orbit.state(dates[shuffled], scale)
    for name in names:
        assert same_values(got[name], table[name]), name
        assert same_values(again[name], got[name][shuffled]), name
    assert all(np.isnan(mars_orbit.state(np.nan)[n]) for n in names)
