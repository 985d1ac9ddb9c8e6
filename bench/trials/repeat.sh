#!/bin/bash
# Runs one trial RUNS times in a row and counts the runs that pass: each
# run's last line (its verdict) is printed as it ends, the count last.
#   repeat.sh RUNS TRIAL [ARGUMENT...]
# TRIAL: a trial script that exits 0 when it passes (its environment, such
# as PORT, BIN or CLICK_AT, passed on). Exit 0 when every run passed.
set -u
runs=$1
shift
passed=0
for run in $(seq 1 "$runs"); do
    "$@" >"${TMPDIR:-/tmp}/repeat.$$" 2>&1
    code=$?
    verdict=$(tail -1 "${TMPDIR:-/tmp}/repeat.$$")
    echo "run $run: $verdict"
    [ "$code" -eq 0 ] && passed=$((passed + 1))
done
rm -f "${TMPDIR:-/tmp}/repeat.$$"
echo "$(basename "$1") ${*:2}: $passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
