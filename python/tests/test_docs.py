"""The examples in the docstrings run and print what they say; the version and licence
are the project's; the stubs and help() give the types."""

import ast
import doctest
import importlib.metadata
import inspect
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import mars_orbit


def test_docstring_examples():
    # Each docstring imports what its examples use: nothing is given to them.
    result = doctest.testmod(mars_orbit, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted >= 30
    assert result.failed == 0
    for name, function in public_functions().items():
        assert ">>> import mars_orbit" in function.__doc__, name


def test_doctest_of_the_file():
    # python -m doctest, which imports the file as a module of its own.
    done = subprocess.run([sys.executable, "-m", "doctest", "-o", "NORMALIZE_WHITESPACE",
                           mars_orbit.__file__], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]


def test_version():
    assert mars_orbit.__version__ == importlib.metadata.version("mars_orbit")
    assert mars_orbit.__version__.count(".") == 2
    package = Path(mars_orbit.__file__).parent
    assert (package / "py.typed").is_file() and (package / "__init__.pyi").is_file()
    metadata = importlib.metadata.metadata("mars_orbit")
    assert metadata["License"] == "MIT"
    assert metadata["Author"] == "the mars_orbit developers"
    assert "License :: OSI Approved :: MIT License" in metadata.get_all("Classifier")


def public_functions():
    return {name: getattr(mars_orbit, name) for name in mars_orbit.__all__
            if inspect.isfunction(getattr(mars_orbit, name))}


def stub_overloads():
    """The overloads of each function of the stubs: name -> [ast.FunctionDef]."""
    path = Path(mars_orbit.__file__).with_suffix(".pyi")
    tree = ast.parse(path.read_text(encoding="utf-8"))
    overloads = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            overloads.setdefault(node.name, []).append(node)
    return overloads


# The functions whose result is an array whatever their arguments.
ALWAYS_ARRAYS = {"events"}


def test_stubs_give_an_array_for_an_array():
    overloads = stub_overloads()
    functions = public_functions()
    assert set(overloads) == set(functions)
    typed = {}
    for name, function in functions.items():
        # The parameters of the stubs are the function's, and some overload takes an
        # ndarray in the place of each array argument and gives an ndarray, not a union.
        parameters = list(inspect.signature(function).parameters)
        general = overloads[name][-1]
        assert [a.arg for a in general.args.args] == parameters, name
        if name in ALWAYS_ARRAYS:
            assert len(overloads[name]) == 1 and ast.unparse(general.returns) == "_Records"
            continue
        array_args = {i for o in overloads[name] for i, a in enumerate(o.args.args)
                      if ast.unparse(a.annotation) == "_Array"
                      and "|" not in ast.unparse(o.returns)}
        assert 0 in array_args, name
        typed[name] = array_args
    assert typed["julian_date"] == set(range(6))  # any of its six fields
    assert typed["utc_julian_date"] == set(range(6))


def test_help_shows_types():
    for name, function in public_functions().items():
        annotations = function.__annotations__
        assert set(annotations) == set(inspect.signature(function).parameters) | {"return"}
        assert "Any" not in annotations.values(), (name, annotations)


def test_stubs_with_a_type_checker(tmp_path):
    mypy = pytest.importorskip("mypy.api")
    code = tmp_path / "typed.py"
    code.write_text(textwrap.dedent("""
        import numpy as np
        import numpy.typing as npt
        import mars_orbit

        jd: npt.NDArray[np.float64] = np.linspace(2451545.0, 2460000.0, 5)
        el: npt.NDArray[np.void] = mars_orbit.elements(jd)
        one: np.void = mars_orbit.elements(2451545.0)
        v: npt.NDArray[np.float64] = mars_orbit.true_anomaly(jd, "ut")
        y: npt.NDArray[np.float64] = mars_orbit.julian_date(np.arange(2000, 2010), 1, 1)
        s: np.float64 = mars_orbit.julian_date(2000, 1, 1)
        d: npt.NDArray[np.void] = mars_orbit.calendar_date(jd)
        t: npt.NDArray[np.datetime64] = mars_orbit.datetime64_from_julian_date(jd, "s")
        b: npt.NDArray[np.float64] = mars_orbit.julian_date_from_datetime64(t)
        ls: npt.NDArray[np.float64] = mars_orbit.solar_longitude(jd)
        my: np.float64 = mars_orbit.mars_year_start(24)
        mt: npt.NDArray[np.void] = mars_orbit.mars_time(jd, "ut", 137.4)
        at: npt.NDArray[np.void] = mars_orbit.mars_time(2451545.0, east_longitude=jd)
        now: np.void = mars_orbit.mars_time(2451545.0, east_longitude=137.4)
        sk: npt.NDArray[np.void] = mars_orbit.sky(jd, "utc", site=(48.85, 2.35, 35.0))
        here: np.void = mars_orbit.sky(2451545.0, site=[48.85, 2.35])
        tt: npt.NDArray[np.float64] = mars_orbit.tt_from_utc(jd)
        ev: npt.NDArray[np.void] = mars_orbit.events(2451545.0, 2452545.0, ["opposition"])
        kinds: list[str] = list(mars_orbit.event_kinds)
    """))
    out, err, status = mypy.run(["--strict", "--no-incremental", "--cache-dir", str(tmp_path),
                                 "--python-executable", sys.executable, str(code)])
    assert status == 0, out + err
