#!/usr/bin/env bash
# The built executables: exit statuses, and data on stdout only. Runs from a
# scratch directory so that nothing depends on the current directory.
set -uo pipefail
model=$1 write=$2 examples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$model" "$examples/mixing-elbow.h5" >out.txt 2>err.txt || fail "cff-model on the example exited $?"
[ -s err.txt ] && fail "stderr not empty: $(cat err.txt)"
grep -q '^largest zone size: 18240$' out.txt || fail "unexpected report: $(cat out.txt)"

"$model" --settings "$examples/mixing-elbow.h5" >settings.txt 2>err.txt || fail "--settings exited $?"
head -n1 settings.txt | grep -qx '(location-model' || fail "unexpected settings: $(cat settings.txt)"

"$model" "$examples/exclusion.h5" missing.h5 >out.txt 2>err.txt
[ $? -eq 1 ] || fail "a missing file must give exit status 1"
grep -q '^case file .*exclusion.h5$' out.txt || fail "the good file was not reported"
[ "$(cat err.txt)" = "cff-model: missing.h5: cannot open it: No such file or directory" ] || fail "unexpected stderr: $(cat err.txt)"

# A list on standard input, read by worker processes: the same lines and
# status as one process gives.
printf '%s\n' "$examples/exclusion.h5" missing.h5 "$examples/mixing-elbow.h5" >list.txt
"$model" --summary --files-from - <list.txt >one.txt 2>one-err.txt
[ $? -eq 1 ] || fail "a listed missing file must give exit status 1"
"$model" --summary --jobs 2 --files-from - <list.txt >jobs.txt 2>jobs-err.txt
[ $? -eq 1 ] || fail "a listed missing file must give exit status 1 with --jobs"
[ "$(wc -l <jobs.txt)" -eq 3 ] || fail "unexpected --jobs summary: $(cat jobs.txt)"
cmp -s one.txt jobs.txt || fail "--jobs 2 printed other lines: $(cat jobs.txt)"
cmp -s one-err.txt jobs-err.txt || fail "--jobs 2 said other things: $(cat jobs-err.txt)"
"$model" --files-from missing-list.txt >out.txt 2>err.txt
[ $? -eq 2 ] || fail "a list that cannot be read must give exit status 2"

"$model" >out.txt 2>err.txt
[ $? -eq 2 ] || fail "no arguments must give exit status 2"
[ -s out.txt ] && fail "a usage error printed on stdout"

"$model" --help >out.txt 2>err.txt || fail "--help exited $?"
"$model" --version >out.txt 2>err.txt || fail "--version exited $?"

echo '{"cell_zones": [{"id": 1}]}' >d.json
"$write" d.json c.h5 2>err.txt || fail "cff-write-case exited $?: $(cat err.txt)"
"$write" d.json c.h5 2>err.txt
[ $? -eq 1 ] || fail "replacing without --force must give exit status 1"
"$write" --force d.json c.h5 || fail "--force exited $?"
"$write" --bogus d.json c.h5 2>err.txt
[ $? -eq 2 ] || fail "an unknown option must give exit status 2"
exit 0
