"""The examples in the docstrings run and print what they say; the version and licence
are the project's; the stubs and help() give the types; the package's names are its
public API, and its records show their fields."""

import ast
import doctest
import importlib.metadata
import inspect
import math
import pickle
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

import mars_orbit


# The functions whose examples need pandas or astropy, which the package does not: their
# examples run where those are installed (test_docstring_examples_of_pandas_and_astropy).
OPTIONAL_EXAMPLES = {"to_dataframe": "pandas", "to_time": "astropy.time",
                     "to_skycoord": "astropy.coordinates"}


def test_docstring_examples():
    # Each docstring imports what its examples use: nothing is given to them.
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for test in doctest.DocTestFinder().find(mars_orbit):
        if test.name.rsplit(".", 1)[-1] not in OPTIONAL_EXAMPLES:
            runner.run(test)
    result = runner.summarize(verbose=False)
    assert result.attempted >= 30
    assert result.failed == 0
    for name, function in public_functions().items():
        assert ">>> import mars_orbit" in function.__doc__, name


@pytest.mark.parametrize("name, needs", OPTIONAL_EXAMPLES.items())
def test_docstring_examples_of_pandas_and_astropy(name, needs):
    pytest.importorskip(needs)
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = finder.find(getattr(mars_orbit, name), name, globs={})
    assert tests and all(t.examples for t in tests)
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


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
# The functions that give the results in pandas' and astropy's types.
CONVERSIONS = {"to_dataframe", "to_time", "to_skycoord"}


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
        assert [a.arg for a in general.args.args + general.args.kwonlyargs] == parameters, name
        if name in CONVERSIONS:
            continue
        if name in ALWAYS_ARRAYS:
            assert len(overloads[name]) == 1 and ast.unparse(general.returns) == "_Records"
            continue
        array_args = {i for o in overloads[name] for i, a in enumerate(o.args.args)
                      if {"_Array", "_Integers"} & set(ast.unparse(a.annotation).split(" | "))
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


def test_dir_holds_the_public_api():
    # The names of the package are its public API; the rest are its own private modules
    # and the module's dunders, never a name it imported for itself (np, math, Any, ...).
    names = [n for n in dir(mars_orbit) if not (n.startswith("__") and n.endswith("__"))]
    public = {n for n in names if not n.startswith("_")}
    assert public == set(mars_orbit.__all__) - {"__version__"}
    for name in set(names) - public:
        module = getattr(mars_orbit, name)
        assert inspect.ismodule(module) and module.__name__ == f"mars_orbit.{name}", name
    assert len(set(mars_orbit.__all__)) == len(mars_orbit.__all__)
    for name, function in public_functions().items():
        # Where a function is defined is private: it is the package's, by the name given.
        assert function.__module__ == "mars_orbit" and function.__name__ == name, name
        assert "doc/python.md" in function.__doc__, name


def test_records_show_their_fields():
    # A scalar gives a record that is the array's own (a numpy.void of the same dtype and
    # bytes), whose repr names its kind and each field with its exact value.
    cases = [
        ("elements", mars_orbit.elements, mars_orbit.elements_dtype),
        ("position", mars_orbit.position, mars_orbit.position_dtype),
        ("rectangular", mars_orbit.rectangular, mars_orbit.rectangular_dtype),
        ("calendar_date", mars_orbit.calendar_date, mars_orbit.calendar_dtype),
        ("mars_time", mars_orbit.mars_time, mars_orbit.mars_time_dtype),
        ("sky", lambda jd: mars_orbit.sky(jd, site=(48.85, 2.35)), mars_orbit.sky_dtype),
    ]
    for kind, function, dtype in cases:
        for jd in [2451545.0, 2460000.123456789, float("nan")]:
            record = function(jd)
            whole = function(np.array([jd]))
            assert isinstance(record, np.void) and record.dtype == dtype, kind
            assert record.tobytes() == whole[0].tobytes(), kind
            assert pickle.loads(pickle.dumps(record)).tobytes() == record.tobytes(), kind
            text = repr(record)
            assert text == str(record)
            assert text.startswith(f"<{kind} record: ") and text.endswith(">"), text
            fields = dict(f.split("=") for f in text[len(kind) + 10:-1].split(", "))
            assert list(fields) == list(dtype.names), text
            for name, shown in fields.items():
                value = record[name].item()
                if isinstance(value, float):
                    # The value itself, to the last bit, read back from the text.
                    assert (math.isnan(value) and shown == "nan"
                            or float(shown).hex() == value.hex()), (kind, name, shown)
                else:
                    assert shown == repr(value), (kind, name, shown)
