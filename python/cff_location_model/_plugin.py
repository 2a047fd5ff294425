"""Finds the plug-in that belongs to this copy of the package."""

from __future__ import annotations

import os

from . import _plugin_location


def default_plugin_path() -> str:
    """The plug-in the package reads with when read() is given none.

    Installed, it is found relative to the package's own folder, so a moved
    prefix keeps working; in the build tree it is the plug-in that was built.
    """
    if _plugin_location.RELATIVE_TO_PACKAGE:
        here = os.path.dirname(os.path.abspath(__file__))
        return os.path.normpath(os.path.join(here, _plugin_location.PLUGIN_PATH))
    return _plugin_location.PLUGIN_PATH
