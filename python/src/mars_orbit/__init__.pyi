# Type stubs of mars_orbit. A real-number scalar gives a scalar (numpy.void for a record);
# an array-like gives an array of its (broadcast) shape.
from typing import Any, Literal, overload

import numpy as np
import numpy.typing as npt

__version__: str
J2000: float
elements_dtype: np.dtype[np.void]
position_dtype: np.dtype[np.void]
rectangular_dtype: np.dtype[np.void]
calendar_dtype: np.dtype[np.void]

_Scale = Literal["tt", "ut"]
_Calendar = Literal["mixed", "gregorian"]
_Real = float | int | np.floating[Any] | np.integer[Any]
_Integer = int | np.integer[Any]

@overload
def elements(jd: _Real, scale: _Scale = ...) -> np.void: ...
@overload
def elements(jd: npt.ArrayLike, scale: _Scale = ...) -> npt.NDArray[np.void] | np.void: ...
@overload
def position(jd: _Real, scale: _Scale = ...) -> np.void: ...
@overload
def position(jd: npt.ArrayLike, scale: _Scale = ...) -> npt.NDArray[np.void] | np.void: ...
@overload
def rectangular(jd: _Real, scale: _Scale = ...) -> np.void: ...
@overload
def rectangular(jd: npt.ArrayLike, scale: _Scale = ...) -> npt.NDArray[np.void] | np.void: ...
@overload
def delta_t(jd_ut: _Real) -> np.float64: ...
@overload
def delta_t(jd_ut: npt.ArrayLike) -> npt.NDArray[np.float64] | np.float64: ...
@overload
def tt_from_ut(jd_ut: _Real) -> np.float64: ...
@overload
def tt_from_ut(jd_ut: npt.ArrayLike) -> npt.NDArray[np.float64] | np.float64: ...
@overload
def julian_date(year: _Integer, month: _Integer, day: _Integer, hour: _Integer = ...,
                minute: _Integer = ..., second: _Real = ...,
                calendar: _Calendar = ...) -> np.float64: ...
@overload
def julian_date(year: npt.ArrayLike, month: npt.ArrayLike, day: npt.ArrayLike,
                hour: npt.ArrayLike = ..., minute: npt.ArrayLike = ...,
                second: npt.ArrayLike = ...,
                calendar: _Calendar = ...) -> npt.NDArray[np.float64] | np.float64: ...
@overload
def calendar_date(jd: _Real, calendar: _Calendar = ...) -> np.void: ...
@overload
def calendar_date(jd: npt.ArrayLike,
                  calendar: _Calendar = ...) -> npt.NDArray[np.void] | np.void: ...
@overload
def julian_date_from_datetime64(values: np.datetime64) -> np.float64: ...
@overload
def julian_date_from_datetime64(
        values: npt.ArrayLike) -> npt.NDArray[np.float64] | np.float64: ...
