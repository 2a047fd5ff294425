"""Shared helpers of the module's tests: the tools of the build, and case
files made in each test's own temporary directory."""

from __future__ import annotations

import json
import os
import subprocess
from pathlib import Path
from typing import Any

import h5py
import numpy
import pytest

import cff_location_model as clm

EXAMPLES_DIR = Path(os.environ["CFF_EXAMPLES_DIR"])
EXAMPLE_DESCRIPTIONS_DIR = Path(os.environ["CFF_EXAMPLE_DESCRIPTIONS_DIR"])
CFF_MODEL = os.environ["CFF_MODEL"]
EXAMPLE_NAMES = sorted(p.stem for p in EXAMPLE_DESCRIPTIONS_DIR.glob("*.json"))


def cff_model_json(*files: str | Path) -> dict[str, Any]:
    """The document `cff-model --json FILE...` prints."""
    done = subprocess.run([CFF_MODEL, "--json", *map(str, files)], capture_output=True, check=True)
    return json.loads(done.stdout)


def cff_model(*arguments: str | Path) -> subprocess.CompletedProcess[bytes]:
    """cff-model run with arguments, its output and status as they are."""
    return subprocess.run([CFF_MODEL, *map(str, arguments)], capture_output=True, check=False)


def write_raw_case(path: Path, face: dict[str, Any] | None = None, cell: dict[str, Any] | None = None,
                   settings: dict[str, bytes] | None = None) -> Path:
    """Writes a case file with h5py, dataset by dataset as given, so that a
    test can store what the case writer would refuse (bytes that are not
    UTF-8, broken layouts)."""
    with h5py.File(path, "w") as f:
        for group, fields in (("zones/face", face), ("zones/cell", cell)):
            for name, data in (fields or {}).items():
                f.create_dataset(f"{group}/{name}", data=data)
        for name, text in (settings or {}).items():
            f.create_dataset(f"settings/{name}", data=numpy.frombuffer(text, dtype=numpy.uint8))
    return path


@pytest.fixture
def case_dir(tmp_path: Path) -> Path:
    """The test's own directory for the case files it writes."""
    return tmp_path


def write_description(directory: Path, name: str, description: dict[str, Any]) -> Path:
    """Writes description as <directory>/<name>.h5 through the module's writer."""
    path = directory / f"{name}.h5"
    clm.write_case(description, path)
    return path
