#!/usr/bin/env bash
# The host library exports its own classes (gtm::host) and nothing else of
# ours: every other name stays hidden, so hosts cannot come to depend on it and
# it cannot clash with a host's own symbols. Template instantiations of the
# standard library are weak and may show (a function template's name comes
# after its return type).
set -euo pipefail
library=$1
symbols=$(nm -D --defined-only "$library" | c++filt | cut -d' ' -f3-)
grep -q '^gtm::host::PluginManager::PluginManager(' <<<"$symbols" || {
    echo "FAIL: $library does not export the plug-in manager" >&2; exit 1; }
others=$(grep -vE '^((typeinfo|typeinfo name|vtable) for |[^ (]+ )?(gtm::host::|std::)' <<<"$symbols" || true)
[ -z "$others" ] || { echo "FAIL: $library exports more than gtm::host:" >&2; echo "$others" >&2; exit 1; }
