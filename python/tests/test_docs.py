"""docs/python.md is run as written: each Python block in turn, in one
namespace, in a folder that holds the example case files; each shell example
of the module's command line, with the output it shows (those of README.md
too)."""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import EXAMPLE_NAMES, EXAMPLES_DIR

DOC = Path(os.environ["CFF_DOCS_DIR"]) / "python.md"
README = Path(os.environ["CFF_DOCS_DIR"]).parent / "README.md"


def python_blocks(text: str) -> list[str]:
    return re.findall(r"^```python\n(.*?)^```", text, flags=re.S | re.M)


def shell_examples(text: str) -> list[tuple[str, str]]:
    """(commands, expected output) of each ```sh python-module block and the
    ```text expected-output block after it."""
    return re.findall(r"^```sh python-module\n(.*?)^```\n.*?^```text expected-output\n(.*?)^```", text,
                      flags=re.S | re.M)


def copy_examples(directory: Path) -> None:
    for name in EXAMPLE_NAMES:
        shutil.copy(EXAMPLES_DIR / f"{name}.h5", directory)


def test_the_page_opens_with_the_three_line_example() -> None:
    blocks = python_blocks(DOC.read_text())
    assert blocks and 'm = clm.read("mixing-elbow.h5")' in blocks[0]


def test_every_python_block_runs(tmp_path: Path, monkeypatch: pytest.MonkeyPatch,
                                 capsys: pytest.CaptureFixture[str]) -> None:
    copy_examples(tmp_path)
    monkeypatch.chdir(tmp_path)
    namespace: dict = {}
    for number, block in enumerate(python_blocks(DOC.read_text()), 1):
        try:
            exec(compile(block, f"{DOC.name} block {number}", "exec"), namespace)
        except Exception as error:
            raise AssertionError(f"block {number} of {DOC} failed:\n{block}") from error


@pytest.mark.parametrize("page", [DOC, README], ids=lambda page: page.name)
def test_every_shell_example_prints_what_the_page_shows(tmp_path: Path, page: Path) -> None:
    examples = shell_examples(page.read_text())
    assert examples
    copy_examples(tmp_path)
    # python3 in the examples is the interpreter the tests run with; a script,
    # not a link, so that a virtual environment's interpreter stays in it.
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "python3").write_text(f'#!/bin/sh\nexec "{sys.executable}" "$@"\n')
    (bin_dir / "python3").chmod(0o755)
    env = dict(os.environ, PATH=f"{bin_dir}{os.pathsep}{os.environ['PATH']}")
    for commands, expected in examples:
        done = subprocess.run(["bash", "-euo", "pipefail", "-c", commands], cwd=tmp_path, env=env,
                              capture_output=True, text=True, check=False)
        assert (done.returncode, done.stderr, done.stdout) == (0, "", expected), commands
