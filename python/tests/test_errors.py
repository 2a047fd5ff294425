"""Every way a read or a write fails comes out as the Python exception a user
expects, with its attributes, never as a crash or a bare RuntimeError."""

from __future__ import annotations

import errno
import os
import shutil
import subprocess
import sys
from pathlib import Path
from typing import Callable

import numpy
import pytest

import cff_location_model as clm
from conftest import EXAMPLES_DIR, cff_model, write_description, write_raw_case

IDS = numpy.array([1, 2], dtype=numpy.int32)


def missing(d: Path) -> Path:
    return d / "missing.h5"


def directory(d: Path) -> Path:
    (d / "folder.h5").mkdir()
    return d / "folder.h5"


def system_cases() -> list[tuple[str, Callable[[Path], Path], type, int]]:
    return [("missing", missing, FileNotFoundError, errno.ENOENT),
            ("directory", directory, IsADirectoryError, errno.EISDIR)]


READERS = [clm.read, clm.read_settings, clm.describe]
READER_NAMES = ["read", "read_settings", "describe"]


@pytest.mark.parametrize("reader", READERS, ids=READER_NAMES)
@pytest.mark.parametrize("name,make,error_type,error_number", system_cases(), ids=[c[0] for c in system_cases()])
def test_files_that_cannot_be_opened_raise_os_errors(tmp_path: Path, reader: Callable, name: str,
                                                     make: Callable[[Path], Path], error_type: type,
                                                     error_number: int) -> None:
    path = make(tmp_path)
    with pytest.raises(error_type) as caught:
        reader(path)
    assert caught.value.errno == error_number
    assert caught.value.filename == str(path)
    assert caught.value.strerror == os.strerror(error_number)


def test_a_file_without_read_permission_raises_permission_error(tmp_path: Path) -> None:
    """Run as an unprivileged user, since root reads any file."""
    path = write_description(tmp_path, "locked", {"face_zones": [{"id": 1}]})
    path.chmod(0)
    tmp_path.chmod(0o755)
    script = ("import errno, cff_location_model as clm\n"
              "try:\n    clm.read(%r)\n"
              "except PermissionError as e:\n    assert e.errno == errno.EACCES and e.filename == %r\n"
              "    print('ok')\n") % (str(path), str(path))
    command = [sys.executable, "-c", script]
    if os.geteuid() == 0:
        setpriv = shutil.which("setpriv")
        if setpriv is None:
            pytest.skip("running as root without setpriv to drop privileges")
        command = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", *command]
    done = subprocess.run(command, capture_output=True, text=True, env=os.environ.copy())
    if "ModuleNotFoundError" in done.stderr or "Permission denied: '" in done.stderr.split("\n")[0]:
        pytest.skip(f"the unprivileged user cannot reach the build tree: {done.stderr.strip()[-200:]}")
    assert done.stdout.strip() == "ok", done.stderr


def broken_cases() -> list[tuple[str, dict, str, str]]:
    """(name, datasets of /zones/face, dataset named, words in the message)."""
    return [
        ("fractional-ids", {"id": numpy.array([1.5, 2.0])}, "/zones/face/id", "float"),
        ("duplicate-ids", {"id": numpy.array([3, 3], dtype=numpy.int32)}, "/zones/face/id", "duplicate"),
        ("short-names", {"id": IDS, "name": numpy.array([b"a"], dtype="S4")}, "/zones/face/name", ""),
        ("decreasing-offsets", {"id": IDS, "cells0_offsets": numpy.array([0, 2, 1], dtype=numpy.uint64),
                                "cells0": numpy.array([1, 2], dtype=numpy.int32)}, "/zones/face/cells0_offsets",
         ""),
    ]


@pytest.mark.parametrize("reader", [clm.read, clm.describe], ids=["read", "describe"])
@pytest.mark.parametrize("name,face,dataset,words", broken_cases(), ids=[c[0] for c in broken_cases()])
def test_a_broken_layout_raises_case_format_error_naming_the_dataset(tmp_path: Path, reader: Callable, name: str,
                                                                     face: dict, dataset: str, words: str) -> None:
    path = write_raw_case(tmp_path / f"{name}.h5", face=face)
    with pytest.raises(clm.CaseFormatError) as caught:
        reader(path)
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.file, error.dataset) == (str(path), dataset)
    assert str(error).startswith(f"{path}: {dataset}: ") and words in str(error).lower()


@pytest.mark.parametrize("reader", READERS, ids=READER_NAMES)
def test_a_file_that_is_not_hdf5_raises_case_format_error_for_the_whole_file(tmp_path: Path,
                                                                             reader: Callable) -> None:
    path = tmp_path / "text.h5"
    path.write_text("not a case file\n")
    with pytest.raises(clm.CaseFormatError, match=r"not an HDF5 file \(HDF5 cannot open it\)") as caught:
        reader(path)
    assert (caught.value.file, caught.value.dataset) == (str(path), None)


@pytest.mark.parametrize("record,words", [("(69 (m (0 t abc 1)))", "not a number"),
                                          ("(69 (m (0 t 99999999999 1)))", "does not fit a signed 32-bit integer")],
                         ids=["not-a-number", "out-of-range"])
def test_a_bad_zone_id_in_the_solver_settings_names_the_block(tmp_path: Path, record: str, words: str) -> None:
    path = write_description(tmp_path, "settings", {"face_zones": [{"id": 1}],
                                                    "settings": {"Tavorin Variables": [record]}})
    with pytest.raises(clm.CaseFormatError, match=words) as caught:
        clm.read(path)
    assert caught.value.dataset == "/settings/Tavorin Variables"


@pytest.mark.parametrize("call", [lambda p: clm.read(p), lambda p: clm.read_settings(p),
                                  lambda p: clm.write_case({}, p), lambda p: clm.read(__file__, plugin=p)],
                         ids=["read", "read_settings", "write_case", "plugin"])
def test_a_path_with_a_nul_inside_is_refused(tmp_path: Path, call: Callable) -> None:
    path = write_description(tmp_path, "real", {})
    with pytest.raises(ValueError, match="embedded null byte"):
        call(str(path) + "\0ignored")


def test_a_name_without_h5_is_refused_before_reading(tmp_path: Path) -> None:
    path = tmp_path / "case.txt"
    path.write_bytes(b"")
    with pytest.raises(ValueError, match=r'names ending in "\.h5"') as caught:
        clm.read(path)
    assert type(caught.value) is ValueError


@pytest.mark.parametrize("plugin,words", [
    ("missing.so", "no such file"),
    ("not-a-library.so", ""),
    (clm._native.__file__, "PF_initPlugin"),
], ids=["missing", "not-a-library", "no-entry-point"])
def test_a_plugin_that_cannot_be_loaded_raises_plugin_error(tmp_path: Path, plugin: str, words: str) -> None:
    plugin_path = tmp_path / plugin
    if plugin == "not-a-library.so":
        plugin_path.write_text("text")
    with pytest.raises(clm.PluginError, match=words) as caught:
        clm.read(EXAMPLES_DIR / "mixing-elbow.h5", plugin=plugin_path)
    assert isinstance(caught.value, RuntimeError)
    assert caught.value.plugin == str(plugin_path)
    assert str(caught.value).startswith(str(plugin_path))


@pytest.mark.parametrize("name,words", [
    ("odd-kind", "reported zone 7 of .*odd-kind.h5 with kind 3, neither a face zone"),
    ("throws", "failed reading .*throws.h5: the builder lost its way"),
    ("throws-int", "failed reading .*throws-int.h5 with an unknown exception"),
], ids=["odd-kind", "throws", "throws-int"])
def test_a_plugin_that_misbehaves_while_reading_raises_plugin_error(tmp_path: Path, name: str, words: str) -> None:
    path = write_description(tmp_path, name, {"face_zones": [{"id": 1}]})
    plugin = os.environ["CFF_MISBEHAVING_PLUGIN"]
    with pytest.raises(clm.PluginError, match=words) as caught:
        clm.read(path, plugin=plugin)
    assert caught.value.plugin == plugin
    # The plug-in stays usable after a failure.
    fine = write_description(tmp_path, "fine", {})
    assert clm.read(fine, plugin=plugin).zones == (clm.Zone(7, "face", "odd", "wall", 0),)


def test_write_case_lists_every_problem_of_a_description(tmp_path: Path) -> None:
    path = tmp_path / "bad.h5"
    with pytest.raises(clm.CaseDescriptionError) as caught:
        clm.write_case({"face_zones": [{"id": "one"}, {"name": 3}], "colour": 1}, path)
    assert sorted(where for where, _ in caught.value.problems) == [
        "/colour", "/face_zones/0/id", "/face_zones/1", "/face_zones/1/name"]
    assert isinstance(caught.value, ValueError) and "/face_zones/0/id: must be an integer" in str(caught.value)
    assert not path.exists()


def test_write_case_text_that_is_not_json(tmp_path: Path) -> None:
    with pytest.raises(clm.CaseDescriptionError, match="line 1"):
        clm.write_case("{", tmp_path / "bad.h5")


def test_write_case_replaces_a_file_only_when_forced(tmp_path: Path) -> None:
    path = write_description(tmp_path, "once", {"face_zones": [{"id": 1, "name": "first"}]})
    with pytest.raises(FileExistsError) as caught:
        clm.write_case({"face_zones": [{"id": 1, "name": "second"}]}, path)
    assert (caught.value.errno, caught.value.filename) == (errno.EEXIST, str(path))
    assert clm.read(path).zone(1).name == "first"
    clm.write_case({"face_zones": [{"id": 1, "name": "second"}]}, path, force=True)
    assert clm.read(path).zone(1).name == "second"


def test_write_case_into_a_missing_folder_raises_os_error(tmp_path: Path) -> None:
    path = tmp_path / "no-such-folder" / "case.h5"
    with pytest.raises(FileNotFoundError) as caught:
        clm.write_case({}, path)
    assert caught.value.filename == str(path) and str(path) in caught.value.strerror
    assert caught.value.errno == errno.ENOENT


def test_write_case_replaces_a_dangling_link_itself_only_when_forced(tmp_path: Path) -> None:
    link = tmp_path / "link.h5"
    link.symlink_to("other/target.h5")
    (tmp_path / "other").mkdir()
    with pytest.raises(FileExistsError):
        clm.write_case({"face_zones": [{"id": 1}]}, link)
    assert link.is_symlink()
    clm.write_case({"face_zones": [{"id": 1}]}, link, force=True)
    assert not link.is_symlink() and clm.read(link).zone(1).id == 1
    assert list((tmp_path / "other").iterdir()) == []


def test_write_case_warns_about_side_lists_naming_unknown_cell_zones(tmp_path: Path) -> None:
    with pytest.warns(UserWarning, match="/face_zones/0/cells0/0: names cell zone 9"):
        clm.write_case({"face_zones": [{"id": 1, "cells0": [9]}]}, tmp_path / "warned.h5")
    assert clm.read(tmp_path / "warned.h5").links == (clm.Link(1, 9, 0),)


def cpp_message(path: Path) -> str:
    """What cff-model says about path on standard error, without its own name."""
    done = cff_model(path)
    assert done.returncode == 1
    (line,) = done.stderr.decode().splitlines()
    assert line.startswith("cff-model: ")
    return line[len("cff-model: "):]


def unopenable_cases() -> list[tuple[str, Callable[[Path], Path]]]:
    def text(d: Path) -> Path:
        (d / "text.h5").write_bytes(b"\x89HDF but no more")
        return d / "text.h5"

    def cut_short(d: Path) -> Path:
        whole = write_description(d, "whole", {"face_zones": [{"id": i} for i in range(1, 50)]}).read_bytes()
        (d / "cut.h5").write_bytes(whole[:len(whole) // 2])
        return d / "cut.h5"

    def bad_settings(d: Path) -> Path:
        return write_description(d, "settings", {"face_zones": [{"id": 1}],
                                                 "settings": {"Tavorin Variables": ["(69 (m (0 t x1 1)))"]}})

    def broken(d: Path) -> Path:
        return write_raw_case(d / "broken.h5", face={"id": numpy.array([3, 3], dtype=numpy.int32)})

    return [("not-hdf5", text), ("cut-short", cut_short), ("bad-settings", bad_settings), ("broken", broken)]


@pytest.mark.parametrize("name,make", unopenable_cases(), ids=[c[0] for c in unopenable_cases()])
def test_a_file_that_does_not_read_is_told_in_cff_models_words(tmp_path: Path, name: str,
                                                                make: Callable[[Path], Path]) -> None:
    path = make(tmp_path)
    with pytest.raises(clm.CaseFormatError) as caught:
        clm.read(path)
    assert str(caught.value) == cpp_message(path)


def test_a_pipe_is_refused_without_blocking(tmp_path: Path) -> None:
    path = tmp_path / "pipe.h5"
    os.mkfifo(path)
    with pytest.raises(clm.CaseFormatError, match="not a regular file") as caught:
        clm.read(path)
    assert caught.value.dataset is None
