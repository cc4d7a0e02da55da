"""The orbit: the elements of the theory, the heliocentric position, and the quantities
computed from the elements, at Julian dates in TT, UT or UTC."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from . import _core
from ._records import name_records
from ._time_scales import by_date

if TYPE_CHECKING:
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

#: Field names and types of the records of ``elements``, ``position`` and ``rectangular``.
_NO_DATES = np.empty(0)
elements_dtype: np.dtype = name_records(_core.elements(_NO_DATES, _core.time_scale.tt).dtype,
                                        "elements")
position_dtype: np.dtype = name_records(_core.position(_NO_DATES, _core.time_scale.tt).dtype,
                                        "position")
rectangular_dtype: np.dtype = name_records(_core.rectangular(_NO_DATES, _core.time_scale.tt).dtype,
                                           "rectangular")


def elements(jd: ArrayLike | Time,
             scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Orbital elements of Mars, ecliptic and equinox J2000.0, at Julian dates (days) in
    scale "tt", "ut" or "utc", or an astropy Time: records of ``elements_dtype`` with
    epoch (JD, TT), inclination, node, arg_perihelion (degrees), semimajor_axis (AU),
    daily_motion (degrees a day), eccentricity, mean_anomaly, mean_longitude (degrees)
    and equinox (JD). See doc/python.md, "The orbit".

    >>> import mars_orbit
    >>> round(float(mars_orbit.elements(2451545.0)["eccentricity"]), 7)
    0.0933137
    """
    return by_date(_core.elements, jd, scale)


def position(jd: ArrayLike | Time,
             scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Heliocentric ecliptic position of Mars, ecliptic and equinox J2000.0, geometric:
    records of ``position_dtype`` with longitude, latitude (degrees) and radius (AU).
    See doc/python.md, "The orbit".

    >>> import mars_orbit
    >>> p = mars_orbit.position(2451545.0)
    >>> round(float(p["longitude"]), 4), round(float(p["latitude"]), 4)
    (359.4475, -1.4196)
    """
    return by_date(_core.position, jd, scale)


def rectangular(jd: ArrayLike | Time,
                scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Heliocentric rectangular coordinates of Mars, ecliptic and equinox J2000.0:
    records of ``rectangular_dtype`` with x (towards the equinox), y and z (towards the
    north ecliptic pole), in AU. See doc/python.md, "The orbit".

    >>> import mars_orbit
    >>> r = mars_orbit.rectangular(2451545.0)
    >>> round(float(r["x"]), 4), round(float(r["y"]), 4), round(float(r["z"]), 4)
    (1.3907, -0.0134, -0.0345)
    """
    return by_date(_core.rectangular, jd, scale)


def quantity(name: str, summary: str, section: str, example: str) -> Any:
    """A public function of Julian dates (jd, scale) giving the library's quantity name
    (_core.name, of the flat dates and whether they are UT), with its docstring: the
    summary (what, with its unit), the section of doc/python.md that says more, and
    one doctest line "code -> result"."""
    core = getattr(_core, name)

    def function(jd: ArrayLike | Time,
                 scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.float64] | np.float64:
        return by_date(core, jd, scale)

    function.__name__ = function.__qualname__ = name
    code, result = example.split(" -> ")
    function.__doc__ = f"""{summary}

    jd: Julian dates (days) in scale "tt", "ut" or "utc", any shape, or an astropy Time;
    the result is float64 of its shape. See doc/python.md, "{section}".

    >>> import mars_orbit
    >>> {code}
    {result}
    """
    return function


longitude_of_perihelion = quantity(
    "longitude_of_perihelion",
    "Longitude of perihelion of Mars, node + arg_perihelion in [0, 360) degrees.",
    "The orbit",
    "round(float(mars_orbit.longitude_of_perihelion(2451545.0)), 4) -> 336.1003")
eccentric_anomaly = quantity(
    "eccentric_anomaly",
    "Eccentric anomaly E of Mars (degrees, [0, 360)), from Kepler's equation E - e sin E = M.",
    "The orbit",
    "round(float(mars_orbit.eccentric_anomaly(2451545.0)), 5) -> 21.29792")
true_anomaly = quantity(
    "true_anomaly",
    "True anomaly of Mars (degrees, [0, 360)): the angle at the Sun from perihelion to Mars.",
    "The orbit",
    "round(float(mars_orbit.true_anomaly(2451545.0)), 5) -> 23.33254")
perihelion_distance = quantity(
    "perihelion_distance",
    "Perihelion distance of Mars, a (1 - e), in AU.",
    "The orbit",
    "round(float(mars_orbit.perihelion_distance(2451545.0)), 6) -> 1.381499")
aphelion_distance = quantity(
    "aphelion_distance",
    "Aphelion distance of Mars, a (1 + e), in AU.",
    "The orbit",
    "round(float(mars_orbit.aphelion_distance(2451545.0)), 6) -> 1.665859")
sidereal_period = quantity(
    "sidereal_period",
    "Sidereal period of Mars (days), 360 / n, from the elements' mean daily motion n.",
    "The orbit",
    "round(float(mars_orbit.sidereal_period(2451545.0)), 3) -> 686.971")
time_of_perihelion = quantity(
    "time_of_perihelion",
    "Julian date (days, TT) of the perihelion passage of Mars nearest each date.",
    "The orbit",
    "round(float(mars_orbit.time_of_perihelion(2451545.0)), 4) -> 2451508.0639")
