"""The examples in the docstrings run and print what they say; the version and licence
are the project's; the stubs and help() give the types."""

import ast
import doctest
import importlib.metadata
import inspect
import subprocess
import sys
from pathlib import Path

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
