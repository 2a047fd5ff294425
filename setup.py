"""Builds the wheel of cff_location_model with the project's CMake build.

setuptools sees one extension; building it configures, builds and installs
the whole project (Release, no tests) into a staging folder under the build
folder pip gives setuptools, with the installed layout put inside the
package: the extension, the plug-in and our shared libraries land in
cff_location_model/ and cff_location_model/lib/, found relative to the
package at run time. libhdf5 and the C++ runtime come from the system.

The version is the project's, read from project() in CMakeLists.txt.
CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent
PACKAGE = "cff_location_model"
# Relative to the staging prefix: the package at the top, our libraries
# inside it, so that the paths the build computes between them stay inside
# the package.
LIBDIR = f"{PACKAGE}/lib"
# Parts of the installed tree that are no part of the Python package.
NOT_IN_WHEEL = ("lib/cmake", "lib/pkgconfig")
# What setuptools writes goes into the project's build folder, beside the
# CMake presets' builds, never among the sources.
BUILD_BASE = SOURCE / "build" / "pip"


def project_version() -> str:
    text = (SOURCE / "CMakeLists.txt").read_text()
    found = re.search(r"^project\(\S+\s+VERSION\s+(\S+)", text, flags=re.M)
    if not found:
        raise RuntimeError("CMakeLists.txt names no project() version")
    return found.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = Path(self.build_temp).resolve() / "cmake"
        stage = Path(self.build_temp).resolve() / "stage"
        shutil.rmtree(stage, ignore_errors=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), *generator,
                        "-DCMAKE_BUILD_TYPE=Release", "-DCFF_BUILD_TESTS=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}",
                        f"-DCMAKE_INSTALL_PREFIX={stage}", f"-DCMAKE_INSTALL_LIBDIR={LIBDIR}",
                        "-DCFF_PYTHON_INSTALL_DIR=."], check=True)
        subprocess.run(["cmake", "--build", str(build)], check=True)
        subprocess.run(["cmake", "--install", str(build)], check=True, stdout=subprocess.DEVNULL)
        package = stage / PACKAGE
        for part in NOT_IN_WHEEL:
            shutil.rmtree(package / part, ignore_errors=True)
        runtime_names_only(package / "lib")
        target = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        shutil.copytree(package, target, dirs_exist_ok=True)


def runtime_names_only(libdir: Path) -> None:
    """A wheel holds no symbolic links: each versioned library is kept once,
    under the name the loader asks for, and the development link is dropped."""
    for link in sorted(p for p in libdir.iterdir() if p.is_symlink()):
        real = link.resolve()
        link.unlink()
        if link.suffix != ".so" and real.exists():
            real.rename(link)


BUILD_BASE.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=[PACKAGE],
    package_dir={PACKAGE: "python/" + PACKAGE},
    ext_modules=[Extension(f"{PACKAGE}._native", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"build": {"build_base": str(BUILD_BASE)}, "egg_info": {"egg_base": str(BUILD_BASE)}},
)
