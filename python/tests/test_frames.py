"""Results in pandas' and astropy's types: a DataFrame of any records, with the index of
the Series the dates came in; Julian dates as a Time in their scale; the places of the sky
as SkyCoords of their frames. Each skips where pandas or astropy is not installed."""

import numpy as np
import pytest

import mars_orbit

DATES = np.array([2451545.0, 2459137.5, 2460676.5])


def test_dataframe_keeps_the_index_of_a_series():
    pandas = pytest.importorskip("pandas")
    series = pandas.Series(DATES, index=pandas.Index(["a", "b", "c"], name="night"))
    records = mars_orbit.sky(series, site=(48.85, 2.35), fields=["ra", "altitude",
                                                                 "earth_outside_span"])
    frame = mars_orbit.to_dataframe(records, index=series)
    assert list(frame.columns) == ["ra", "altitude", "earth_outside_span"]
    assert frame.index.equals(series.index)
    assert frame["earth_outside_span"].dtype == np.bool_
    assert np.array_equal(frame["ra"].to_numpy(), records["ra"])
    # Any records, of any shape (in C order), with an index of their own or none.
    elements = mars_orbit.elements(DATES[:2].reshape(2, 1))
    frame = mars_orbit.to_dataframe(elements)
    assert list(frame.columns) == list(mars_orbit.elements_dtype.names) and len(frame) == 2
    one = mars_orbit.to_dataframe(mars_orbit.sky(DATES[0]), index=series.index[:1])
    assert one.index[0] == "a" and one["ra"].iloc[0] == mars_orbit.sky(DATES[0])["ra"]
    events = mars_orbit.to_dataframe(mars_orbit.events(2459000.5, 2459500.5, "opposition"))
    assert list(events["event"]) == ["opposition"]
    with pytest.raises(ValueError, match="index has 2 entries for 3 records"):
        mars_orbit.to_dataframe(records, index=series.index[:2])
    with pytest.raises(TypeError, match="takes records"):
        mars_orbit.to_dataframe(DATES)
    with pytest.raises(TypeError, match="index must be"):
        mars_orbit.to_dataframe(records, index=[1, 2, 3])


def test_time_in_each_scale():
    pytest.importorskip("astropy.time")
    for scale, astropy_scale in [("tt", "tt"), ("ut", "ut1"), ("utc", "utc")]:
        time = mars_orbit.to_time(DATES, scale)
        assert time.scale == astropy_scale and time.shape == DATES.shape
        assert np.array_equal(time.jd1 + time.jd2, DATES)
    # Read back by the package at its TT.
    utc = mars_orbit.to_time(DATES, "utc")
    assert np.array_equal(mars_orbit.elements(utc)["epoch"], mars_orbit.tt_from_utc(DATES))
    with pytest.raises(ValueError, match="unknown scale"):
        mars_orbit.to_time(DATES, "tdb")


def test_skycoord_of_each_place():
    coordinates = pytest.importorskip("astropy.coordinates")
    paris = (48.85, 2.35, 35.0)
    records = mars_orbit.sky(DATES, site=paris)
    icrs = mars_orbit.to_skycoord(records)
    assert icrs.frame.name == "icrs"
    assert np.array_equal(icrs.ra.deg, records["ra"]) and np.array_equal(icrs.dec.deg,
                                                                        records["dec"])
    assert np.allclose(icrs.distance.au, records["delta"], rtol=1e-15, atol=0)
    time = mars_orbit.to_time(DATES)
    apparent = mars_orbit.to_skycoord(records, "apparent", obstime=time)
    assert apparent.frame.name == "tete" and np.array_equal(apparent.ra.deg,
                                                            records["ra_apparent"])
    location = coordinates.EarthLocation.from_geodetic(2.35, 48.85, 35.0)
    from_site = mars_orbit.to_skycoord(records, "topocentric", obstime=DATES, location=paris)
    assert np.array_equal(from_site.dec.deg, records["dec_topocentric"])
    assert abs(from_site.location.lat.deg - 48.85) < 1e-9
    altaz = mars_orbit.to_skycoord(records, "altaz", obstime=time, location=location)
    assert altaz.frame.name == "altaz" and np.array_equal(altaz.alt.deg, records["altitude"])
    with pytest.raises(ValueError, match="needs obstime"):
        mars_orbit.to_skycoord(records, "apparent")
    with pytest.raises(ValueError, match="lack the field delta"):
        mars_orbit.to_skycoord(mars_orbit.sky(DATES, fields=["ra", "dec"]))
    with pytest.raises(ValueError, match="unknown place"):
        mars_orbit.to_skycoord(records, "galactic")
