#!/usr/bin/env bash
# Installs a build tree the way a package build does (a prefix staged under
# DESTDIR), moves the staged tree elsewhere and runs the installed tools from
# there: they must find the plug-in and the libraries through paths relative to
# themselves, with nothing from the build tree or the original prefix.
#
#   install-tree.sh CMAKE BUILD LIBDIR [KEEP]
#
# LIBDIR is the build's CMAKE_INSTALL_LIBDIR. With KEEP the moved tree is left
# there for further checks; otherwise it goes with a temporary folder.
set -euo pipefail
cmake=$1 build=$2 libdir=$3 keep=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /opt/cff-location-model >/dev/null
tree=${keep:-$work/moved}
mv "$work/stage/opt/cff-location-model" "$tree"

plugin="$tree/$libdir/cff-location-model/LocationModel.cff.plugin.so"
[ -f "$plugin" ] || fail "no plug-in at $plugin"
readelf -d "$plugin" | grep -q 'R.*PATH.*\[\$ORIGIN/\.\.\]' || fail "the plug-in's run path is not \$ORIGIN/.."
for file in "$tree"/bin/* "$tree/$libdir"/*.so* "$plugin"; do
    if readelf -d "$file" | grep -q -e "$build" -e /opt/cff-location-model; then
        fail "$file still points into the build tree or the original prefix"
    fi
done

examples="$tree/share/cff-location-model/examples"
cd /
# An empty library path and a moved tree must not matter.
out=$(env -u LD_LIBRARY_PATH "$tree/bin/cff-model" --json "$examples/mixing-elbow.h5")
echo "$out" | grep -q '"max_zone_size": 18240' || fail "unexpected output: $out"
env -u LD_LIBRARY_PATH "$tree/bin/cff-write-case" "$examples/exclusion.json" "$work/again.h5"
env -u LD_LIBRARY_PATH "$tree/bin/cff-model" "$work/again.h5" >/dev/null

# Manual pages and bash completion, where man and bash-completion look.
for tool in cff-model cff-write-case; do
    page="$tree/share/man/man1/$tool.1"
    [ -s "$page" ] || fail "no manual page $page"
    grep -q 'Print the version and exit' "$page" || fail "$page does not list the options"
    [ -s "$tree/share/bash-completion/completions/$tool" ] || fail "no completion for $tool"
done
complete_words() {
    # Completes the last of the words given, as bash does at a prompt.
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"; shift
      fn=$1; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}"
    ' complete "$@"
}
completions="$tree/share/bash-completion/completions"
[ "$(complete_words "$completions/cff-model" _cff_model cff-model --sum)" = "--summary" ] ||
    fail "cff-model --sum does not complete to --summary"
[ "$(complete_words "$completions/cff-write-case" _cff_write_case cff-write-case --fo)" = "--force" ] ||
    fail "cff-write-case --fo does not complete to --force"
