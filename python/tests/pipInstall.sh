#!/usr/bin/env bash
# Installs the source tree with pip into a fresh virtual environment, as a
# user does (no network, Debian's setuptools, wheel and numpy), and runs the
# module's test suite against the installed package. The sources are copied
# first, so that pip's build stays out of the tree under test.
#   pipInstall.sh PYTHON SOURCE_DIR TESTS_DIR
# The tests' environment (cff-model, the examples, the fake plug-in) comes
# from the caller; PYTHONPATH is dropped so the package comes from the venv.
set -euo pipefail
python=$1 source=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/src"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar cf - --null -T - --ignore-failed-read) |
    tar xf - -C "$work/src"
else
  tar cf - -C "$source" --exclude=./build . | tar xf - -C "$work/src"
fi

"$python" -m venv --system-site-packages "$work/venv"
if ! "$work/venv/bin/pip" install --no-build-isolation --no-index --no-deps "$work/src" >"$work/pip.log" 2>&1; then
  cat "$work/pip.log" >&2
  exit 1
fi

unset PYTHONPATH
cd "$work"
"$work/venv/bin/python" - "$work/venv" <<'CHECK'
import os, sys
import cff_location_model as clm
venv = os.path.realpath(sys.argv[1]) + os.sep
for path in (clm.__file__, clm._native.__file__, clm.default_plugin_path()):
    assert os.path.realpath(path).startswith(venv), path
CHECK
exec "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$tests"
