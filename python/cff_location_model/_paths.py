"""Paths as the native part takes them."""

from __future__ import annotations

import os
from typing import Union

from ._plugin import default_plugin_path

PathArg = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def path_bytes(path: PathArg) -> bytes:
    """path as the bytes the C++ side takes; like open(), refuses a NUL inside."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError(f"embedded null byte in path {os.fsdecode(encoded)!r}")
    return encoded


def plugin_bytes(plugin: PathArg | None) -> bytes:
    """The plug-in to read with: the one given, else the package's own."""
    return path_bytes(default_plugin_path() if plugin is None else plugin)
