#!/usr/bin/env bash
# The project as an integrator gets it, following docs/integration.md: the
# page's own blocks (fenced ```sh package) build the project for
# lib/x86_64-linux-gnu and install it under DESTDIR; tests/tools/install-tree.sh
# then stages and moves the tree and checks the installed tools there; with the
# build gone, the page's blocks build the example host against the moved tree
# with pkg-config and with find_package, and both must count what the installed
# cff-model reports.
set -euo pipefail
cmake=$1 source=$2 cc=$3 cxx=$4
libdir=lib/x86_64-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mapfile -d '' blocks < <(python3 - "$source/docs/integration.md" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
for block in re.findall(r"^```sh package\n(.*?)^```$", text, re.MULTILINE | re.DOTALL):
    sys.stdout.write(block + "\0")
PY
)
[ ${#blocks[@]} -eq 3 ] || fail "expected 3 package blocks in docs/integration.md, found ${#blocks[@]}"
export SOURCE=$source BUILD=$work/build STAGE=$work/stage PATH="$(dirname "$cmake"):$PATH" CC=$cc CXX=$cxx
run_block() {  # NUMBER: runs that block of the page in $work/run, prints its output
    mkdir -p "$work/run" && (cd "$work/run" && bash -euo pipefail -c "${blocks[$1]}")
}

run_block 0 >/dev/null
[ -f "$STAGE/usr/$libdir/cff-location-model/LocationModel.cff.plugin.so" ] || fail "the page's install has no plug-in"
# The build tree keeps the installed layout, so its cff-model finds the plug-in too.
"$BUILD/bin/cff-model" "$BUILD/examples/mixing-elbow.h5" >/dev/null
tree="$work/moved"
bash "$source/tests/tools/install-tree.sh" "$cmake" "$BUILD" $libdir "$tree"
# From here on nothing of the build may be used.
rm -rf "$BUILD"
export PREFIX=$tree

for header in cff-location-model/PluginServices.h cff-location-model/host/PluginManager.h \
              cff-location-model/host/HostExport.h; do
    [ -f "$tree/include/$header" ] || fail "$header is not installed"
done
readelf -d "$tree/$libdir/libcff-location-model-host.so" | grep -q 'SONAME.*libcff-location-model-host\.so\.0\]' ||
    fail "the host library has no versioned SONAME"

counts() { grep -E '^  [A-Za-z]' || true; }
# The hosts must find everything through their own run paths.
unset LD_LIBRARY_PATH
with_pkg_config=$(run_block 1)
with_cmake=$(run_block 2)

# The counts the hosts printed, against what the installed cff-model reports
# for the same file: one entry of its JSON per sink call.
expected=$(cd / && env -u LD_LIBRARY_PATH "$tree/bin/cff-model" --json "$tree/share/cff-location-model/examples/mixing-elbow.h5" |
    python3 -c '
import collections, json, sys
model = json.load(sys.stdin)["files"][0]
calls = collections.Counter(beginModel=1, setMaxZoneSize=1 if "max_zone_size" in model else 0,
                            addMarkedZone=len(model["marked_zones"]), addZonePair=len(model["pairs"]),
                            addFaceCellLink=len(model["links"]))
for zone in model["zones"]:
    calls["addZone (face zone)" if zone["kind"] == "face" else "addZone (cell zone)"] += 1
for call in sorted(call for call in calls if calls[call]):
    print(f"  {call}: {calls[call]}")')
echo "$with_cmake"
[ "$(counts <<<"$with_cmake")" = "$expected" ] || fail "the find_package host counted otherwise than cff-model reports: $expected"
grep -q ': built, status 0$' <<<"$with_cmake" || fail "the find_package host built no model"
plugin=$(head -n 1 <<<"$with_pkg_config")
[ "$(realpath "$plugin")" = "$(realpath "$tree/$libdir/cff-location-model/LocationModel.cff.plugin.so")" ] ||
    fail "pkg-config names another plug-in: $plugin"
[ "$(counts <<<"$with_pkg_config")" = "$expected" ] || fail "the pkg-config host printed otherwise: $with_pkg_config"
grep -q ': built, status 0$' <<<"$with_pkg_config" || fail "the pkg-config host built no model"
# The example's own pkg-config script builds the same program.
PKG_CONFIG_PATH="$tree/$libdir/pkgconfig" bash "$source/examples/host/build-with-pkg-config.sh" "$work/pc-host"
[ "$(cd / && "$work/pc-host" | counts)" = "$expected" ] || fail "build-with-pkg-config.sh built another host"
