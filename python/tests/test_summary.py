"""python3 -m cff_location_model prints what cff-model --summary prints: the
same lines (with --json the same document), the same messages under its own
name, the same exit status; summary() gives the same figures."""

from __future__ import annotations

import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

import cff_location_model as clm
from conftest import EXAMPLE_NAMES, EXAMPLES_DIR, cff_model, write_description

FORMS = pytest.mark.parametrize("form", [[], ["--json"]], ids=["lines", "json"])


def module_summary(*arguments: str | Path) -> subprocess.CompletedProcess[bytes]:
    return subprocess.run([sys.executable, "-m", "cff_location_model", *map(str, arguments)],
                          capture_output=True, check=False)


def assert_same_as_cff_model(*arguments: str | Path) -> subprocess.CompletedProcess[bytes]:
    expected = cff_model("--summary", *arguments)
    done = module_summary(*arguments)
    assert done.stdout == expected.stdout
    assert done.returncode == expected.returncode
    assert done.stderr.replace(b"cff_location_model: ", b"cff-model: ") == expected.stderr
    return done


def mixed_files(d: Path) -> list[Path]:
    """The examples, a generated case with a name that is not UTF-8 and a
    control byte, and files that fail or are skipped among them."""
    (d / "text.h5").write_text("not a case file\n")
    (d / "notes.txt").write_text("read me\n")
    odd = write_description(d, "odd", {"face_zones": [{"id": 1, "name": "a"}]})
    odd = odd.rename(os.fsdecode(os.fsencode(d) + b"/caf\xe9\t.h5"))
    files = [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES]
    return files[:1] + [d / "missing.h5", d / "text.h5", odd, d / "notes.txt"] + files[1:]


@FORMS
@pytest.mark.parametrize("pick", [
    lambda files: files,
    lambda files: [f for f in files if f.suffix == ".h5" and f.exists() and f.name != "text.h5"],
    lambda files: [f for f in files if f.name == "notes.txt"],
], ids=["failures-among-cases", "only-cases", "only-skipped"])
def test_the_summary_equals_cff_models(tmp_path: Path, pick, form: list[str]) -> None:
    done = assert_same_as_cff_model(*form, *pick(mixed_files(tmp_path)))
    assert done.stdout


def test_failures_set_the_status_and_skipped_files_do_not(tmp_path: Path) -> None:
    files = mixed_files(tmp_path)
    assert module_summary(*files).returncode == 1
    assert module_summary(*[f for f in files if f.name == "notes.txt"]).returncode == 0


@FORMS
def test_a_plugin_that_does_not_load_is_told_once_and_fails_every_file(tmp_path: Path, form: list[str]) -> None:
    plugin = tmp_path / "missing-plugin.so"
    files = [EXAMPLES_DIR / f"{name}.h5" for name in EXAMPLE_NAMES]
    done = assert_same_as_cff_model(*form, "--plugin", plugin, *files)
    assert done.returncode == 1
    if form:
        kinds = [entry["error"]["kind"] for entry in json.loads(done.stdout)["files"]]
        assert kinds == ["plugin"] * len(files)
    else:
        assert done.stdout.count(b": error (plugin)\n") == len(files)
    assert done.stderr == f"cff_location_model: {plugin}: no such file\n".encode()


def test_summary_gives_the_figures_of_the_json_summary(tmp_path: Path) -> None:
    files = [f for f in mixed_files(tmp_path) if f.suffix == ".h5" and f.exists() and f.name != "text.h5"]
    files.append(write_description(tmp_path, "empty", {}))
    entries = json.loads(cff_model("--summary", "--json", *files).stdout)["files"]
    assert [clm.summary(f) for f in files] == [entry["summary"] for entry in entries]
    assert clm.summary(os.fsencode(files[0])) == entries[0]["summary"]


@pytest.mark.parametrize("name, error", [
    ("missing.h5", FileNotFoundError), ("text.h5", clm.CaseFormatError), ("notes.txt", ValueError),
])
def test_summary_raises_as_read_does(tmp_path: Path, name: str, error: type) -> None:
    mixed_files(tmp_path)
    path = tmp_path / name
    with pytest.raises(error) as raised:
        clm.summary(path)
    with pytest.raises(error) as expected:
        clm.read(path)
    assert str(raised.value) == str(expected.value)


def test_a_command_line_without_files_is_a_usage_error() -> None:
    done = module_summary()
    assert done.returncode == cff_model("--summary").returncode == 2
    assert b"usage:" in done.stderr and not done.stdout
