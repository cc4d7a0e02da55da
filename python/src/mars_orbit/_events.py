"""The events of Mars's orbit and sky between two dates: oppositions, conjunctions,
quadratures, closest approaches, retrograde loops, apsides, nodes and the seasons."""

from __future__ import annotations

import types
import warnings
from collections.abc import Iterable, Mapping
from typing import TYPE_CHECKING, Any, Literal

import numpy as np

from . import _core
from ._coerce import SCALES, choice
from ._records import name_records
from ._time_scales import _SCALES, converted, tt_dates

if TYPE_CHECKING:
    from astropy.time import Time
    from numpy.typing import NDArray

#: The kinds of event of ``events``, in the library's order: each name and what the
#: ``value`` of its events holds, with its unit (a read-only mapping).
event_kinds: Mapping[str, str] = types.MappingProxyType(
    dict(zip(_core.event_names, _core.event_value_meanings)))

#: The kinds of event of a site on the Earth, which ``events`` searches with its site:
#: each name and what the ``value`` of its events holds (a read-only mapping).
site_event_kinds: Mapping[str, str] = types.MappingProxyType(
    dict(zip(_core.site_event_names, _core.site_event_value_meanings)))

#: Field names and types of the records of ``events``.
events_dtype: np.dtype = name_records(np.dtype([
    ("jd", np.float64),
    ("jd_tt", np.float64),
    ("event", f"U{max(len(name) for name in (*_core.event_names, *_core.site_event_names))}"),
    ("value", np.float64),
]), "event")


def _event_set(kinds: Any, site: bool = False) -> int:
    """The library's set of the kinds named by kinds: None (every kind), a name, or an
    iterable of names; "all" is every kind, and each kind may be named once (the rule of
    the program's --events); with site the kinds of a site are kinds too, and "all" and
    None name them. TypeError for a value of another type, ValueError for a name that is
    no kind (or a kind of a site without site) or that names a kind again."""
    if kinds is None:
        return _core.all_site_events if site else _core.all_events
    if isinstance(kinds, str):
        names = [kinds]
    else:
        try:
            names = list(kinds)
        except TypeError:
            raise TypeError("kinds must be an event name, a list of them, or None for all, "
                            f"not {type(kinds).__name__}") from None
        if isinstance(kinds, (bytes, bytearray)) or not all(isinstance(n, str) for n in names):
            raise TypeError(f"kinds must be event names (strings), not {kinds!r}")
    kind_set, bad, repeated = _core.event_set_named(names, site)
    if bad >= 0 and not site and names[bad] in site_event_kinds:
        raise ValueError(f"the event {names[bad]!r} is one of a site: give the site, "
                         "site=(latitude, longitude[, height])")
    if bad >= 0 and repeated:
        raise ValueError(f"{names[bad]!r} in kinds {names!r} names again a kind named before "
                         "it: each kind may be named once, and 'all' names every kind")
    if bad >= 0:
        known = [*event_kinds, *(site_event_kinds if site else ())]
        raise ValueError(f"unknown event {names[bad]!r}: expected one of "
                         f"{', '.join(known)}, or 'all'")
    return kind_set


def _one_site(site: Any) -> tuple[float, float, float]:
    """The site (latitude, longitude[, height]) as three floats; TypeError for another kind
    of value, ValueError for one that is not a site on the Earth."""
    if not isinstance(site, (tuple, list)) or len(site) not in (2, 3):
        raise TypeError("site must be (latitude, longitude) or (latitude, longitude, height), "
                        f"in degrees and metres, not {site!r}")
    try:
        parts = tuple(float(part) for part in (*site, 0.0)[:3])
    except (TypeError, ValueError):
        raise TypeError(f"site must hold numbers, not {site!r}") from None
    latitude, longitude, height = parts
    if _core.first_invalid_site(np.array([latitude]), np.array([longitude]),
                                np.array([height])) >= 0:
        raise ValueError(f"site {site!r} is not a site on the Earth: expected a latitude from "
                         "-90 to 90 degrees, a longitude from -360 to 360 degrees and a "
                         "height from -12000 to 100000 metres")
    return latitude, longitude, height


def _one_date(value: Any, scale: str, name: str) -> float:
    """The Julian date in TT of value, one date in scale (see tt_dates); TypeError for
    an array of dates."""
    dates, time_scale = tt_dates(value, scale, name)
    if dates.shape != ():
        raise TypeError(f"{name} must be one date, not an array of shape {dates.shape}")
    return float(_core.to_tt(dates.reshape(1), time_scale)[0])


def events(start: float | Time, stop: float | Time, kinds: str | Iterable[str] | None = None,
           scale: Literal["tt", "ut", "utc"] = "tt",
           site: tuple[float, float] | tuple[float, float, float] | None = None,
           ) -> NDArray[np.void]:
    """The events of Mars's orbit and sky from start to stop (Julian dates in days, in
    scale, or astropy Times), in time order: a one-dimensional array of
    ``events_dtype``, with the instant's Julian date in scale (jd) and in TT (jd_tt),
    the kind (event: a name of ``event_kinds``; kinds picks them, None for all) and its
    value (as ``event_kinds`` says, with its unit). With a site (geodetic latitude and
    east longitude in degrees, height in metres) the kinds of ``site_event_kinds`` too:
    Mars's rise, transit and set, the Sun's rise, set and twilights, the Earth turned by
    the UT1 of scale, as the program's --site. See doc/python.md, "Events".

    >>> import mars_orbit
    >>> e = mars_orbit.events(2459100.5, 2459170.5)["event"]
    >>> list(e[e != "moon_conjunction"]), int((e == "moon_conjunction").sum())
    (['retrograde_begins', 'closest_approach', 'opposition', 'retrograde_ends'], 2)
    """
    place = None if site is None else _one_site(site)
    kind_set = _event_set(kinds, place is not None)
    scale = choice(scale, "scale", SCALES)
    start_tt = _one_date(start, scale, "start")
    stop_tt = _one_date(stop, scale, "stop")
    jd_tt, kind, value, status = _core.find_events(start_tt, stop_tt, kind_set, place,
                                                   _SCALES[scale])
    if status == _core.event_search_status.bad_span:
        raise ValueError(f"no span from start {start_tt!r} to stop {stop_tt!r} (TT): both "
                         "must be finite, and stop not before start")
    if status == _core.event_search_status.too_long:
        raise ValueError(f"the span from start {start_tt!r} to stop {stop_tt!r} (TT) is "
                         f"longer than {_core.event_span_limit / 365.25:.0f} Julian years, "
                         "the most one search covers")
    if status in (_core.event_search_status.sky_outside_span,
                  _core.event_search_status.orbit_outside_span):
        raise ValueError(f"the span from {start_tt!r} to {stop_tt!r} (TT) reaches beyond the "
                         "years its kinds are searched in: the orbit's and the seasons' events "
                         "(perihelion to descending_node, northern_spring_equinox to "
                         "northern_winter_solstice) within "
                         f"{_core.orbit_event_limit / 365.25:.0f} Julian years of J2000, the "
                         "years -18000 to 22000, where the orbit stays like Mars's; the sky's "
                         "(opposition to retrograde_ends) within "
                         f"{_core.sky_event_limit / 365.25:.0f} Julian years, the years -8000 "
                         "to 12000, where ERFA gives the Earth")
    if status == _core.event_search_status.incomplete:
        warnings.warn("some events of the sky could not be placed on the apparent places, "
                      "and the result lacks them", RuntimeWarning, stacklevel=2)
    records = np.empty(jd_tt.size, events_dtype)
    records["jd_tt"] = jd_tt
    if scale == "ut":
        records["jd"] = _core.ut_from_tt(jd_tt)
    elif scale == "utc":
        records["jd"] = converted(_core.utc_from_tt, jd_tt, "the event at", "TT")
    else:
        records["jd"] = jd_tt
    records["event"] = np.asarray(_core.event_kind_names)[kind]
    records["value"] = value
    return records
