#!/usr/bin/env bash
# Builds the project for lib/x86_64-linux-gnu, installs it staged under
# DESTDIR and moves the tree (tests/tools/install-tree.sh checks the installed
# tools there), then builds the example host against the moved tree twice, with
# find_package and with pkg-config alone, and runs both.
set -euo pipefail
cmake=$1 source=$2 cc=$3 cxx=$4
libdir=lib/x86_64-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCFF_BUILD_TESTS=OFF \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_INSTALL_LIBDIR=$libdir >/dev/null
"$cmake" --build "$work/build" -j 6 >/dev/null
# The build tree keeps the installed layout, so its cff-model finds the plug-in too.
"$work/build/bin/cff-model" "$work/build/examples/mixing-elbow.h5" >/dev/null
tree="$work/moved"
bash "$source/tests/tools/install-tree.sh" "$cmake" "$work/build" $libdir "$tree"
# From here on nothing of the build may be used.
rm -rf "$work/build"

for header in cff-location-model/PluginServices.h cff-location-model/host/PluginManager.h \
              cff-location-model/host/HostExport.h; do
    [ -f "$tree/include/$header" ] || fail "$header is not installed"
done
readelf -d "$tree/$libdir/libcff-location-model-host.so" | grep -q 'SONAME.*libcff-location-model-host\.so\.0\]' ||
    fail "the host library has no versioned SONAME"

"$cmake" -S "$source/examples/host" -B "$work/host" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$tree" >/dev/null
"$cmake" --build "$work/host" >/dev/null
with_cmake=$(cd / && env -u LD_LIBRARY_PATH "$work/host/cff-example-host")

PKG_CONFIG_PATH="$tree/$libdir/pkgconfig" bash "$source/examples/host/build-with-pkg-config.sh" "$work/pc-host"
with_pkg_config=$(cd / && env -u LD_LIBRARY_PATH "$work/pc-host")

# The counts the host printed, against what the installed cff-model reports
# for the same file: one entry of its JSON per sink call.
expected=$(cd / && env -u LD_LIBRARY_PATH "$tree/bin/cff-model" --json "$tree/share/cff-location-model/examples/mixing-elbow.h5" |
    python3 -c '
import collections, json, sys
model = json.load(sys.stdin)["files"][0]
calls = collections.Counter(beginModel=1, setMaxZoneSize=1 if "max_zone_size" in model else 0,
                            addMarkedZone=len(model["marked_zones"]), addZonePair=len(model["pairs"]),
                            addFaceCellLink=len(model["links"]))
for zone in model["zones"]:
    calls["addZone (face zone)" if zone["kind"] == 1 else "addZone (cell zone)"] += 1
for call in sorted(call for call in calls if calls[call]):
    print(f"  {call}: {calls[call]}")')
echo "$with_cmake"
[ "$(tail -n +2 <<<"$with_cmake")" = "$expected" ] || fail "the find_package host counted otherwise than cff-model reports: $expected"
grep -q ': built, status 0$' <<<"$with_cmake" || fail "the find_package host built no model"
# The same counts; the file's name is spelt through the .pc file's folder.
[ "$(tail -n +2 <<<"$with_pkg_config")" = "$expected" ] || fail "the pkg-config host printed otherwise: $with_pkg_config"
grep -q ': built, status 0$' <<<"$with_pkg_config" || fail "the pkg-config host built no model"
