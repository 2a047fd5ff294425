#!/usr/bin/env bash
# Checks a built plug-in module file: it defines exactly the two global
# symbols a host looks up by name, and it needs the two CFF libraries and the
# host library but no HDF5 library (the CFF libraries keep HDF5 to themselves).
set -euo pipefail

module=${1:?usage: check-module.sh MODULE}
[[ -f $module ]] || { echo "no such module: $module" >&2; exit 1; }
status=0

# Defined (section index not UND) symbols with global or weak binding.
exported=$(readelf --dyn-syms -W "$module" |
  awk '$1 ~ /^[0-9]+:$/ && ($5 == "GLOBAL" || $5 == "WEAK") && $7 != "UND" { sub(/@.*/, "", $8); print $8 }' |
  sort)
expected=$'ExitFunc\nPF_initPlugin'
if [[ $exported != "$expected" ]]; then
  echo "exported symbols differ; expected:" >&2
  echo "$expected" >&2
  echo "found:" >&2
  echo "$exported" >&2
  status=1
fi

needed=$(readelf -d -W "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in libzelvorfluidscffinterface.so libzelvorfluidsfactory.so libLocationModel.so; do
  if ! grep -qxF "$library" <<<"$needed"; then
    echo "NEEDED lacks $library; found: $(tr '\n' ' ' <<<"$needed")" >&2
    status=1
  fi
done
if grep -q 'hdf5' <<<"$needed"; then
  echo "NEEDED names an HDF5 library: $(grep hdf5 <<<"$needed" | tr '\n' ' ')" >&2
  status=1
fi

exit $status
