"""The models the module reads equal those of the C++ host (cff-model), for
the bundled examples and for cases written here; the writer's round trip."""

from __future__ import annotations

import json
import os
from pathlib import Path
from typing import Any

import numpy
import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, cff_model, cff_model_json, write_description


def thread_records(*records: tuple[int, str, str]) -> list[str]:
    return [f"(39 ({zone_id} {zone_type} {name} 1))" for zone_id, zone_type, name in records]


def many_zones(count: int) -> dict[str, Any]:
    """count face zones between two cell zones, with every field varied."""
    cells = [{"id": 1, "name": "left", "type": "fluid", "size": {"3": 7}},
             {"id": 2, "name": "right", "type": "solid", "size": {"3": 9}}]
    faces = [{"id": 10 + i, "name": f"face-{i}", "type": ["wall", "interior", "inlet"][i % 3],
              "info": {"5": i % 11, "1": 1 if i % 17 == 0 else 0}, "size": {"3": i},
              "cells0": [1 + i % 2], "cells1": [2] if i % 5 else []} for i in range(count)]
    return {"face_zones": faces, "cell_zones": cells}


# Generated cases, each exercising one part of the build.
GENERATED = {
    "catalogue-fills-names": {
        "cell_zones": [{"id": 1}],
        "face_zones": [{"id": 2, "cells0": [1]}, {"id": 3, "name": "kept", "cells0": [1]}],
        "settings": {"Thread Variables": thread_records((1, "fluid", "core"), (2, "wall", "skin"),
                                                        (3, "outlet", "other"))},
    },
    "periodic-and-plain-pairs": {
        "cell_zones": [{"id": 1, "name": "c"}],
        "face_zones": [{"id": 4, "info": {"4": 5}, "cells0": [1]}, {"id": 5, "info": {"4": 4}, "cells0": [1]},
                       {"id": 6, "info": {"4": 7}, "cells0": [1]}, {"id": 7, "info": {"4": 6}, "cells0": [1]}],
        "settings": {"Thread Variables": thread_records((4, "periodic", "p-a"), (5, "periodic", "p-b"),
                                                        (6, "wall", "w-a"), (7, "wall", "w-b"))},
    },
    "excluded-zones-keep-links": {
        "cell_zones": [{"id": 1, "name": "in"}, {"id": 2, "name": "out", "info": {"1": 3}}],
        "face_zones": [{"id": 3, "name": "gone", "info": {"1": 1}, "cells0": [1], "cells1": [2]},
                       {"id": 4, "name": "here", "info": {"1": -2, "5": 9}, "cells0": [1, 1]}],
    },
    "marked-zones": {
        "face_zones": [{"id": 1, "name": "a", "type": "wall"}],
        "settings": {"Tavorin Variables": ["(60 (", " (mesh/dual-cell-zones ((p 8 3) (q 5)))", "))",
                                           "(69 (mon (0 wall 4 1)))"]},
    },
    "no-zones": {},
    "two-thousand-zones": many_zones(2000),
}


@pytest.fixture(params=EXAMPLE_NAMES + sorted(GENERATED))
def case_file(request: pytest.FixtureRequest, tmp_path: Path) -> Path:
    """An example case file, or a generated one written into the test's directory."""
    if request.param in GENERATED:
        return write_description(tmp_path, request.param, GENERATED[request.param])
    return EXAMPLES_DIR / f"{request.param}.h5"


def test_to_dict_equals_the_cpp_hosts_json(case_file: Path) -> None:
    (expected,) = cff_model_json(case_file)["files"]
    assert clm.read(str(case_file)).to_dict() == expected


def test_table_holds_the_zones_as_columns(case_file: Path) -> None:
    model = clm.read(case_file)
    table = model.table()
    assert table.ids.dtype == numpy.int32 and table.values.dtype == numpy.int32
    rows = list(zip(table.ids.tolist(), table.kinds.tolist(), table.names, table.types, table.values.tolist()))
    assert rows == [tuple(zone) for zone in model.zones]


def test_several_files_in_one_cff_model_run_match_one_read_each(tmp_path: Path) -> None:
    files = [write_description(tmp_path, name, GENERATED[name]) for name in sorted(GENERATED)]
    files += [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES]
    document = cff_model_json(*files)
    assert document["version"] == 2
    assert document["files"] == [clm.read(f).to_dict() for f in files]


def test_describe_is_what_cff_model_prints_as_the_description(case_file: Path) -> None:
    done = cff_model("--description", case_file)
    assert done.returncode == 0, done.stderr
    # Compared as text so that the order of keys counts too.
    assert json.dumps(clm.describe(case_file)) == json.dumps(json.loads(done.stdout))


def test_writing_the_description_gives_the_same_model_and_settings(case_file: Path, tmp_path: Path) -> None:
    copy = tmp_path / "copy.h5"
    clm.write_case(clm.describe(case_file), copy)
    original, written = clm.read(case_file).to_dict(), clm.read(copy).to_dict()
    assert written == dict(original, file=str(copy))
    assert clm.read_settings(copy) == clm.read_settings(case_file)
    assert clm.describe(copy) == clm.describe(case_file)


def test_writer_round_trip_gives_the_description_back(tmp_path: Path) -> None:
    description = many_zones(300)
    model = clm.read(write_description(tmp_path, "round-trip", description))
    kept = [f for f in description["face_zones"] if f["info"]["1"] == 0]
    assert [(z.id, z.kind, z.name, z.type, z.value) for z in model.zones] == (
        [(f["id"], "face", f["name"], f["type"], f["info"]["5"]) for f in kept]
        + [(c["id"], "cell", c["name"], c["type"], -1) for c in description["cell_zones"]])
    sides = [(f["id"], cell, side) for f in description["face_zones"]
             for side, key in ((0, "cells0"), (1, "cells1")) for cell in f[key]]
    assert sorted(model.links) == sorted(clm.Link(*s) for s in sides)
    assert model.max_zone_size == max([f["size"]["3"] for f in kept] + [7, 9])


def test_paths_as_str_bytes_and_pathlike_read_the_same() -> None:
    path = EXAMPLES_DIR / "mixing-elbow.h5"
    models = [clm.read(p) for p in (str(path), os.fsencode(path), path)]
    assert all(m.file == str(path) for m in models)
    assert models[0].to_dict() == models[1].to_dict() == models[2].to_dict()


def test_zones_by_id_and_by_name() -> None:
    model = clm.read(EXAMPLES_DIR / "mixing-elbow.h5")
    assert model.zone(9) == clm.Zone(9, "face", "junction", "interior", 0)
    assert model.zone_named("fluid-branch") == model.zone(3)
    assert model.zone_named("fluid-branch", kind="cell").id == 3
    with pytest.raises(KeyError, match="no zone 99"):
        model.zone(99)
    with pytest.raises(KeyError, match="no face zone named 'fluid-branch'"):
        model.zone_named("fluid-branch", kind="face")


def test_a_name_shared_by_a_face_and_a_cell_zone_needs_a_kind(tmp_path: Path) -> None:
    model = clm.read(write_description(tmp_path, "shared", {
        "face_zones": [{"id": 1, "name": "rotor"}], "cell_zones": [{"id": 2, "name": "rotor"}]}))
    with pytest.raises(ValueError, match=r"2 zones named 'rotor' \(ids 1, 2\)"):
        model.zone_named("rotor")
    assert model.zone_named("rotor", kind="cell").id == 2


def test_repr_says_what_the_model_holds() -> None:
    text = repr(clm.read(EXAMPLES_DIR / "mixing-elbow.h5"))
    assert text.startswith("<Model '") and "mixing-elbow.h5'" in text
    for part in ("10 face zones", "2 cell zones", "11 links", "2 pairs", "max zone size 18240",
                 "marked zones [2, 3, 5]"):
        assert part in text


def test_the_three_line_example_finds_the_walls() -> None:
    m = clm.read(EXAMPLES_DIR / "mixing-elbow.h5")
    walls = [z.name for z in m.zones if z.kind == "face" and z.type == "wall"]
    assert walls == ["wall-elbow", "wall-branch", "baffle", "baffle-shadow"]
    assert [p for p in m.pairs if p.periodic] == [clm.Pair(10, 11, True)]


def test_the_version_is_the_projects() -> None:
    assert cff_model("--version").stdout.decode() == f"cff-model {clm.__version__}\n"
