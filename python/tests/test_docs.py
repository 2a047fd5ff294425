"""docs/python.md is run as written: each Python block in turn, in one
namespace, in a folder that holds the example case files."""

from __future__ import annotations

import os
import re
import shutil
from pathlib import Path

import pytest

from conftest import EXAMPLE_NAMES, EXAMPLES_DIR

DOC = Path(os.environ["CFF_DOCS_DIR"]) / "python.md"


def python_blocks(text: str) -> list[str]:
    return re.findall(r"^```python\n(.*?)^```", text, flags=re.S | re.M)


def test_the_page_opens_with_the_three_line_example() -> None:
    blocks = python_blocks(DOC.read_text())
    assert blocks and 'm = clm.read("mixing-elbow.h5")' in blocks[0]


def test_every_python_block_runs(tmp_path: Path, monkeypatch: pytest.MonkeyPatch,
                                 capsys: pytest.CaptureFixture[str]) -> None:
    for name in EXAMPLE_NAMES:
        shutil.copy(EXAMPLES_DIR / f"{name}.h5", tmp_path)
    monkeypatch.chdir(tmp_path)
    namespace: dict = {}
    for number, block in enumerate(python_blocks(DOC.read_text()), 1):
        try:
            exec(compile(block, f"{DOC.name} block {number}", "exec"), namespace)
        except Exception as error:
            raise AssertionError(f"block {number} of {DOC} failed:\n{block}") from error
