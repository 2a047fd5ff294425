"""Bytes as stored: names that are not UTF-8, and settings text."""

from __future__ import annotations

import base64
import os
from pathlib import Path

import numpy

import cff_location_model as clm
from conftest import cff_model_json, write_description, write_raw_case

STORED_NAMES = [b"caf\xe9", "d\u00fcse".encode(), b"\xff\xfe", b"plain"]


def test_names_that_are_not_utf8_round_trip_through_fsencode(tmp_path: Path) -> None:
    path = write_raw_case(tmp_path / "bytes.h5",
                          face={"id": numpy.arange(1, 5, dtype=numpy.int32),
                                "name": numpy.array(STORED_NAMES, dtype="S8"),
                                "type": numpy.array([b"w\x80ll"] * 4, dtype="S8")})
    model = clm.read(path)
    assert [os.fsencode(z.name) for z in model.zones] == STORED_NAMES
    assert {os.fsencode(z.type) for z in model.zones} == {b"w\x80ll"}
    assert model.zones[0].name == "caf\udce9"
    assert model.table().names == [z.name for z in model.zones]
    # The JSON report cannot carry such bytes and shows U+FFFD instead.
    (reported,) = cff_model_json(path)["files"]
    assert [z["name"] for z in reported["zones"]] == [n.decode("utf-8", "replace") for n in STORED_NAMES]


def test_settings_come_back_byte_for_byte(tmp_path: Path) -> None:
    text = b"(location-model\x00 \xff\xfe (version 2))\n"
    path = write_raw_case(tmp_path / "settings.h5", face={"id": numpy.array([1], dtype=numpy.int32)},
                          settings={"Location Model": text})
    assert clm.read_settings(path) == text


def test_a_file_without_location_model_settings_has_none(tmp_path: Path) -> None:
    path = write_description(tmp_path, "plain", {"face_zones": [{"id": 1}], "settings": {"Other": "x"}})
    assert clm.read_settings(path) is None


def test_a_file_name_that_is_not_utf8_is_read(tmp_path: Path) -> None:
    path = os.fsencode(tmp_path) + b"/caf\xe9.h5"
    clm.write_case({"face_zones": [{"id": 1, "name": "a"}]}, path)
    model = clm.read(path)
    assert model.file == os.fsdecode(path) and os.fsencode(model.file) == path
    assert [z.name for z in model.zones] == ["a"]


def test_describe_gives_bytes_that_are_not_utf8_as_base64_and_writes_them_back(tmp_path: Path) -> None:
    settings = {"Location Model": b"(m \xff\x00)\n", "Other": "caf\u00e9".encode()}
    path = write_raw_case(tmp_path / "bytes.h5",
                          face={"id": numpy.arange(1, 5, dtype=numpy.int32),
                                "name": numpy.array(STORED_NAMES, dtype="S8")},
                          settings=settings)
    description = clm.describe(path)
    def b64(data: bytes) -> dict[str, str]:
        return {"base64": base64.b64encode(data).decode()}

    assert [z.get("name") for z in description["face_zones"]] == [b64(b"caf\xe9"), "d\u00fcse", b64(b"\xff\xfe"),
                                                                   "plain"]
    assert description["settings"] == {"Location Model": b64(settings["Location Model"]), "Other": "caf\u00e9"}
    copy = tmp_path / "copy.h5"
    clm.write_case(description, copy)
    assert [os.fsencode(z.name) for z in clm.read(copy).zones] == STORED_NAMES
    assert clm.read_settings(copy) == settings["Location Model"]
