"""The location model of CFF case files, read by the CFF plug-in.

    import cff_location_model as clm
    m = clm.read("mixing-elbow.h5")
    [z.name for z in m.zones if z.kind == "face" and z.type == "wall"]

read() loads the plug-in through the plug-in manager exactly as a host
application does and builds the model into a collecting sink. Paths may be
str, bytes or os.PathLike. Names and types that are not valid UTF-8 come out
as str with surrogate escapes: ``os.fsencode(zone.name)`` gives the stored
bytes back.

read_many() reads many files in worker processes; summary() gives the
figures of ``cff-model --summary``. describe() gives a file's case
description, which write_case() turns into a case file again;
``python3 -m cff_location_model FILE...`` prints the summary lines of
``cff-model --summary`` (``--json``: its JSON document).
"""

from __future__ import annotations

import atexit
import json
import os
import warnings
from typing import Any

from . import _native
from ._errors import CaseDescriptionError, CaseFormatError, PluginError
from ._model import Link, Model, ModelFrames, Pair, Zone, ZoneTable
from ._many import read_many
from ._paths import PathArg
from ._paths import path_bytes as _path_bytes
from ._paths import plugin_bytes as _plugin_bytes
from ._plugin import default_plugin_path
from ._version import __version__

__all__ = [
    "CaseDescriptionError",
    "CaseFormatError",
    "Link",
    "Model",
    "ModelFrames",
    "Pair",
    "PluginError",
    "Zone",
    "ZoneTable",
    "default_plugin_path",
    "describe",
    "read",
    "read_many",
    "read_settings",
    "summary",
    "write_case",
]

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


def summary(path: PathArg, *, plugin: PathArg | None = None) -> dict[str, int | None]:
    """The figures that ``cff-model --summary`` gives for the case file at path.

    A dict with the names of its JSON summary: ``face_zones``, ``cell_zones``,
    ``other_zones``, ``links``, ``pairs``, ``periodic_pairs``,
    ``marked_zones`` and ``largest_zone_size`` (None when no zone was
    counted). Cheaper than read() when the counts are all that is needed:
    no Python object is made per zone. Raises as read() does.
    """
    return _native.summary(_path_bytes(path), _plugin_bytes(plugin))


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
