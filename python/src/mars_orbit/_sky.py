"""Where Mars is in the sky of the Earth: its places, distance, phase and brightness, and
from a site its altitude and azimuth."""

from __future__ import annotations

import functools
import types
from collections.abc import Iterable, Mapping, Sequence
from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from . import _core
from ._coerce import at_index, flat, is_time, no_downloads, real_array
from ._records import name_records, shaped
from ._time_scales import tt_dates

if TYPE_CHECKING:
    from astropy.coordinates import EarthLocation
    from astropy.time import Time
    from numpy.typing import ArrayLike, NDArray

# The columns of the library's table that are the sky's, in its order: (name, unit,
# meaning) each, and each column's index in the table.
_COLUMN_INDEX = {entry[0]: i for i, entry in enumerate(_core.columns)}
_SKY_COLUMNS = tuple(entry[:3] for entry in _core.columns if entry[3] == "sky")
# The field that is no column: whether the Earth of the date is outside its fitted span.
_FLAG = "earth_outside_span"
# The fields that are constellations: the table's index, shown as the IAU abbreviation.
_CONSTELLATIONS = frozenset(entry[0] for entry in _core.columns if entry[4])
_ABBREVIATIONS = np.array(("", *_core.constellations))
# The fields computed only when asked for by name: the rates (a place at two more dates),
# the geocentric state and the Moon.
_ON_REQUEST = frozenset(entry[0] for entry in _core.columns
                        if entry[3] == "sky" and entry[5])

#: For each field of ``sky_dtype``, its unit and what it holds, from the library's
#: column table: the program's columns of the same names (a read-only mapping). The
#: fields of ``sky_on_request`` are among them but are left out unless asked for.
sky_fields: Mapping[str, tuple[str, str]] = types.MappingProxyType({
    **{name: (unit, meaning) for name, unit, meaning in _SKY_COLUMNS},
    _FLAG: ("bool", "the date is outside 1900-2100, where ERFA's Earth is fitted to DE405"),
})

#: The fields that ``sky`` gives only when ``fields`` names them: the rates of the place
#: and distances (a place at two more dates each), Mars's geocentric state in the ICRS
#: and the Moon's separation, each of which costs more than the rest of the place.
sky_on_request: frozenset[str] = _ON_REQUEST


def _field_type(name: str) -> Any:
    """The type of the field named in the records: a bool for the flag, the IAU
    abbreviation (three characters, empty for none) for a constellation, else float64."""
    if name == _FLAG:
        return np.bool_
    return "U3" if name in _CONSTELLATIONS else np.float64


def _records_dtype(names: Sequence[str], computed: bool = False) -> np.dtype:
    """The dtype of records of the fields named, aligned as a C struct of them would be;
    with computed, that in which they are computed (a constellation as its index, a
    float64)."""
    return np.dtype([(n, np.float64 if computed and n in _CONSTELLATIONS else _field_type(n))
                     for n in names], align=True)


@functools.lru_cache(maxsize=256)
def _layout(names: tuple[str, ...]) -> tuple[np.dtype, list[int], list[int], int, np.dtype]:
    """The records of sky of the fields named: their dtype (with their repr), the indices
    in the column table of their columns, the offset of each in a record as computed, that
    of the flag (-1 without it), and the dtype as computed (the same as the first without
    a constellation)."""
    dtype = name_records(_records_dtype(names), "sky")
    computed = _records_dtype(names, computed=True) if _CONSTELLATIONS & set(names) else dtype
    fields = computed.fields or {}
    columns = [_COLUMN_INDEX[n] for n in names if n != _FLAG]
    offsets = [fields[n][1] for n in names if n != _FLAG]
    flag = fields[_FLAG][1] if _FLAG in names else -1
    return dtype, columns, offsets, flag, computed


def _shown(records: np.ndarray, dtype: np.dtype) -> np.ndarray:
    """The records computed (each constellation as its index) as records of dtype, each
    constellation as its IAU abbreviation ("" where there is none)."""
    shown = np.empty(records.shape, dtype)
    for name in dtype.names or ():
        if name in _CONSTELLATIONS:
            index = records[name]
            known = np.isfinite(index)
            at = np.where(known, index, -1.0).astype(np.int64) + 1
            shown[name] = _ABBREVIATIONS[at]
        else:
            shown[name] = records[name]
    return shown


_ALL_FIELDS = tuple(sky_fields)
_DEFAULT_FIELDS = tuple(n for n in _ALL_FIELDS if n not in _ON_REQUEST)

#: Field names and types of the records of ``sky``: every field of ``sky_fields`` but
#: those of ``sky_on_request``.
sky_dtype: np.dtype = _layout(_DEFAULT_FIELDS)[0]


def _fields_asked(fields: Any) -> tuple[str, ...]:
    """The names of fields, a field name or an iterable of them (None: every field of
    sky_dtype); TypeError for another kind of value, ValueError for a name that is no
    field, a name given twice, or no name."""
    if fields is None:
        return _DEFAULT_FIELDS
    names = [fields] if isinstance(fields, str) else fields
    try:
        names = list(names)
    except TypeError:
        raise TypeError("fields must be a field name, a list of them, or None for all, not "
                        f"{type(fields).__name__}") from None
    if not all(isinstance(n, str) for n in names):
        raise TypeError(f"fields must be field names (strings), not {fields!r}")
    if not names:
        raise ValueError("fields names no field: give at least one, or None for all")
    for name in names:
        if name not in sky_fields:
            raise ValueError(f"unknown field {name!r}: expected one of "
                             f"{', '.join(sky_fields)}")
        if names.count(name) > 1:
            raise ValueError(f"field {name!r} is given twice in fields")
    return tuple(names)


# The parts of a site: name and unit.
_SITE_PARTS = (("latitude", "deg"), ("longitude", "deg"), ("height", "m"))


def _site_parts(site: Any) -> list[np.ndarray]:
    """The geodetic latitude, east longitude (degrees) and height (metres) of sites given as
    (latitude, longitude[, height]), each a number or an array-like (or an astropy
    Quantity), or as an astropy EarthLocation: three float64 arrays of their own shapes.
    TypeError for another kind of value."""
    if hasattr(site, "to_geodetic"):
        # An astropy EarthLocation, read on the ellipsoid the library uses.
        geodetic = site.to_geodetic("WGS84")
        parts = [geodetic.lat, geodetic.lon, geodetic.height]
    elif (isinstance(site, (tuple, list)) or (isinstance(site, np.ndarray)
                                              and site.ndim >= 1)) and len(site) in (2, 3):
        parts = [*site, 0.0][:3]
    else:
        raise TypeError("site must be (latitude, longitude) or (latitude, longitude, "
                        "height), in degrees and metres, each a number or an array, or an "
                        f"astropy EarthLocation, not {type(site).__name__}")
    return [real_array(part, f"the site's {name}", unit)
            for part, (name, unit) in zip(parts, _SITE_PARTS)]


def _checked_sites(parts: list[np.ndarray], shape: tuple[int, ...]) -> list[np.ndarray]:
    """The sites' parts flat: one element each if every part is one number, else broadcast
    to shape; ValueError naming the first that is not a site on the Earth."""
    if all(p.ndim == 0 for p in parts):
        flat_parts = [p.reshape(1) for p in parts]
    else:
        flat_parts = [flat(np.broadcast_to(p, shape)) for p in parts]
    bad = _core.first_invalid_site(*flat_parts)
    if bad >= 0:
        latitude, longitude, height = (float(p[bad]) for p in flat_parts)
        at = "" if flat_parts[0].size == 1 else at_index(bad, shape)
        raise ValueError(f"site ({latitude!r}, {longitude!r}, {height!r}){at} is not a site "
                         "on the Earth: expected a latitude from -90 to 90 degrees, a "
                         "longitude from -360 to 360 degrees and a height from -12000 to "
                         "100000 metres")
    return flat_parts


# The TT at which UTC begins (1960-01-01 00:00 UTC).
_UTC_BEGINS_TT = float(_core.tt_from_utc(np.array([2436934.5]))[0][0])


def _time_ut1(time: Any, jd_tt: np.ndarray) -> np.ndarray:
    """The UT1 (Julian dates, flat) of the astropy Time time, whose Julian dates in TT are
    jd_tt (flat), from the Time itself and never from tables: its own Julian date if its
    scale is UT1; else the UT1 of the UT1 - UTC it holds (set by its user, or found
    before); else its UTC taken as UT1 (UT1 - UTC is kept under 0.9 s), converted as ERFA
    does on the day of a leap second (eraUtcut1); where it has no UTC (before 1960), the
    UT of delta_t, as for a date in TT."""
    times = time.reshape(-1)
    with no_downloads():
        if time.scale == "ut1" or hasattr(time, "_delta_ut1_utc"):
            ut1 = times.ut1
            return np.add(ut1.jd1, ut1.jd2, dtype=np.float64)
        jd_ut1 = _core.ut_from_tt(jd_tt)
        has_utc = jd_tt >= _UTC_BEGINS_TT
        if has_utc.any():
            utc = times[has_utc].utc
            utc.delta_ut1_utc = 0.0
            ut1 = utc.ut1
            jd_ut1[has_utc] = np.add(ut1.jd1, ut1.jd2, dtype=np.float64)
    return jd_ut1


def _order(dates: np.ndarray, sites: list[np.ndarray] | None) -> np.ndarray | None:
    """The order in which the flat dates are computed, as indices (int64), or None for the
    order given: by site (one run of dates for each), then in time order, NaN last and
    equal dates in the order given, so that dates close in time share the fits whatever
    order they come in."""
    if sites is not None and sites[0].size > 1:
        return np.lexsort((dates, sites[2], sites[1], sites[0])).astype(np.int64)
    if dates.size < 2 or bool(np.all(dates[:-1] <= dates[1:])):
        return None
    return np.argsort(dates, kind="stable").astype(np.int64)


def sky(jd: ArrayLike | Time, scale: Literal["tt", "ut", "utc"] = "tt",
        site: (tuple[ArrayLike, ArrayLike] | tuple[ArrayLike, ArrayLike, ArrayLike]
               | EarthLocation | None) = None,
        fields: str | Iterable[str] | None = None,
        ) -> NDArray[np.void] | np.void:
    """Where Mars is in the sky of the Earth at Julian dates (days, in scale, or an
    astropy Time): records of ``sky_dtype`` (or of the fields asked) with its astrometric
    and apparent places, distance (AU), elongation and phase (degrees), brightness
    (magnitude) and size (arcseconds), and from a site (geodetic latitude and east
    longitude in degrees, height in metres, each broadcast with the dates, or an astropy
    EarthLocation) its topocentric place, altitude and azimuth (degrees). See
    doc/python.md, "The sky".

    >>> import mars_orbit
    >>> s = mars_orbit.sky(mars_orbit.julian_date(2020, 10, 14), "utc", site=(48.85, 2.35))
    >>> round(float(s["magnitude"]), 2), round(float(s["altitude"]), 1)
    (-2.69, 46.4)
    """
    dtype, columns, offsets, flag_offset, computed = _layout(_fields_asked(fields))
    parts = None if site is None else _site_parts(site)
    time = jd if is_time(jd) else None
    dates, time_scale = tt_dates(jd, scale, "jd")
    shape = dates.shape
    if parts is not None and any(p.ndim for p in parts):
        try:
            shape = np.broadcast_shapes(shape, *(p.shape for p in parts))
        except ValueError:
            shapes = ", ".join(str(p.shape) for p in parts)
            raise ValueError(f"the dates (shape {dates.shape}) and the site's latitude, "
                             f"longitude and height (shapes {shapes}) cannot be broadcast "
                             "together") from None
    flat_dates = flat(dates if shape == dates.shape else np.broadcast_to(dates, shape))
    sites = None if parts is None else _checked_sites(parts, shape)
    jd_ut1 = None
    if time is not None and sites is not None:
        # The Earth turned by the Time's own UT1.
        tt = flat(dates)
        jd_ut1 = flat(np.broadcast_to(_time_ut1(time, tt).reshape(dates.shape), shape))
    order = _order(flat_dates, sites)
    if order is not None:
        flat_dates = flat_dates[order]
        if sites is not None and sites[0].size > 1:
            sites = [p[order] for p in sites]
        if jd_ut1 is not None:
            jd_ut1 = jd_ut1[order]
    records = np.empty(flat_dates.size, computed)
    _core.rows_into(records, columns, offsets, flag_offset, flat_dates, order, time_scale,
                    sites, jd_ut1)
    if computed is not dtype:
        records = _shown(records, dtype)
    return shaped(records, shape)


# The columns of the library's table of Mars's heliocentric state: (name, unit, meaning)
# each, in its order.
_STATE_COLUMNS = tuple(entry[:3] for entry in _core.columns if entry[3] == "state")

#: For each field of ``state_dtype``, its unit and what it holds, from the library's
#: column table (a read-only mapping).
state_fields: Mapping[str, tuple[str, str]] = types.MappingProxyType(
    {name: (unit, meaning) for name, unit, meaning in _STATE_COLUMNS})

#: Field names and types of the records of ``state``: every field of ``state_fields``,
#: float64.
state_dtype: np.dtype = name_records(_records_dtype(tuple(state_fields)), "state")
_STATE_OFFSETS = [(state_dtype.fields or {})[n][1] for n in state_fields]
_STATE_INDICES = [_COLUMN_INDEX[n] for n in state_fields]


def state(jd: ArrayLike | Time,
          scale: Literal["tt", "ut", "utc"] = "tt") -> NDArray[np.void] | np.void:
    """Mars's heliocentric velocity (vx, vy, vz in AU/day, ecliptic and equinox J2000.0:
    the rates of ``rectangular``) and its osculating elements at Julian dates in scale, or
    an astropy Time: records of ``state_dtype``, the program's columns of the same names.
    See doc/python.md, "The state".

    >>> import mars_orbit
    >>> s = mars_orbit.state(2451545.0)
    >>> round(float(s["osculating_semimajor_axis"]), 4)
    1.5236
    """
    dates, time_scale = tt_dates(jd, scale, "jd")
    flat_dates = flat(dates)
    order = _order(flat_dates, None)
    if order is not None:
        flat_dates = flat_dates[order]
    records = np.empty(flat_dates.size, state_dtype)
    _core.rows_into(records, _STATE_INDICES, _STATE_OFFSETS, -1, flat_dates, order,
                    time_scale, None, None)
    return shaped(records, dates.shape)
