"""read_many gives for every path what read gives, in the order given, from
worker processes; Models and the package's exceptions cross processes whole."""

from __future__ import annotations

import itertools
import os
import pickle
from pathlib import Path
from typing import Any

import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, write_description, write_raw_case


def outcome(result: Any) -> Any:
    """A Model as its dict and file name, an exception as everything it carries."""
    if isinstance(result, clm.Model):
        return result.file, result.to_dict()
    return type(result), str(result), {k: v for k, v in vars(result).items()}, getattr(result, "filename", None)


def read_outcome(path: Any) -> Any:
    try:
        return outcome(clm.read(path))
    except Exception as error:
        return outcome(error)


@pytest.fixture
def paths(tmp_path: Path) -> list[Any]:
    """Cases of different sizes and every way of failing, in str, bytes and Path spellings."""
    cases = [write_description(tmp_path, f"case-{n}", {
        "cell_zones": [{"id": 1, "name": "core"}],
        "face_zones": [{"id": 10 + i, "name": f"f{i}", "info": {"5": i}, "cells0": [1]} for i in range(n * 40)],
    }) for n in range(1, 40)]
    (tmp_path / "text.h5").write_text("not hdf5")
    layout = write_raw_case(tmp_path / "layout.h5", face={"id": [1.5, 2.5]})
    failing = [tmp_path / "missing.h5", tmp_path / "text.h5", layout, tmp_path, tmp_path / "notes.txt",
               b"nul\0.h5", 7]
    examples = [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES]
    mixed: list[Any] = [*examples, *cases[:20], *failing, *cases[20:], str(examples[0]), os.fsencode(examples[-1])]
    return mixed


@pytest.mark.parametrize("processes", [1, 3, None])
def test_read_many_gives_what_read_gives_in_the_order_given(paths: list[Any], processes: int | None) -> None:
    results = list(clm.read_many(paths, processes=processes))
    assert [path for path, _ in results] == paths
    assert [outcome(result) for _, result in results] == [read_outcome(p) for p in paths]


def test_read_many_takes_paths_as_it_goes_and_stops_when_closed(paths: list[Any]) -> None:
    taken = 0
    readable = paths[:5]

    def endless() -> Any:
        nonlocal taken
        for path in itertools.cycle(readable):
            taken += 1
            yield path

    results = clm.read_many(endless(), processes=2)
    first = [outcome(model) for _, model in itertools.islice(results, 12)]
    results.close()
    assert first == [read_outcome(p) for p in itertools.islice(itertools.cycle(readable), 12)]
    assert taken < 1000


@pytest.mark.parametrize("processes, error, message", [
    (0, ValueError, "processes must be at least 1, not 0"),
    ("2", TypeError, "processes must be an int or None, not str"),
    (True, TypeError, "processes must be an int or None, not bool"),
])
def test_read_many_refuses_a_wrong_number_of_processes(processes: Any, error: type, message: str) -> None:
    with pytest.raises(error, match=f"^{message}$"):
        clm.read_many([], processes=processes)


def test_a_plugin_that_does_not_load_is_every_files_outcome(paths: list[Any], tmp_path: Path) -> None:
    plugin = tmp_path / "missing-plugin.so"
    results = list(clm.read_many(paths[:3], plugin=plugin, processes=2))
    assert [(type(r), r.plugin) for _, r in results] == [(clm.PluginError, str(plugin))] * 3


def test_a_pickled_model_answers_as_the_model_read(paths: list[Any]) -> None:
    for path in paths[:3] + [EXAMPLES_DIR / "mixing-elbow.h5"]:
        model = clm.read(path)
        copy = pickle.loads(pickle.dumps(model))
        again = pickle.loads(pickle.dumps(copy))
        for other in (copy, again):
            assert (other.file, other.to_dict(), repr(other)) == (model.file, model.to_dict(), repr(model))
            assert [column.tolist() if hasattr(column, "tolist") else column for column in other.table()] == \
                [column.tolist() if hasattr(column, "tolist") else column for column in model.table()]
        # Each call gives columns of its own, as the native model does.
        copy.table().ids[:] = -5
        assert copy.table().ids.tolist() == model.table().ids.tolist()


def test_a_pickled_model_carries_names_that_are_not_utf8(tmp_path: Path) -> None:
    path = write_raw_case(tmp_path / "odd.h5", face={"id": [3], "name": [b"caf\xe9"]})
    model = pickle.loads(pickle.dumps(clm.read(path)))
    assert os.fsencode(model.zone(3).name) == b"caf\xe9"


@pytest.mark.parametrize("error", [
    clm.CaseFormatError("a.h5: /zones/face/id: wrong", "a.h5", "/zones/face/id"),
    clm.CaseFormatError("a.h5: not HDF5", "a.h5"),
    clm.PluginError("p.so: no such file", "p.so"),
    clm.CaseDescriptionError("2 problems", [("/face_zones/0/id", "missing"), ("", "empty")]),
], ids=["format-with-dataset", "format-whole-file", "plugin", "description"])
def test_the_packages_exceptions_pickle_with_what_they_carry(error: Exception) -> None:
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), str(copy), vars(copy)) == (type(error), str(error), vars(error))
