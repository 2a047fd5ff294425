"""Model.to_pandas gives the zones, links and pairs as DataFrames holding
what the model's rows hold; without pandas it says what is missing."""

from __future__ import annotations

import pickle
import sys
from pathlib import Path

import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, write_description

pandas = pytest.importorskip("pandas")


def cases(directory: Path) -> list[Path]:
    empty = write_description(directory, "empty", {})
    return [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES] + [empty]


def test_the_frames_hold_the_rows_of_the_model(tmp_path: Path) -> None:
    for path in cases(tmp_path):
        model = clm.read(path)
        frames = model.to_pandas()
        for frame, rows, row_type in ((frames.zones, model.zones, clm.Zone), (frames.links, model.links, clm.Link),
                                      (frames.pairs, model.pairs, clm.Pair)):
            assert list(frame.columns) == list(row_type._fields), path
            assert [row_type(*row) for row in frame.itertuples(index=False)] == list(rows), path


def test_frames_of_a_pickled_model_equal_those_of_the_model_read() -> None:
    model = clm.read(EXAMPLES_DIR / "mixing-elbow.h5")
    for mine, theirs in zip(model.to_pandas(), pickle.loads(pickle.dumps(model)).to_pandas()):
        pandas.testing.assert_frame_equal(mine, theirs)


def test_without_pandas_the_error_says_what_to_install(monkeypatch: pytest.MonkeyPatch) -> None:
    model = clm.read(EXAMPLES_DIR / "mixing-elbow.h5")
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match=r"^Model.to_pandas\(\) needs pandas, which is not installed "
                                          r"\(Debian: apt-get install python3-pandas; pip: pip install pandas\)$"):
        model.to_pandas()
