"""The results of the public functions given their shape: an array of the arguments'
shape, or for scalar arguments a scalar, which for a structured result is a record that
shows its fields by name."""

from __future__ import annotations

from typing import Any

import numpy as np

# The name of each kind of record, by its field names, for its repr; and the dtype of
# the Records of each dtype of records.
_KINDS: dict[tuple[str, ...], str] = {}
_RECORD_DTYPES: dict[np.dtype, np.dtype] = {}


def name_records(dtype: np.dtype, kind: str) -> np.dtype:
    """Gives the records of dtype, of one value, the type Record, and the name kind in
    their repr; returns dtype."""
    _KINDS[dtype.names or ()] = kind
    _RECORD_DTYPES[dtype] = np.dtype((Record, dtype))
    return dtype


class Record(np.void):
    """A record of a structured result for scalar arguments: a numpy.void (fields by
    name, the same dtype, bytes and values) whose repr and str name its kind and its
    fields, as <elements record: epoch=2451545.0, inclination=1.8497..., ...>."""

    __slots__ = ()

    def __repr__(self) -> str:
        names = self.dtype.names or ()
        fields = ", ".join(f"{name}={self[name].item()!r}" for name in names)
        return f"<{_KINDS.get(names, 'mars_orbit')} record: {fields}>"

    __str__ = __repr__


def shaped(flat: np.ndarray, shape: tuple[int, ...]) -> Any:
    """flat given the shape; a scalar (a Record for structured values) for the shape ()."""
    result = flat.reshape(shape)
    return scalar_or_array(result)


def scalar_or_array(result: np.ndarray) -> Any:
    """result itself, or for a 0-d array its scalar (a Record for records of a dtype of
    name_records)."""
    if result.ndim != 0:
        return result
    record_dtype = _RECORD_DTYPES.get(result.dtype)
    if record_dtype is None:
        return result[()]
    # A 0-d array of the Record dtype on result's memory (quicker than result.view).
    return np.ndarray((), record_dtype, result)[()]
