"""The results in the types of pandas and astropy, for those who have them (neither is
needed by the package): records as a pandas DataFrame, Julian dates as an astropy Time,
and the places of the sky as astropy SkyCoords."""

from __future__ import annotations

import importlib
from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from ._coerce import SCALES, choice, is_time, real_array

if TYPE_CHECKING:
    import pandas
    from astropy.coordinates import EarthLocation, SkyCoord
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

# The scale of astropy's Time of each time scale of a date: the package's UT (by delta T)
# is astropy's UT1, which it approximates.
_TIME_SCALES = {"tt": "tt", "ut": "ut1", "utc": "utc"}

# The places that to_skycoord makes: the fields of their longitude and latitude, whether
# they have a distance (delta), and what they need (the instant, the site).
_PLACES = {
    "icrs": ("ra", "dec", True, ()),
    "apparent": ("ra_apparent", "dec_apparent", True, ("obstime",)),
    "topocentric": ("ra_topocentric", "dec_topocentric", False, ("obstime", "location")),
    "altaz": ("azimuth", "altitude", False, ("obstime", "location")),
}


def _module(name: str, function: str) -> Any:
    """The module name imported; ImportError saying that function needs it."""
    try:
        return importlib.import_module(name)
    except ImportError:
        package = name.split(".")[0]
        raise ImportError(f"{function} needs {package}, which is not installed "
                          f"(pip install {package})") from None


def _structured(records: Any, function: str) -> np.ndarray:
    """records (an array of records or one record) as an array; TypeError for values that
    are not records."""
    array = np.asarray(records)
    if array.dtype.names is None:
        raise TypeError(f"{function} takes records (the structured results of the package's "
                        f"functions), not {type(records).__name__} of {array.dtype}")
    return array


def to_dataframe(records: NDArray[np.void] | np.void,
                 index: pandas.Index | pandas.Series | pandas.DataFrame | None = None,
                 ) -> pandas.DataFrame:
    """A pandas DataFrame of records (the structured result of any of the package's
    functions, of any shape, in C order): one column a field, of its type. index: the
    rows' index, a pandas Index or a Series or DataFrame whose index is taken (the dates
    given as a Series keep their index so); None for 0, 1, ... See doc/python.md,
    "pandas and astropy".

    >>> import mars_orbit
    >>> frame = mars_orbit.to_dataframe(mars_orbit.sky([2451545.0, 2451546.0], fields="ra"))
    >>> list(frame.columns), len(frame)
    (['ra'], 2)
    """
    pandas = _module("pandas", "to_dataframe")
    flat = _structured(records, "to_dataframe").reshape(-1)
    if isinstance(index, (pandas.Series, pandas.DataFrame)):
        index = index.index
    if index is not None and not isinstance(index, pandas.Index):
        raise TypeError(f"index must be a pandas Index, Series or DataFrame, not "
                        f"{type(index).__name__}")
    if index is not None and len(index) != flat.size:
        raise ValueError(f"index has {len(index)} entries for {flat.size} records")
    names = flat.dtype.names or ()
    return pandas.DataFrame({name: flat[name] for name in names}, index=index)


def to_time(jd: ArrayLike, scale: Literal["tt", "ut", "utc"] = "tt") -> Time:
    """An astropy Time of Julian dates (days) in scale: "tt", "ut" (as astropy's UT1) or
    "utc" (ERFA's quasi Julian dates, as astropy has them). See doc/python.md, "pandas
    and astropy".

    >>> import mars_orbit
    >>> mars_orbit.to_time(2451545.0).isot
    '2000-01-01T12:00:00.000'
    """
    time = _module("astropy.time", "to_time")
    scale = choice(scale, "scale", SCALES)
    dates = real_array(jd, "jd", "day")
    return time.Time(dates, format="jd", scale=_TIME_SCALES[scale])


def _location(location: Any) -> Any:
    """An astropy EarthLocation of location: one already, or (latitude, longitude[,
    height]) in degrees and metres on WGS84."""
    if location is None or hasattr(location, "to_geodetic"):
        return location
    coordinates = _module("astropy.coordinates", "to_skycoord")
    units = _module("astropy.units", "to_skycoord")
    latitude, longitude, height = [*location, 0.0][:3]
    return coordinates.EarthLocation.from_geodetic(
        np.asarray(longitude, float) * units.deg, np.asarray(latitude, float) * units.deg,
        np.asarray(height, float) * units.m, ellipsoid="WGS84")


def to_skycoord(records: NDArray[np.void] | np.void,
                place: Literal["icrs", "apparent", "topocentric", "altaz"] = "icrs",
                obstime: Time | ArrayLike | None = None,
                location: EarthLocation | tuple[float, ...] | None = None) -> SkyCoord:
    """An astropy SkyCoord of the places in records of ``sky``: "icrs", the astrometric
    place (ra, dec, delta); "apparent", of date (astropy's TETE frame at obstime, with
    delta); "topocentric", from the site (TETE at obstime and location); "altaz", the
    airless altitude and azimuth (AltAz at obstime and location). obstime: an astropy
    Time, or Julian dates in TT; location: an astropy EarthLocation or (latitude,
    longitude[, height]). See doc/python.md, "pandas and astropy".

    >>> import mars_orbit
    >>> c = mars_orbit.to_skycoord(mars_orbit.sky(2451545.0))
    >>> round(float(c.ra.deg), 6), c.frame.name
    (330.524189, 'icrs')
    """
    coordinates = _module("astropy.coordinates", "to_skycoord")
    units = _module("astropy.units", "to_skycoord")
    longitude, latitude, with_distance, needs = _PLACES[
        choice(place, "place", tuple(_PLACES))]
    array = _structured(records, "to_skycoord")
    given = {"obstime": obstime, "location": location}
    for need in needs:
        if given[need] is None:
            raise ValueError(f"the {place} place needs {need}")
    wanted = [longitude, latitude] + (["delta"] if with_distance else [])
    missing = [f for f in wanted if f not in (array.dtype.names or ())]
    if missing:
        raise ValueError(f"the records lack the field{'s' if len(missing) > 1 else ''} "
                         f"{', '.join(missing)} of the {place} place")
    if obstime is not None and not is_time(obstime):
        obstime = to_time(obstime, "tt")
    site = _location(location)
    frames = {
        "icrs": lambda: coordinates.ICRS(),
        "apparent": lambda: coordinates.TETE(obstime=obstime),
        "topocentric": lambda: coordinates.TETE(obstime=obstime, location=site),
        "altaz": lambda: coordinates.AltAz(obstime=obstime, location=site),
    }
    extra = {"distance": array["delta"] * units.AU} if with_distance else {}
    if place == "altaz":
        return coordinates.SkyCoord(az=array[longitude] * units.deg,
                                    alt=array[latitude] * units.deg, frame=frames[place]())
    return coordinates.SkyCoord(array[longitude] * units.deg, array[latitude] * units.deg,
                                frame=frames[place](), **extra)
