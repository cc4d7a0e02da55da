"""Shared fixtures: the C++ program, run on dates to compare the package with its output."""

import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

# Environment variable naming the built mars_orbit executable (CI sets it).
PROGRAM_VARIABLE = "MARS_ORBIT_EXECUTABLE"

# Labels of the ten lines of a report, the field each shows and its decimals. The
# perihelion line is node + arg_perihelion, not reduced.
REPORT_LINES = (
    ("Inclination", "inclination", 5),
    ("Node", "node", 4),
    ("Perihelion", None, 4),
    ("Arg perihelion", "arg_perihelion", 5),
    ("Semimajor axis", "semimajor_axis", 7),
    ("Daily motion", "daily_motion", 7),
    ("Eccentricity", "eccentricity", 7),
    ("Mean anomaly", "mean_anomaly", 5),
    ("Mean longitude", "mean_longitude", 5),
)


def report_of(record) -> list[str]:
    """The lines the program prints for a record of mars_orbit.elements (no empty line)."""
    lines = [f"Mars, epoch {float(record['epoch']):.3f}, equinox J2000.0"]
    for label, field, decimals in REPORT_LINES:
        value = (float(record["node"]) + float(record["arg_perihelion"]) if field is None
                 else float(record[field]))
        lines.append(f"{label:<15}{value:.{decimals}f}")
    return lines


def program_path() -> str:
    """The path of the built program; skips the test if it is not given."""
    path = os.environ.get(PROGRAM_VARIABLE)
    if not path:
        pytest.skip(f"{PROGRAM_VARIABLE} is not set to the built mars_orbit program")
    if not Path(path).is_file():
        pytest.fail(f"{PROGRAM_VARIABLE}={path} is not a file")
    return path


@pytest.fixture(scope="session")
def program_table():
    """A function: (columns, dates, scale, options, arguments) -> the program's CSV table
    of those columns at the dates (floats, written so that they read back exactly, or the
    texts of a column of names such as the constellation's), run
    with the further options given (a list of arguments), as a dict of float64 arrays by
    column name; an empty field (a value that is not a number) is NaN. The dates go on
    standard input, or with arguments=True as DATE arguments: then the program takes them
    in its groups of rows from the first on, whatever the blocks its input arrives in."""
    path = program_path()

    def cell(text: str):
        # A number, NaN for an empty field, or the text of a column of names.
        try:
            return float(text or "nan")
        except ValueError:
            return text

    def run(columns: list[str], dates, scale: str = "tt", options: tuple = (),
            arguments: bool = False) -> dict:
        texts = [repr(float(d)) for d in dates]
        given = texts if arguments else ["-"]
        text = "" if arguments else "".join(t + "\n" for t in texts)
        done = subprocess.run([path, "--format", "csv", "--scale", scale, *options,
                               "--columns", ",".join(columns), *given], input=text.encode(),
                              capture_output=True, timeout=120, check=True)
        lines = done.stdout.decode().splitlines()
        assert lines[0] == ",".join(columns)
        rows = [[cell(v) for v in line.split(",")] for line in lines[1:]]
        assert len(rows) == len(dates)
        def column(i: int) -> np.ndarray:
            values = [r[i] for r in rows]
            texts = any(isinstance(v, str) for v in values)
            return np.array(values, dtype=object if texts else np.float64)

        return {c: column(i) for i, c in enumerate(columns)}

    return run


@pytest.fixture(scope="session")
def program_reports():
    """A function: date texts -> the program's report for each, as lists of lines."""
    path = program_path()

    def run(date_texts: list[str]) -> list[list[str]]:
        text = "".join(t + "\n" for t in date_texts)
        done = subprocess.run([path], input=text.encode(), capture_output=True, timeout=120,
                              check=True)
        blocks = done.stdout.decode().split("\nMars, epoch ")[1:]
        reports = []
        for block in blocks:
            lines = ("Mars, epoch " + block).split("\n")[:10]
            reports.append(lines)
        assert len(reports) == len(date_texts), done.stdout.decode()[-500:]
        return reports

    return run


def same_field(a, b) -> bool:
    """True if two arrays of one field hold the same values: the same texts for a field of
    names (the constellation's), else as same_values of their values as float64."""
    if a.dtype.kind == "U" or b.dtype.kind == "U":
        return a.dtype == b.dtype and np.array_equal(a, b)
    return same_values(a.astype(np.float64), b.astype(np.float64))


def same_values(a, b) -> bool:
    """True if two records or arrays of records of float64 fields hold the same values,
    bit for bit, but for the sign of a NaN (which the library leaves open)."""
    def floats(records):
        array = np.ascontiguousarray(np.atleast_1d(records)).reshape(-1)
        return array.view(np.float64)

    x, y = floats(a), floats(b)
    if x.shape != y.shape:
        return False
    nan = np.isnan(x)
    return (np.array_equal(nan, np.isnan(y))
            and np.array_equal(x[~nan].view(np.int64), y[~nan].view(np.int64)))


def shaped_dates(dates: np.ndarray) -> list:
    """(name, array) pairs of the first of dates (at least 40) in arrays of several
    shapes, orders, strides and types, for the functions that give records of a date."""
    grid = dates[:12].reshape(3, 4)
    return [
        ("2-d", grid),
        ("fortran order", np.asfortranarray(grid)),
        ("transposed", grid.T),
        ("strided", dates[:40:3]),
        ("reversed 3-d", dates[:24][::-1].reshape(2, 3, 4)),
        ("big-endian", dates[:5].astype(">f8")),
        ("int64", np.array([2451545, 2460000])),
        ("list", list(dates[:3])),
        ("empty", np.empty((0, 3))),
    ]


def named(value) -> str:
    """The id of a parameter: its name if it is a string, else nothing."""
    return value if isinstance(value, str) else ""
