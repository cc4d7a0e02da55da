"""Build of the mars_orbit package: setuptools, with the extension built by CMake.

The extension mars_orbit._core is the CMake project in this directory, which builds the
C++ library from the project's sources one directory up (or from MARS_ORBIT_SOURCE_DIR).
pybind11's CMake files come from the pybind11 Python module when it is importable (a pip
build environment, Debian's python3-pybind11), else from CMake's own search (pybind11-dev).
"""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
SOURCE_DIR = Path(os.environ.get("MARS_ORBIT_SOURCE_DIR", HERE.parent)).resolve()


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


setup(
    version=project_version(),
    package_dir={"": "src"},
    packages=["mars_orbit"],
    package_data={"mars_orbit": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("mars_orbit._core", HERE)],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
