"""The type stubs give the types the calls give: stub_calls.py, which calls every public
function with scalars, lists, tuples and arrays and makes calls the package refuses, is
checked by mypy against the installed package's stubs (where mypy is installed) and run."""

import runpy
import subprocess
import sys
from pathlib import Path

import pytest

CALLS = Path(__file__).resolve().parent / "stub_calls.py"


def test_the_calls_give_the_types_of_the_stubs():
    # Each result is checked against its annotated type; the refused calls raise TypeError.
    runpy.run_path(str(CALLS), run_name="calls")


def test_mypy_finds_the_stubs_agree_with_the_calls(tmp_path):
    pytest.importorskip("mypy")
    # From an empty directory, so that mypy reads the installed package and its stubs.
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--warn-unreachable",
                           "--no-error-summary", "--cache-dir", str(tmp_path / "cache"),
                           str(CALLS)], cwd=tmp_path, capture_output=True, text=True,
                          timeout=600)
    assert done.returncode == 0, done.stdout[-5000:] + done.stderr[-2000:]
