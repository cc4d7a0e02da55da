"""The source archive holds what its build needs: made from the repository, it builds a
wheel on its own, with every module of the package and the licence named in the
metadata."""

import os
import shutil
import subprocess
import sys
import tarfile
import zipfile
from pathlib import Path

import pytest

PACKAGE = Path(__file__).resolve().parents[1]
REPOSITORY = PACKAGE.parent


def run(command, cwd, env):
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True,
                          timeout=600)
    assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]


def test_source_archive_builds_on_its_own(tmp_path):
    if not (PACKAGE / "setup.py").is_file() or not (REPOSITORY / "CMakeLists.txt").is_file():
        pytest.skip("the tests run outside the repository")
    if shutil.which("cmake") is None:
        pytest.skip("no cmake")
    pytest.importorskip("pip")
    # A copy of python/ alone, so that nothing of the repository is reached but through
    # MARS_ORBIT_SOURCE_DIR while the archive is made, and nothing at all while it builds.
    package = tmp_path / "python"
    shutil.copytree(PACKAGE, package,
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    env = dict(os.environ, MARS_ORBIT_SOURCE_DIR=str(REPOSITORY))
    run([sys.executable, "setup.py", "-q", "sdist", "-d", str(tmp_path / "dist")], package, env)
    archive, = (tmp_path / "dist").glob("mars_orbit-*.tar.gz")
    with tarfile.open(archive) as tar:
        names = {n.split("/", 1)[1] for n in tar.getnames() if "/" in n}
    for needed in ["CMakeLists.txt", "src/_core.cpp", "LICENSE", "cpp/CMakeLists.txt",
                   "cpp/LICENSE", "cpp/src/theory/calendar.cpp",
                   "cpp/src/theory/include/mars_orbit/mars_elements.hpp",
                   "cpp/src/series/series.cpp", "cpp/cmake/mars_orbit_erfa.cmake",
                   "cpp/src/sky/sky.cpp", "cpp/src/sky/utc.cpp",
                   "cpp/src/sky/include/mars_orbit/sky.hpp", "cpp/src/events/search.cpp",
                   "cpp/src/events/include/mars_orbit/events.hpp",
                   "cpp/src/theory/shared/constants.hpp"]:
        assert needed in names, needed

    del env["MARS_ORBIT_SOURCE_DIR"]
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    run([sys.executable, "-m", "pip", "wheel", "-q", "--no-build-isolation", "--no-index",
         "--no-deps", "-w", str(tmp_path / "wheel"), str(archive)], elsewhere, env)
    wheel, = (tmp_path / "wheel").glob("mars_orbit-*.whl")
    with zipfile.ZipFile(wheel) as contents:
        names = contents.namelist()
        metadata, = (n for n in names if n.endswith(".dist-info/METADATA"))
        text = contents.read(metadata).decode()
    assert any(n.startswith("mars_orbit/_core") for n in names)
    # Every module of the package, its stubs and its mark of a typed package.
    for module in (PACKAGE / "src" / "mars_orbit").iterdir():
        if module.suffix in (".py", ".pyi") or module.name == "py.typed":
            assert f"mars_orbit/{module.name}" in names, module.name
    assert any(n.endswith(".dist-info/LICENSE") for n in names)
    assert "License: MIT" in text and "Author: the mars_orbit developers" in text
