"""Build of the mars_orbit package: setuptools, with the extension built by CMake.

The extension mars_orbit._core is the CMake project in this directory, which builds the
C++ library from the project's sources: those of MARS_ORBIT_SOURCE_DIR if it is set, else
those of the source archive (its directory cpp/), else the repository one directory up.
pybind11's CMake files come from the pybind11 Python module when it is importable (a pip
build environment, Debian's python3-pybind11), else from CMake's own search (pybind11-dev).

The source archive (setup.py sdist, python -m build --sdist) carries the C++ project in
cpp/: its CMakeLists.txt, cmake/, src/ and LICENSE, so that it builds on its own.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
# Where a source archive keeps the C++ project, and what of it the build needs.
ARCHIVED_SOURCES = "cpp"
CPP_PROJECT_FILES = ["CMakeLists.txt", "cmake", "src", "LICENSE"]


def source_dir() -> Path:
    """The root of the C++ project to build."""
    if "MARS_ORBIT_SOURCE_DIR" in os.environ:
        return Path(os.environ["MARS_ORBIT_SOURCE_DIR"]).resolve()
    if (HERE / ARCHIVED_SOURCES / "CMakeLists.txt").is_file():
        return HERE / ARCHIVED_SOURCES
    return HERE.parent


SOURCE_DIR = source_dir()


def project_version() -> str:
    """The version in the project() call of the C++ project's CMakeLists.txt."""
    path = SOURCE_DIR / "CMakeLists.txt"
    if not path.is_file():
        sys.exit(f"the mars_orbit C++ project is not in {SOURCE_DIR}: build from python/ "
                 "inside the repository, or set MARS_ORBIT_SOURCE_DIR to its root")
    text = path.read_text(encoding="utf-8")
    found = re.search(r"project\(\s*mars_orbit\b[^)]*?\bVERSION\s+([0-9][0-9.]*)", text)
    if not found:
        sys.exit(f"no project version in {SOURCE_DIR / 'CMakeLists.txt'}")
    return found.group(1)


class CMakeExtension(Extension):
    """An extension that a CMake project builds."""

    def __init__(self, name: str, source_dir: Path) -> None:
        super().__init__(name, sources=[])
        self.source_dir = source_dir


class CMakeBuild(build_ext):
    """Configures and builds each CMakeExtension into the place setuptools expects."""

    def build_extension(self, ext: Extension) -> None:
        if not isinstance(ext, CMakeExtension):
            super().build_extension(ext)
            return
        ext_dir = Path(self.get_ext_fullpath(ext.name)).parent.resolve()
        build_type = "Debug" if self.debug else "Release"
        args = [
            f"-DCMAKE_BUILD_TYPE={build_type}",
            f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={ext_dir}{os.sep}",
            f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY_{build_type.upper()}={ext_dir}{os.sep}",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-DMARS_ORBIT_SOURCE_DIR={SOURCE_DIR}",
        ]
        try:
            import pybind11
        except ImportError:
            pass
        else:
            args.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        args += os.environ.get("CMAKE_ARGS", "").split()

        build_temp = Path(self.build_temp) / ext.name
        build_temp.mkdir(parents=True, exist_ok=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(4, os.cpu_count() or 1))
        subprocess.run(["cmake", "-S", str(ext.source_dir), "-B", str(build_temp), *args],
                       check=True)
        subprocess.run(["cmake", "--build", str(build_temp), "--config", build_type,
                        "--target", "_core", "-j", jobs], check=True)


class SourceArchive(sdist):
    """The source archive, with the C++ project copied into cpp/ and the licence at its
    root."""

    def make_release_tree(self, base_dir: str, files: list[str]) -> None:
        super().make_release_tree(base_dir, files)
        missing = [f for f in CPP_PROJECT_FILES if not (SOURCE_DIR / f).exists()]
        if missing:
            sys.exit(f"the source archive needs {', '.join(missing)} of the C++ project, "
                     f"not found in {SOURCE_DIR}: make it from python/ inside the "
                     "repository, or set MARS_ORBIT_SOURCE_DIR to its root")
        target = Path(base_dir) / ARCHIVED_SOURCES
        for name in CPP_PROJECT_FILES:
            source = SOURCE_DIR / name
            if source.is_dir():
                shutil.copytree(source, target / name, dirs_exist_ok=True)
            else:
                target.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, target / name)
        shutil.copy2(SOURCE_DIR / "LICENSE", Path(base_dir) / "LICENSE")


setup(
    version=project_version(),
    package_dir={"": "src"},
    packages=["mars_orbit"],
    package_data={"mars_orbit": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("mars_orbit._core", HERE)],
    cmdclass={"build_ext": CMakeBuild, "sdist": SourceArchive},
    zip_safe=False,
)
