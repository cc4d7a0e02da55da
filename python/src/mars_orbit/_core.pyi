# Type stubs of the compiled module: float64 (or int64) arrays in, arrays out.
import enum

import numpy as np
import numpy.typing as npt

__version__: str
J2000: float
calendar_year_limit: int
mars_year_first: int
mars_year_last: int

class time_scale(enum.Enum):
    tt: int
    ut: int
    utc: int

def to_tt(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...

class calendar_system(enum.Enum):
    mixed: int
    gregorian: int

def elements(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.void]: ...
def position(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.void]: ...
def rectangular(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.void]: ...
def delta_t(jd_ut: npt.NDArray[np.float64]) -> npt.NDArray[np.float64]: ...
def tt_from_ut(jd_ut: npt.NDArray[np.float64]) -> npt.NDArray[np.float64]: ...
def julian_dates(year: npt.NDArray[np.int64], month: npt.NDArray[np.int64],
                 day: npt.NDArray[np.int64], hour: npt.NDArray[np.int64],
                 minute: npt.NDArray[np.int64], second: npt.NDArray[np.float64],
                 calendar: calendar_system) -> tuple[npt.NDArray[np.float64], int, int]: ...
def calendar_dates(jd: npt.NDArray[np.float64],
                   calendar: calendar_system) -> tuple[npt.NDArray[np.void], int]: ...
def time_elements_many(jd: npt.NDArray[np.float64], repeats: int) -> float: ...
def ut_from_tt(jd_tt: npt.NDArray[np.float64]) -> npt.NDArray[np.float64]: ...
def longitude_of_perihelion(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def eccentric_anomaly(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def true_anomaly(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def perihelion_distance(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def aphelion_distance(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def sidereal_period(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def time_of_perihelion(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def julian_dates_of_counts(counts: npt.NDArray[np.int64], tick: int,
                           decimals: int) -> npt.NDArray[np.float64]: ...
def counts_of_julian_dates(jd: npt.NDArray[np.float64],
                           ticks_per_day: float) -> tuple[npt.NDArray[np.int64], int]: ...
def solar_longitude(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def mars_year(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def mars_year_start(n: npt.NDArray[np.float64], ut: bool) -> npt.NDArray[np.float64]: ...
def mars_sol_date(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def coordinated_mars_time(jd: npt.NDArray[np.float64], scale: time_scale) -> npt.NDArray[np.float64]: ...
def mars_time(jd: npt.NDArray[np.float64], east_longitude: npt.NDArray[np.float64],
              scale: time_scale) -> npt.NDArray[np.void]: ...

class utc_status(enum.Enum):
    ok: int
    before_1960: int
    no_such_time: int

def tt_from_utc(jd_utc: npt.NDArray[np.float64]
                ) -> tuple[npt.NDArray[np.float64], int, utc_status]: ...
def utc_from_tt(jd_tt: npt.NDArray[np.float64]
                ) -> tuple[npt.NDArray[np.float64], int, utc_status]: ...
# The library's column table: (name, unit, meaning, whether it is the sky's) each.
columns: tuple[tuple[str, str, str, str, bool, bool], ...]
constellations: tuple[str, ...]
def rows_into(records: npt.NDArray[np.void], columns: list[int], offsets: list[int],
              flag_offset: int, dates: npt.NDArray[np.float64],
              order: npt.NDArray[np.int64] | None, scale: time_scale,
              site: list[npt.NDArray[np.float64]] | None,
              jd_ut1: npt.NDArray[np.float64] | None) -> None: ...
def first_invalid_site(latitude: npt.NDArray[np.float64], longitude: npt.NDArray[np.float64],
                       height: npt.NDArray[np.float64]) -> int: ...
def run_program(arguments: list[str]) -> int: ...
def time_sky_many(jd_tt: npt.NDArray[np.float64], repeats: int) -> float: ...

class event_search_status(enum.Enum):
    done: int
    stopped: int
    bad_span: int
    too_long: int
    incomplete: int
    sky_outside_span: int
    orbit_outside_span: int

event_span_limit: float
sky_event_limit: float
orbit_event_limit: float
all_events: int
event_names: tuple[str, ...]
event_value_meanings: tuple[str, ...]

site_event_names: tuple[str, ...]
site_event_value_meanings: tuple[str, ...]
event_kind_names: tuple[str, ...]
all_site_events: int

def event_set_named(names: list[str], site: bool) -> tuple[int, int, bool]: ...
parameter_event_names: tuple[str, ...]
parameter_event_value_meanings: tuple[str, ...]
mars_site_events: int
solar_longitudes_limit: int
conjunction_elongation_limit: float
default_conjunction_elongation: float

def find_events(start_tt: float, stop_tt: float, kinds: int,
                site: tuple[float, float, float] | None, scale: time_scale,
                solar_longitudes: npt.NDArray[np.float64] | None,
                mars_site: tuple[float, float] | None, conjunction_elongation: float
                ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.uint8],
                           npt.NDArray[np.float64], event_search_status]: ...
