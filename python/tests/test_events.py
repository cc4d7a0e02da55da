"""Events: the program's listing bit for bit in every scale, the kinds asked for and no
others, the kinds' names and meanings as the program lists them, the spans and names
refused."""

import subprocess

import numpy as np
import pytest

import mars_orbit
from conftest import program_path, same_values

# 1995-2031: every kind several times over.
START, STOP = 2449718.5, 2462867.5
DATE_COLUMN = {"tt": "jd_tt", "ut": "jd_ut", "utc": "jd_utc"}


def program_events(kinds: str, start: float, stop: float, scale: str,
                   options: tuple = ()) -> dict:
    """The program's --events listing in CSV with the column jd_tt (run with the further
    options given), as a dict of arrays by column name (the event's name as str)."""
    done = subprocess.run([program_path(), "--events", kinds, "--from", repr(start), "--to",
                           repr(stop), "--scale", scale, "--format", "csv", "--columns",
                           "jd_tt", *options], capture_output=True, check=True, timeout=120)
    header, *lines = done.stdout.decode().splitlines()
    names = header.split(",")
    rows = [line.split(",") for line in lines]
    return {name: np.array([r[i] for r in rows], dtype=str if name == "event" else float)
            for i, name in enumerate(names) if not name.startswith("date_")}


@pytest.mark.parametrize("scale", ["tt", "ut", "utc"])
@pytest.mark.parametrize("kinds", [None, "opposition,closest_approach",
                                   "retrograde_ends,perihelion,northern_spring_equinox"])
def test_against_program(scale, kinds):
    table = program_events(kinds or "all", START, STOP, scale)
    got = mars_orbit.events(START, STOP, None if kinds is None else kinds.split(","), scale)
    assert got.dtype == mars_orbit.events_dtype and got.ndim == 1
    assert list(got["event"]) == list(table["event"])
    assert same_values(got["jd"], table[DATE_COLUMN[scale]])
    assert same_values(got["jd_tt"], table["jd_tt"])
    assert same_values(got["value"], table["value"])
    if kinds is None:
        assert set(got["event"]) == set(mars_orbit.event_kinds)


def test_kinds_asked_for():
    every = mars_orbit.events(START, STOP)
    assert np.all(np.diff(every["jd_tt"]) > 0)
    # A kind, or several in any form and order, gives those events of the whole listing.
    for names, kinds in [
            (["aphelion"], "aphelion"),
            (["quadrature_west"], ["quadrature_west"]),
            (["conjunction", "ascending_node"], ("conjunction", "ascending_node")),
            (["northern_winter_solstice", "retrograde_begins"],
             {"northern_winter_solstice", "retrograde_begins"}),
            (["descending_node", "northern_summer_solstice"],
             np.array(["descending_node", "northern_summer_solstice"])),
            (["northern_autumn_equinox"], iter(["northern_autumn_equinox"]))]:
        got = mars_orbit.events(START, STOP, kinds)
        expected = every[np.isin(every["event"], names)]
        assert got.size and got.tobytes() == expected.tobytes(), names
    assert mars_orbit.events(START, STOP, "all").tobytes() == every.tobytes()
    assert mars_orbit.events(START, STOP, []).shape == (0,)
    # A span without an event, and short ones at an event: its instant is that of every
    # span, bit for bit, also where the span ends or begins at it, or is nothing else.
    assert mars_orbit.events(START, START + 1, "perihelion").dtype == mars_orbit.events_dtype
    for i in range(0, every.size, 5):
        kind, at = str(every["event"][i]), every["jd_tt"][i]
        # Within 30 days of an event no other of its kind but the Moon's (27 to 30 days).
        reach = 20 if kind == "moon_conjunction" else 30
        for start, stop in [(at - 0.1, at + 0.1), (at - reach, at), (at, at + reach), (at, at)]:
            near = mars_orbit.events(start, stop, kind)
            assert near.tobytes() == every[i:i + 1].tobytes(), (kind, start, stop)


def test_event_kinds_as_the_program_lists_them():
    done = subprocess.run([program_path(), "--help"], capture_output=True, check=True,
                          timeout=60)
    text = done.stdout.decode()
    listing = text[text.index("Events (--events)"):].split("\n\n")[0].splitlines()[2:]
    listed = dict(line.split(None, 1) for line in listing)
    assert dict(mars_orbit.event_kinds) == {k: v.strip() for k, v in listed.items()}
    assert mars_orbit.events_dtype["event"].itemsize // 4 == max(map(len, listed))
    with pytest.raises(TypeError):
        mars_orbit.event_kinds["opposition"] = "changed"


def test_dates_in_astropy_and_ut():
    time = pytest.importorskip("astropy.time")
    span = time.Time([START, STOP], format="jd", scale="tt")
    expected = mars_orbit.events(START, STOP, "opposition")
    assert mars_orbit.events(span[0], span[1], "opposition").tobytes() == expected.tobytes()
    # In UT, the span is converted to TT, and each instant back.
    ut = mars_orbit.events(mars_orbit.ut_from_tt(START), mars_orbit.ut_from_tt(STOP),
                           "opposition", "ut")
    assert same_values(ut["jd_tt"], expected["jd_tt"])
    assert same_values(ut["jd"], mars_orbit.ut_from_tt(expected["jd_tt"]))


@pytest.mark.parametrize("kinds", [3, b"opposition", [b"opposition"], ["opposition", None],
                                   [["opposition"]], {"opposition": 1}.values(), 2.5],
                         ids=repr)
def test_kinds_of_a_wrong_type(kinds):
    with pytest.raises(TypeError, match="kinds"):
        mars_orbit.events(START, STOP, kinds)


@pytest.mark.parametrize("kinds", [["opposition", "opposition"], ["all", "all"],
                                   ["all", "perihelion"], ("aphelion", "all"),
                                   np.array(["closest_approach", "closest_approach"])],
                         ids=repr)
def test_a_kind_named_twice(kinds):
    # The rule of the program's --events: each kind once, 'all' alone.
    with pytest.raises(ValueError, match="names again a kind named before it"):
        mars_orbit.events(START, STOP, kinds)
    done = subprocess.run([program_path(), "--events", ",".join(kinds), "--from", repr(START),
                           "--to", repr(STOP)], capture_output=True, timeout=60)
    assert done.returncode == 2 and b"--events" in done.stderr


def test_a_mars_year_begins_at_its_equinox():
    equinoxes = mars_orbit.events(START, STOP, "northern_spring_equinox")
    assert equinoxes.size == 19
    starts = mars_orbit.mars_year_start(equinoxes["value"])
    assert starts.tobytes() == equinoxes["jd_tt"].tobytes()
    assert np.all(mars_orbit.mars_year(equinoxes["jd_tt"]) == equinoxes["value"])
    ls = mars_orbit.solar_longitude(equinoxes["jd_tt"])
    assert np.all((ls >= 0) & (ls < 1e-8))


@pytest.mark.parametrize("kinds", ["Opposition", "oppositions", "", ["opposition", "moon"],
                                   "opposition,conjunction"], ids=repr)
def test_unknown_kinds(kinds):
    with pytest.raises(ValueError, match="expected one of perihelion, aphelion, .*"
                                         "northern_winter_solstice, .*, or 'all'"):
        mars_orbit.events(START, STOP, kinds)


@pytest.mark.parametrize("start, stop, error, message", [
    (STOP, START, ValueError, "stop not before start"),
    (np.nan, STOP, ValueError, "finite"),
    (START, np.inf, ValueError, "finite"),
    (START, START + 20000 * 365.25 + 1, ValueError, "20000 Julian years"),
    (2451545.0 + 10001 * 365.25, 2451545.0 + 10002 * 365.25, ValueError,
     "the sky's .* within 10000 Julian years"),
    (-20000000.0, -19000000.0, ValueError, "the orbit's and the seasons' events .* within "
     "20000 Julian years"),
    ([START], STOP, TypeError, "one date"),
    (START, np.array([STOP, STOP]), TypeError, "one date"),
    ("2000-01-01", STOP, TypeError, "start"),
    (START, None, TypeError, "stop"),
], ids=lambda x: x if isinstance(x, str) else None)
def test_spans_refused(start, stop, error, message):
    with pytest.raises(error, match=message):
        mars_orbit.events(start, stop)


def test_the_orbits_events_beyond_the_skys_span():
    far = 2451545.0 + 15000 * 365.25
    found = mars_orbit.events(far, far + 3650.0, "perihelion")
    assert 4 <= found.size <= 6
    # Beyond the years of the orbit's events, a span is refused, not empty.
    with pytest.raises(ValueError, match="-18000 to 22000"):
        mars_orbit.events(-60000 * 365.25, -59990 * 365.25, "perihelion")


def test_scales_refused():
    for scale in ["TT", "tdb", ""]:
        with pytest.raises(ValueError, match="scale"):
            mars_orbit.events(START, STOP, scale=scale)
    with pytest.raises(TypeError, match="scale"):
        mars_orbit.events(START, STOP, scale=None)


@pytest.mark.parametrize("scale", ["tt", "utc"])
@pytest.mark.parametrize("kinds", [None, "rise,transit,set", "sunset,opposition,civil_dawn"])
def test_site_events_against_program(scale, kinds):
    # With a site its kinds too, merged in time order, bit for bit the program's --site;
    # without one a kind of a site is refused with what to give.
    start, stop = 2460676.5, 2460706.5  # January 2025
    site = (48.85, 2.35, 35.0)
    table = program_events(kinds or "all", start, stop, scale,
                           ("--site", ",".join(repr(v) for v in site)))
    got = mars_orbit.events(start, stop, None if kinds is None else kinds.split(","), scale,
                            site=site)
    assert list(got["event"]) == list(table["event"])
    for field, column in [("jd", DATE_COLUMN[scale]), ("jd_tt", "jd_tt"), ("value", "value")]:
        assert same_values(got[field], table[column]), field
    if kinds is None:
        assert set(mars_orbit.site_event_kinds) <= set(got["event"])
    with pytest.raises(ValueError, match="'rise' is one of a site: give the site"):
        mars_orbit.events(start, stop, ["opposition", "rise"], scale)
    with pytest.raises(ValueError, match="not a site on the Earth"):
        mars_orbit.events(start, stop, "rise", scale, site=(91.0, 0.0))
