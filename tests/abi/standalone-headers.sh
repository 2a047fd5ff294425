#!/usr/bin/env bash
# Compiles every contract header on its own with nothing but the folder that
# holds it on the include path: the plug-in records as C11 and as C++17, the
# C++ interfaces as C++17. A header that needs anything else of the project,
# or C++ in a record a C host includes, fails here.
set -euo pipefail
cc=$1 cxx=$2 include=$3

c_headers=(CreateRequest.h PluginCallbacks.h PluginServices.h RegisterParams.h)
cxx_headers=(IModelBuilder.h IModelSink.h Scanner.h)
status=0
check() {  # language compiler standard header
    if ! printf '#include "cff-location-model/%s"\n' "$4" |
        "$2" -x "$1" -std="$3" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -I"$include" -; then
        echo "FAIL: $4 does not compile alone as $1 ($3)" >&2
        status=1
    fi
}
for h in "${c_headers[@]}"; do
    check c "$cc" c11 "$h"
    check c++ "$cxx" c++17 "$h"
done
for h in "${cxx_headers[@]}"; do
    check c++ "$cxx" c++17 "$h"
done
# Every header of the folder is in one of the lists, so a new one is checked too.
for h in "$include"/cff-location-model/*.h; do
    name=$(basename "$h")
    if [[ " ${c_headers[*]} ${cxx_headers[*]} " != *" $name "* ]]; then
        echo "FAIL: $name is in neither list of this check" >&2
        status=1
    fi
done
exit $status
