#!/usr/bin/env bash
# Checks what a built plug-in module takes from the host library and the CFF
# libraries: its undefined dynamic symbols in the namespaces gtm and zelvor,
# demangled, must be the lines of the expected list. A host's own
# libLocationModel and the maker's CFF libraries define these operations and
# no others, so any further import would fail to load there.
set -euo pipefail

module=${1:?usage: check-imports.sh MODULE EXPECTED-LIST}
list=${2:?usage: check-imports.sh MODULE EXPECTED-LIST}
[[ -f $module ]] || { echo "no such module: $module" >&2; exit 1; }
[[ -f $list ]] || { echo "no such list: $list" >&2; exit 1; }

# Undefined (section index UND) symbols with global binding, version suffix
# dropped; weak references are optional and need no definition.
imported=$(readelf --dyn-syms -W "$module" |
  awk '$1 ~ /^[0-9]+:$/ && $5 == "GLOBAL" && $7 == "UND" { sub(/@.*/, "", $8); print $8 }' |
  c++filt | grep -E '(^|[ (])(gtm|zelvor)::' | LC_ALL=C sort || true)
# Lines of the list are required imports; a line starting with "? " names an
# import that some builds make and others do not.
required=$(grep -v -e '^#' -e '^?' -e '^$' "$list" | LC_ALL=C sort)
allowed=$(grep -v -e '^#' -e '^$' "$list" | sed 's/^? //' | LC_ALL=C sort)

missing=$(LC_ALL=C comm -23 <(echo "$required") <(echo "$imported"))
unexpected=$(LC_ALL=C comm -13 <(echo "$allowed") <(echo "$imported"))
if [[ -n $missing || -n $unexpected ]]; then
  echo "the module's imports from libLocationModel and the CFF libraries differ from $list:" >&2
  [[ -z $missing ]] || sed 's/^/missing: /' <<<"$missing" >&2
  [[ -z $unexpected ]] || sed 's/^/unexpected: /' <<<"$unexpected" >&2
  exit 1
fi
