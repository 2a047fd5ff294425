"""Threads reading at once get what reading one file after another gives,
failures included, and the plug-in is loaded once for all of them."""

from __future__ import annotations

import os
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Any

import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, write_description

THREADS = 8


def described(count: int, offset: int) -> dict[str, Any]:
    faces = [{"id": offset + i, "name": f"f{offset + i}", "type": "wall", "info": {"5": i},
              "size": {"3": i}, "cells0": [1]} for i in range(count)]
    return {"cell_zones": [{"id": 1, "name": "core"}], "face_zones": faces,
            "settings": {"Tavorin Variables": [f"(69 (m (0 wall {offset} 1)))"]}}


def outcome(path: Path) -> Any:
    """What reading path gives: its model as a dict, or the error's type and message."""
    try:
        return clm.read(path).to_dict()
    except (OSError, ValueError) as error:
        return type(error), str(error)


@pytest.fixture
def files(tmp_path: Path) -> list[Path]:
    """Cases of different sizes, the examples, and files that fail in different ways."""
    written = [write_description(tmp_path, f"case-{n}", described(50 * n, 1000 * n)) for n in range(1, 7)]
    broken = tmp_path / "broken.h5"
    broken.write_text("not hdf5")
    return written + [EXAMPLES_DIR / f"{n}.h5" for n in EXAMPLE_NAMES] + [broken, tmp_path / "missing.h5"]


def test_threads_reading_side_by_side_match_reading_in_turn(files: list[Path]) -> None:
    expected = [outcome(f) for f in files]
    rounds = files * 6
    with ThreadPoolExecutor(max_workers=THREADS) as pool:
        results = list(pool.map(outcome, rounds))
    assert results == expected * 6


def test_other_threads_run_while_a_file_is_read(tmp_path: Path) -> None:
    """The fake plug-in's build waits until this thread answers; it can only
    answer if the read released the GIL."""
    path = write_description(tmp_path, "waits", {})
    inside, go = Path(f"{path}.inside"), Path(f"{path}.go")
    with ThreadPoolExecutor(max_workers=1) as pool:
        reading = pool.submit(clm.read, path, plugin=os.environ["CFF_MISBEHAVING_PLUGIN"])
        while not inside.exists() and not reading.done():
            time.sleep(0.001)
        go.touch()
        assert [z.name for z in reading.result().zones] == ["went-on"]


def test_two_plugin_managers_read_side_by_side(files: list[Path]) -> None:
    default = clm.default_plugin_path()
    # A second spelling of the plug-in's path gets a plug-in manager of its own
    # (dlopen hands both the one loaded library).
    other = os.path.join(os.path.dirname(default), ".", os.path.basename(default))
    readable = files[:8]
    expected = [clm.read(f).to_dict() for f in readable]

    def read_with(plugin: str) -> list[Any]:
        return [clm.read(f, plugin=plugin).to_dict() for f in readable]

    with ThreadPoolExecutor(max_workers=THREADS) as pool:
        results = list(pool.map(read_with, [default, other] * 4))
    assert results == [expected] * 8
