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

# Manual pages and bash completion, where man and bash-completion look.
for tool in cff-model cff-write-case; do
  page="$prefix/share/man/man1/$tool.1"
  [ -s "$page" ] || { echo "FAIL: no manual page $page" >&2; exit 1; }
  grep -q 'Print the version and exit' "$page" || { echo "FAIL: $page does not list the options" >&2; exit 1; }
  [ -s "$prefix/share/bash-completion/completions/$tool" ] || { echo "FAIL: no completion for $tool" >&2; exit 1; }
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
completions="$prefix/share/bash-completion/completions"
[ "$(complete_words "$completions/cff-model" _cff_model cff-model --sum)" = "--summary" ] ||
  { echo "FAIL: cff-model --sum does not complete to --summary" >&2; exit 1; }
[ "$(complete_words "$completions/cff-write-case" _cff_write_case cff-write-case --fo)" = "--force" ] ||
  { echo "FAIL: cff-write-case --fo does not complete to --force" >&2; exit 1; }
