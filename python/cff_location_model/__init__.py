"""The location model of CFF case files, read by the CFF plug-in.

    import cff_location_model as clm
    m = clm.read("mixing-elbow.h5")
    [z.name for z in m.zones if z.kind == "face" and z.type == "wall"]

read() loads the plug-in through the plug-in manager exactly as a host
application does and builds the model into a collecting sink. Paths may be
str, bytes or os.PathLike. Names and types that are not valid UTF-8 come out
as str with surrogate escapes: ``os.fsencode(zone.name)`` gives the stored
bytes back.

describe() gives a file's case description, which write_case() turns into a
case file again; ``python3 -m cff_location_model FILE...`` prints the summary
lines of ``cff-model --summary``.
"""

from __future__ import annotations

import atexit
import json
import os
import warnings
from typing import Any, Union

from . import _native
from ._errors import CaseDescriptionError, CaseFormatError, PluginError
from ._model import Link, Model, Pair, Zone, ZoneTable
from ._plugin import default_plugin_path

__all__ = [
    "CaseDescriptionError",
    "CaseFormatError",
    "Link",
    "Model",
    "Pair",
    "PluginError",
    "Zone",
    "ZoneTable",
    "default_plugin_path",
    "describe",
    "read",
    "read_settings",
    "write_case",
]

PathArg = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def _path_bytes(path: PathArg) -> bytes:
    """path as the bytes the C++ side takes; like open(), refuses a NUL inside."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError(f"embedded null byte in path {os.fsdecode(encoded)!r}")
    return encoded


def _plugin_bytes(plugin: PathArg | None) -> bytes:
    return _path_bytes(default_plugin_path() if plugin is None else plugin)


def read(path: PathArg, *, plugin: PathArg | None = None) -> Model:
    """Builds the location model of the case file at path.

    The plug-in (by default the one installed with this package) is loaded
    once per process and path and kept; the file is read with the GIL
    released, so threads reading different files run side by side.

    Raises FileNotFoundError, IsADirectoryError or PermissionError (with
    errno and filename) when the file cannot be read, ValueError when its name
    does not end in ".h5", CaseFormatError when it is not a valid case file and
    PluginError when the plug-in cannot be loaded.
    """
    file = _path_bytes(path)
    return Model(os.fsdecode(file), _native.read(file, _plugin_bytes(plugin)))


def read_settings(path: PathArg, *, plugin: PathArg | None = None) -> bytes | None:
    """The file's "Location Model" settings block byte for byte, or None if it has none.

    Raises as read() does.
    """
    return _native.read_settings(_path_bytes(path), _plugin_bytes(plugin))


def describe(path: PathArg) -> dict[str, Any]:
    """The case description of the case file at path, as a dict.

    It is what ``cff-model --description`` prints and what write_case() and
    cff-write-case take: every zone with its non-zero info and size values and
    its side lists, and every settings block byte for byte. Text that is not
    valid UTF-8 is given as ``{"base64": "..."}``, as the description format
    allows, so ``write_case(describe(a), b)`` writes a file whose model and
    settings equal a's. The file is read through the CFF library, without
    the plug-in.

    Raises FileNotFoundError, IsADirectoryError or PermissionError as read()
    does, and CaseFormatError when the file is not a valid case file.
    """
    return _native.describe(_path_bytes(path))


def write_case(description: dict[str, Any] | str, path: PathArg, *, force: bool = False) -> None:
    """Writes a case file from a case description, as cff-write-case does.

    description is the case description as a dict or as JSON text (see
    docs/case-description.md). An existing file is replaced only with force
    (FileExistsError otherwise). A description with errors raises
    CaseDescriptionError listing all of them, and nothing is written; its
    warnings (a side list naming a cell zone the description does not hold)
    are issued as UserWarning.
    """
    text = description if isinstance(description, str) else json.dumps(description)
    for where, message in _native.write_case(text, _path_bytes(path), force):
        warnings.warn(f"{where}: {message}" if where else message, stacklevel=2)


# A host calls each plug-in's ExitFunc before it ends; so does the package.
atexit.register(_native.shutdown)
