#!/usr/bin/env bash
# The same host built with pkg-config alone: ./build-with-pkg-config.sh OUTPUT
# (PKG_CONFIG_PATH must name <prefix>/<libdir>/pkgconfig of the install).
set -euo pipefail
out=${1:-cff-example-host}
here=$(dirname "$0")
libdir=$(pkg-config --variable=libdir cff-location-model)
g++ -std=c++17 -O2 -o "$out" "$here/main.cpp" \
    -DCFF_PLUGIN="\"$(pkg-config --variable=plugin cff-location-model)\"" \
    -DCFF_EXAMPLE_CASE="\"$(pkg-config --variable=exampledir cff-location-model)/mixing-elbow.h5\"" \
    $(pkg-config --cflags --libs cff-location-model) -Wl,-rpath,"$libdir"
