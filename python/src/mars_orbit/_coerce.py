"""The arguments of the public functions as the compiled module takes them: float64 and
int64 arrays, the time scales, one of a set of strings, and astropy's Times and
Quantities, with the messages of TypeError and ValueError that name what is wrong and
where. astropy's objects are recognised by what they have: the package neither needs
astropy nor imports it, but for its settings while it reads a Time."""

from __future__ import annotations

import contextlib
import importlib
import numbers
import threading
from collections.abc import Iterator
from typing import Any

import numpy as np

#: The time scales of a date: Terrestrial Time, Universal Time and UTC.
SCALES = ("tt", "ut", "utc")


def choice(value: Any, name: str, allowed: Any) -> str:
    """Returns value if it is one of the strings allowed; TypeError or ValueError if not."""
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a string, not {type(value).__name__}")
    if value not in allowed:
        choices = ", ".join(repr(a) for a in allowed)
        raise ValueError(f"unknown {name} {value!r}: expected one of {choices}")
    return value


# The units that a Quantity may be converted to: their kind (astropy's physical type) and
# their name in a message.
_UNITS = {
    "day": ("time", "days"),
    "s": ("time", "seconds"),
    "deg": ("angle", "degrees"),
    "m": ("length", "metres"),
}


def real_array(values: Any, name: str, unit: str | None) -> np.ndarray:
    """values as a float64 array of its own shape: real numbers in unit ("day", "s",
    "deg" or "m"), or an astropy Quantity of that kind, converted to unit; TypeError if
    it holds neither, ValueError for a number beyond the range of float64. For a unit of
    None (a pure number) a Quantity is refused."""
    if is_time(values):
        if unit != "day":
            raise TypeError(f"{name} must be real numbers, not an astropy Time")
        raise TypeError(f"{name} must be real numbers, not an astropy Time: pass its Julian "
                        "date in the scale meant (time.tt.jd, time.ut1.jd); the functions of "
                        "a date in TT (elements, position, ...) take a Time itself")
    if _is_quantity(values):
        if unit is None:
            raise TypeError(f"{name} must be real numbers, not {_quantity_of(values.unit)}")
        values = _in_unit(values, name, unit)
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "M":
        raise TypeError(f"{name} must be real numbers; for datetime64 values use "
                        "julian_date_from_datetime64")
    if kind in "iu" or (kind == "f" and array.dtype.itemsize <= 8):
        return array.astype(np.float64, copy=False)
    if kind == "f":
        # long double: its finite values beyond float64 would become infinities.
        with np.errstate(over="ignore"):
            converted = array.astype(np.float64)
        beyond = np.flatnonzero(np.isinf(converted) & np.isfinite(array))
        if beyond.size:
            raise ValueError(f"{name} holds a number beyond the range of float64"
                             f"{at_index(beyond[0], array.shape)}")
        return converted
    if kind == "O":
        return _of_objects(values, array, name, numbers.Real, np.float64,
                           f"{name} holds a number beyond the range of float64")
    raise TypeError(f"{name} must be real numbers, not {describe(values, array)}")


def integer_array(values: Any, name: str) -> np.ndarray:
    """values as an int64 array of its own shape; TypeError for a value that is not an
    integer, ValueError for one that is too large for int64."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "i" or (kind == "u" and array.dtype.itemsize < 8) or (
            array.size == 0 and kind in "iuf"):
        return array.astype(np.int64, copy=False)
    if kind == "u":
        # Compared as uint64: against a Python int NumPy would compare in float64, where
        # 2**63 equals the largest int64.
        beyond = np.flatnonzero(array > np.uint64(np.iinfo(np.int64).max))
        if beyond.size:
            raise ValueError(f"no such date: {name} beyond the range of int64"
                             f"{at_index(beyond[0], array.shape)}")
        return array.astype(np.int64)
    if kind == "O":
        return _of_objects(values, array, name, numbers.Integral, np.int64,
                           f"no such date: {name} beyond the range of int64")
    raise TypeError(f"{name} must be integers, not {describe(values, array)}")


def _of_objects(values: Any, array: np.ndarray, name: str, number: type, dtype: Any,
                too_large: str) -> np.ndarray:
    """values (array: their object array) as an array of dtype (float64 or int64) if
    they are numbers of the type number (numbers.Real or numbers.Integral) and not bools;
    TypeError naming the first that is not (not_of), ValueError with the message
    too_large for one beyond the range of dtype."""
    bad = first_not(array, lambda v: isinstance(v, number) and not isinstance(v, bool))
    if bad >= 0:
        wanted = "real numbers" if dtype is np.float64 else "integers"
        raise TypeError(not_of(name, wanted, values, array, bad))
    try:
        return np.asarray(values, dtype=dtype)
    except OverflowError:
        raise ValueError(too_large) from None


def flat(array: np.ndarray) -> np.ndarray:
    """array as a one-dimensional C-contiguous array (a view where possible)."""
    return np.ascontiguousarray(array).reshape(-1)


def at_index(flat_index: int, shape: tuple[int, ...]) -> str:
    """" at index i" (" at index (i, j, ...)" for several axes) of the element at
    flat_index in C order of an array of the shape, for a message; "" for a scalar."""
    if shape == ():
        return ""
    index = tuple(int(i) for i in np.unravel_index(int(flat_index), shape))
    return f" at index {index[0] if len(index) == 1 else index}"


def first_not(array: np.ndarray, wanted: Any) -> int:
    """The index in C order of the first element of array for which wanted is false,
    or -1."""
    for i, value in enumerate(array.flat):
        if not wanted(value):
            return i
    return -1


def describe(values: Any, array: np.ndarray) -> str:
    """A short name of the type of values, for a message."""
    if array.ndim == 0 and not isinstance(values, np.ndarray):
        return type(values).__name__
    return f"an array of {array.dtype}"


def _is_missing(value: Any) -> bool:
    """True for the marks of a missing value: None, pandas.NA and pandas.NaT."""
    return value is None or type(value).__name__ in ("NAType", "NaTType")


# What to give instead of a missing value, by the kind of value wanted.
_INSTEAD_OF_MISSING = {
    "real numbers": "give NaN for a value not known (for a pandas array, "
                    "to_numpy(float, na_value=float('nan')))",
    "integers": "every field must be given",
    "datetimes": "give NaT for a date not known",
}


def not_of(name: str, wanted: str, values: Any, array: np.ndarray, bad: int) -> str:
    """The message of a TypeError for values (array: numpy.asarray of them), which must be
    of the wanted kind (a key of _INSTEAD_OF_MISSING) and whose element at flat index bad
    is not: a missing value is called so, with what to give instead."""
    value = array.flat[bad]
    at = at_index(bad, array.shape)
    if _is_missing(value):
        what = "is a missing value" if array.ndim == 0 else "holds a missing value"
        return f"{name} {what} ({value!r}){at}: {_INSTEAD_OF_MISSING[wanted]}"
    if wanted == "datetimes":
        wanted = "numpy.datetime64, datetime.datetime, datetime.date or pandas.Timestamp"
    if array.ndim == 0 and not isinstance(values, np.ndarray):
        return f"{name} must be {wanted}, not {type(value).__name__}"
    return f"{name} must be {wanted}, not {type(value).__name__} ({value!r:.40}){at}"


# astropy's Time and Quantity are recognised by what they have, so that the package
# neither needs astropy nor imports it.

def is_time(values: Any) -> bool:
    """True for an astropy Time (a two-part Julian date convertible to TT). Its scales
    are looked up in its list of them: asking a Time for one of them converts it."""
    return (all(hasattr(values, a) for a in ("jd1", "jd2", "scale"))
            and "tt" in getattr(values, "SCALES", ()))


def _is_quantity(values: Any) -> bool:
    """True for an astropy Quantity (numbers with a unit)."""
    return hasattr(values, "unit") and hasattr(values, "to_value")


def _quantity_of(unit: Any) -> str:
    """"a Quantity in" the unit, or "a dimensionless Quantity", for a message."""
    text = str(unit)
    return f"a Quantity in {text}" if text else "a dimensionless Quantity"


def _in_unit(quantity: Any, name: str, unit: str) -> Any:
    """The values of an astropy Quantity in unit; TypeError for one of another kind."""
    kind, plural = _UNITS[unit]
    if getattr(quantity.unit, "physical_type", None) != kind:
        article = "an" if kind[0] in "aeiou" else "a"
        raise TypeError(f"{name} is {_quantity_of(quantity.unit)}, which is not {article} "
                        f"{kind}: give it as numbers in {plural}, or as a Quantity of {kind} "
                        f"(converted to {plural})")
    return quantity.to_value(unit)


# astropy may fetch tables from the network while it converts a Time (its leap seconds
# when they look old, the IERS Earth orientation for UT1): the package never lets it,
# turning astropy's downloads off while it reads a Time. The threads that read Times at
# once share one setting, put back when the last of them is done.
_download_lock = threading.Lock()
_download_readers = 0
_download_setting: Any = None


@contextlib.contextmanager
def no_downloads() -> Iterator[None]:
    """A context in which astropy does not download (its iers.conf.auto_download off),
    for reading an astropy Time; nothing where astropy's iers module cannot be imported."""
    global _download_readers, _download_setting
    try:
        conf = importlib.import_module("astropy.utils.iers").conf
    except ImportError:
        yield
        return
    with _download_lock:
        if _download_readers == 0:
            _download_setting = conf.auto_download
            conf.auto_download = False
        _download_readers += 1
    try:
        yield
    finally:
        with _download_lock:
            _download_readers -= 1
            if _download_readers == 0:
                conf.auto_download = _download_setting


def given_dates(jd: Any, scale: str, name: str) -> tuple[np.ndarray, str]:
    """Julian dates of jd and their scale (one of SCALES): an astropy Time gives its
    Julian date in TT, jd1 + jd2 of its two-part form rounded once, and must have scale
    "tt"."""
    scale = choice(scale, "scale", SCALES)
    if not is_time(jd):
        return real_array(jd, name, "day"), scale
    if scale != "tt":
        raise ValueError(f"{name} is an astropy Time, whose own scale ({jd.scale}) is "
                         "converted to TT: leave scale as 'tt'")
    with no_downloads():
        tt = jd.tt
    return np.add(tt.jd1, tt.jd2, dtype=np.float64), "tt"
