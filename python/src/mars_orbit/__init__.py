"""Heliocentric orbit of Mars (ecliptic and equinox J2000.0), time and seasons on Mars,
where Mars is in the sky of the Earth, and its events, for NumPy arrays of Julian dates.

The computation is the project's C++ library. Every function works like a NumPy ufunc:
its arguments are broadcast, the result has their shape, and a scalar in gives a scalar
out (a record for the structured results). Dates are Julian dates in TT, or in UT or
UTC with ``scale``; an astropy Time is read at its TT. The reference, function by
function, is doc/python.md in the project's repository.

>>> import mars_orbit
>>> el = mars_orbit.elements(2451545.0)
>>> round(float(el["semimajor_axis"]), 7)
1.523679
"""

# The functions live in private modules by subject: _coerce (the arguments), _records
# (the results), _time_scales, _calendar, _orbit, _mars_time, _sky, _events and _frames
# (pandas and astropy); __main__ is the program (python -m mars_orbit). The
# imports are absolute, so that `python -m doctest` of this file, which imports it as a
# module of its own, finds the package too.
from mars_orbit import _core
from mars_orbit._calendar import (calendar_date, calendar_dtype, datetime64_from_julian_date,
                                  julian_date, julian_date_from_datetime64, utc_calendar_date,
                                  utc_julian_date)
from mars_orbit._events import event_kinds, events, events_dtype, site_event_kinds
from mars_orbit._mars_time import (coordinated_mars_time, local_sol, mars_sol_date,
                                   mars_sun, mars_time, mars_time_dtype, mars_year,
                                   mars_year_start, planetographic_latitude, solar_longitude,
                                   solar_longitude_date)
from mars_orbit._orbit import (aphelion_distance, eccentric_anomaly, elements, elements_dtype,
                               longitude_of_perihelion, perihelion_distance, position,
                               position_dtype, rectangular, rectangular_dtype,
                               sidereal_period, time_of_perihelion, true_anomaly)
from mars_orbit._frames import to_dataframe, to_skycoord, to_time
from mars_orbit._sky import (sky, sky_dtype, sky_fields, sky_on_request, state, state_dtype,
                             state_fields)
from mars_orbit._time_scales import delta_t, tt_from_ut, tt_from_utc, ut_from_tt, utc_from_tt

__all__ = [
    "J2000",
    "__version__",
    "calendar_date",
    "datetime64_from_julian_date",
    "delta_t",
    "elements",
    "elements_dtype",
    "calendar_dtype",
    "julian_date",
    "julian_date_from_datetime64",
    "position",
    "position_dtype",
    "rectangular",
    "rectangular_dtype",
    "tt_from_ut",
    "ut_from_tt",
    "longitude_of_perihelion",
    "eccentric_anomaly",
    "true_anomaly",
    "perihelion_distance",
    "aphelion_distance",
    "sidereal_period",
    "time_of_perihelion",
    "solar_longitude",
    "mars_year",
    "mars_year_start",
    "solar_longitude_date",
    "local_sol",
    "planetographic_latitude",
    "mars_sun",
    "mars_sol_date",
    "coordinated_mars_time",
    "mars_time",
    "mars_time_dtype",
    "tt_from_utc",
    "utc_from_tt",
    "utc_julian_date",
    "utc_calendar_date",
    "sky",
    "sky_dtype",
    "sky_fields",
    "sky_on_request",
    "state",
    "state_dtype",
    "state_fields",
    "to_dataframe",
    "to_time",
    "to_skycoord",
    "events",
    "events_dtype",
    "site_event_kinds",
    "event_kinds",
]

__version__: str = _core.__version__

#: Julian date of the epoch J2000.0 (2000-01-01 12h TT).
J2000: float = _core.J2000

# The public functions, as the package's own: help() and pickle name them mars_orbit's,
# and doctest, which looks for examples in the functions defined in a module, finds
# theirs through __test__, but for those of pandas' and astropy's types, whose examples
# need them (tests/test_docs.py runs those where they are installed).
__test__ = {name: globals()[name] for name in __all__ if callable(globals()[name])}
for _function in __test__.values():
    _function.__module__ = "mars_orbit"
for _function in (to_dataframe, to_time, to_skycoord):
    del __test__[_function.__name__]
del _function
