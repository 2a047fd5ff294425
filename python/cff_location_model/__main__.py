"""python3 -m cff_location_model [--json] FILE...: what ``cff-model --summary [--json]`` prints.

One line per case file, or with --json the JSON document of ``cff-model
--summary --json``, written as the files are read. Lines go to standard
output; what went wrong goes to standard error, one line each. The exit
status is 0 when every file was read (a file that is no case file at all is
skipped with a warning), 1 when one failed or the output could not be
written, 2 for a command line that is refused.
"""

from __future__ import annotations

import argparse
import os
import sys

from . import _native
from ._paths import path_bytes, plugin_bytes

PROGRAM = "cff_location_model"


def _arguments(argv: list[str] | None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}",
        description="Prints one summary line per case file: zones by kind, links, pairs, marked zones and the "
                    "largest zone size, or why the file could not be read.")
    parser.add_argument("files", nargs="+", metavar="FILE", help="case files (*.h5)")
    parser.add_argument("--json", action="store_true",
                        help="one JSON document with an object per file, as cff-model --summary --json prints it")
    parser.add_argument("--plugin", metavar="PATH", help="the plug-in to read with instead of the package's own")
    return parser.parse_args(argv)


def main(argv: list[str] | None = None) -> int:
    """Prints the summaries of the files named in argv (default: the command line); returns the exit status."""
    arguments = _arguments(argv)
    plugin = plugin_bytes(arguments.plugin)
    status = 0
    plugin_failure_told = False
    out = sys.stdout.buffer
    document = _native.SummaryJson() if arguments.json else None
    try:
        for file in arguments.files:
            name = path_bytes(file)
            entry = _native.summarize(name, plugin)
            # A plug-in that cannot be loaded is one message, not one per file.
            if entry.message and not (entry.plugin_failure and plugin_failure_told):
                sys.stderr.write(f"{PROGRAM}: {entry.message.decode('utf-8', 'backslashreplace')}\n")
                sys.stderr.flush()
            plugin_failure_told = plugin_failure_told or entry.plugin_failure
            if document is None:
                out.write(entry.line + b"\n")
            else:
                document.add(name, entry)
                out.write(document.take())
            # What is reported stays reported should HDF5 crash on the next file.
            out.flush()
            status = 1 if entry.fails else status
        if document is not None:
            document.finish()
            out.write(document.take())
        out.flush()
    except OSError:
        sys.stderr.write(f"{PROGRAM}: cannot write the output\n")
        # Whatever is still buffered cannot go out either; Python would
        # complain about it again at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), out.fileno())
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
