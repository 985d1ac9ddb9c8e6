#!/bin/bash
# Trial: the door's calls under valgrind. The HeldCalls unit tests of the
# Release tree (a call that never returns abandoned, a call asked for while
# another waits on a thread of its own, the outer wait then abandoned, an
# open and a change abandoned that return later, the next call answered
# once the folder answers) run under valgrind's memory check RUNS times.
# Wanted: every run without an abort, a failed test or a valgrind error
# (a leak definitely lost counts as one).
#   held_calls_valgrind.sh DIR [RUNS]
# DIR: a scratch folder (made) for the logs; RUNS: 3. BIN names the build
# folder (build/ of this tree). Prints one line per run, the verdict last;
# exit 0 when it passes.
set -u
dir=$1 runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
passed=0
for run in $(seq 1 "$runs"); do
    log=$dir/held-calls-$run.log
    valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
        "$bin/tests/tests_platform" --gtest_filter='HeldCalls*' >"$log" 2>&1
    code=$?
    echo "run $run: exit $code; $(grep -h 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //');" \
         "$(grep -h -E '^\[  (PASSED|FAILED)  \]' "$log" | head -2 | paste -sd' ')"
    [ "$code" -eq 0 ] && grep -q 'ERROR SUMMARY: 0 errors' "$log" && passed=$((passed + 1))
done
if [ "$passed" -eq "$runs" ]; then
    echo "held calls under valgrind: PASS $passed of $runs runs"
    exit 0
fi
echo "held calls under valgrind: FAIL $passed of $runs runs"
exit 1
