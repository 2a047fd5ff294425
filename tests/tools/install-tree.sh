#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and runs the installed
# cff-model from elsewhere: it must find the plug-in and the libraries through
# paths relative to itself, with nothing from the build tree.
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

examples="$prefix/share/cff-location-model/examples"
cd /
# An empty library path and a moved build tree must not matter.
out=$(env -u LD_LIBRARY_PATH "$prefix/bin/cff-model" --json "$examples/mixing-elbow.h5")
echo "$out" | grep -q '"max_zone_size": 18240' || { echo "FAIL: unexpected output: $out" >&2; exit 1; }

if readelf -d "$prefix/bin/cff-model" | grep -q "$build"; then
  echo "FAIL: the installed cff-model still points into the build tree" >&2
  exit 1
fi
"$prefix/bin/cff-write-case" "$examples/exclusion.json" "$prefix/again.h5"
"$prefix/bin/cff-model" "$prefix/again.h5" >/dev/null
