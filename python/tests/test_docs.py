"""The examples in the docstrings run and print what they say; the version is the
project's."""

import doctest
import importlib.metadata
from pathlib import Path

import numpy as np

import mars_orbit


def test_docstring_examples():
    result = doctest.testmod(mars_orbit, extraglobs={"mars_orbit": mars_orbit, "np": np},
                             optionflags=doctest.NORMALIZE_WHITESPACE)
    assert result.attempted >= 10
    assert result.failed == 0


def test_version():
    assert mars_orbit.__version__ == importlib.metadata.version("mars_orbit")
    assert mars_orbit.__version__.count(".") == 2
    package = Path(mars_orbit.__file__).parent
    assert (package / "py.typed").is_file() and (package / "__init__.pyi").is_file()
