#!/usr/bin/env bash
# The --dot output of the bundled examples is something Graphviz renders
# without a complaint. Exits 77 (reported as skipped) when there is no dot.
set -euo pipefail
model=$1 dot=$2 examples=$3
if [ ! -x "$dot" ]; then
  echo "SKIPPED: needs Graphviz's dot, which this machine does not have" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in mixing-elbow exclusion; do
  "$model" --dot "$examples/$name.h5" >"$work/$name.dot"
  "$dot" -Tsvg -o "$work/$name.svg" "$work/$name.dot" 2>"$work/$name.err"
  if [ -s "$work/$name.err" ]; then
    echo "FAIL: dot complained about $name:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  grep -q '<svg' "$work/$name.svg"
done
