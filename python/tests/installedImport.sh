#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and imports the package
# from there with nothing but PYTHONPATH: it must find its libraries and the
# installed plug-in relative to itself.
set -euo pipefail
cmake=$1 build=$2 python=$3 site=$4 check=$5
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cd /
# A sanitizer build also passes on the sanitizer runtime the extension needs.
sanitizer=()
[ -n "${LD_PRELOAD:-}" ] && sanitizer=("LD_PRELOAD=$LD_PRELOAD" "ASAN_OPTIONS=${ASAN_OPTIONS:-}")
env -i PATH=/usr/bin:/bin PYTHONPATH="$prefix/$site" "${sanitizer[@]}" "$python" "$check" "$prefix" "$build"
