"""The Dask recipe of docs/python.md, run as written on a LocalCluster of
processes over a few hundred case files, gives what read_many gives."""

from __future__ import annotations

import os
import re
import shutil
from pathlib import Path
from typing import Any

import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, write_description

distributed = pytest.importorskip("dask.distributed")
pandas = pytest.importorskip("pandas")
DOC = Path(os.environ["CFF_DOCS_DIR"]) / "python.md"


def recipe() -> dict[str, Any]:
    """The namespace of the page's dask-recipe block."""
    blocks = re.findall(r"^```python dask-recipe\n(.*?)^```", DOC.read_text(), flags=re.S | re.M)
    assert len(blocks) == 1
    namespace: dict[str, Any] = {}
    exec(compile(blocks[0], f"{DOC.name} dask-recipe", "exec"), namespace)
    return namespace


def figures(outcome: clm.Model | Exception) -> dict[str, Any]:
    """What a summary row holds, worked out from what read_many gave."""
    if isinstance(outcome, Exception):
        return {"error": f"{type(outcome).__name__}: {outcome}"}
    kinds = [zone.kind for zone in outcome.zones]
    largest = outcome.max_zone_size
    return {"face_zones": kinds.count("face"), "cell_zones": kinds.count("cell"), "other_zones": 0,
            "links": len(outcome.links), "pairs": len(outcome.pairs),
            "periodic_pairs": sum(pair.periodic for pair in outcome.pairs),
            "marked_zones": len(outcome.marked_zones),
            "largest_zone_size": None if largest in (None, -1) else largest, "error": None}


@pytest.fixture
def paths(tmp_path: Path) -> list[str]:
    originals = [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES]
    originals += [write_description(tmp_path, f"generated-{n}", {
        "cell_zones": [{"id": 1, "name": "core", "size": {"3": n}}],
        "face_zones": [{"id": 10 + i, "info": {"4": 11 + i if i % 2 == 0 else 9 + i}, "cells0": [1]}
                       for i in range(2 * n)],
        "settings": {"Tavorin Variables": [f"(69 (m (0 wall {n % 3 + 1} 1)))"]},
    }) for n in range(8)]
    copies = []
    for number in range(300):
        copy = tmp_path / f"copy-{number:03d}.h5"
        shutil.copy(originals[number % len(originals)], copy)
        copies.append(str(copy))
    (tmp_path / "text.h5").write_text("not hdf5")
    return copies[:150] + [str(tmp_path / "text.h5"), str(tmp_path / "missing.h5")] + copies[150:]


def test_the_dask_recipe_on_local_processes_gives_what_read_many_gives(paths: list[str]) -> None:
    summaries = recipe()["summaries"]
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=None,
                                  host="127.0.0.1") as cluster, distributed.Client(cluster):
        frame = summaries(paths, files_per_task=32)
    expected = [{"file": path, **figures(outcome)} for path, outcome in clm.read_many(paths, processes=3)]
    # A failed file's row has no figures: the frame shows them as missing.
    rows = [{name: row[name] for name in want} for row, want in zip(frame.to_dict("records"), expected)]
    rows = [{name: None if pandas.isna(value) else value for name, value in row.items()} for row in rows]
    assert (len(frame), rows) == (len(expected), expected)
