#!/bin/bash
# The restore and import roads (archive_roads_trial) on computer 1, stopped at
# a chosen place under gdb, stopped with SIGSTOP there, taken over by
# hold_trial on computer 2 (another host name, unshare --uts) after its Yes,
# then resumed (SIGCONT): every file of the real folder is hashed before the
# resume and 30 s after, and only the hold's files may differ.
#   archive_stop_takeover.sh TAG LOGDIR STAGE...
# STAGEs as gdb_stages.sh takes them; the run stops at the last one.
# Environment: M1, M2 (two mounts of REAL), REAL, BASE (a database copied
# into the folder before the run), ARCHIVE, MASK (archive_roads_trial's
# arguments), CFG1, CFG2 (each computer's settings); ROADS_TRIAL, HOLD_TRIAL
# may name the binaries. Prints "TAG: PASS|FAIL ..." last.
set -u
tag=$1 logdir=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gdb_stages.sh"
roads=${ROADS_TRIAL:-$here/../../build/bench/archive_roads_trial}
out=$logdir/$tag
rm -rf "$out" && mkdir -p "$out"
now() { date +%s.%N; }

snapshot() { # FILE
    (cd "$REAL" && find . -type f -printf '%p %s\n' | sort && echo "--" &&
     find . -type f -print0 | sort -z | xargs -0 -r sha256sum) >"$1"
}

# A hold left by an earlier round goes first; then the folder starts anew.
for _ in $(seq 1 600); do [ -e "$REAL/HOLD" ] || break; sleep 0.2; done
rm -rf "${M1:?}"/* && cp -a "$BASE"/. "$M1"/

gdb_stop_at "$out" "$@" >"$out/gdb.cmd"

start=$(now)
RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$CFG1 gdb -q -batch -x "$out/gdb.cmd" \
    --args "$roads" restore "$ARCHIVE" "$MASK" >"$out/roads.out" 2>"$out/roads.err" &
gdbpid=$!
pid=$(stopped_pid "$out" "$gdbpid")
if [ -z "$pid" ]; then
    touch "$out/continued"
    echo "$tag: FAIL never stopped (see $out/roads.out)"
    exit 1
fi
stopped=$(now)
{
    echo "pid=$pid start=$start stopped=$stopped stages=$*"
    sed -n '/==stopped-at==/,/Detaching\|detached/p' "$out/roads.out" | grep '^#'
    for t in /proc/$pid/task/*; do
        echo "task ${t##*/}: $(cat "$t"/comm) $(awk '/^State/{print $2}' "$t"/status)" \
             "syscall $(cut -d' ' -f1 "$t"/syscall 2>/dev/null)"
    done
} >"$out/stop.txt"
snapshot "$out/at_stop.txt"

take_over "$out" "$M2" "$CFG2" 40
echo "taker held at $(now): $(head -1 "$out/taker.out")" >>"$out/stop.txt"
snapshot "$out/before.txt"
kill -CONT "$pid"
touch "$out/continued"
echo "continued at $(now)" >>"$out/stop.txt"
sleep 30
snapshot "$out/after.txt"
wait "$gdbpid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && echo "roads still running 30 s after SIGCONT" >>"$out/stop.txt"
echo "roads said: $(grep -v '^#\|^\[\|^Breakpoint\|^[0-9]' "$out/roads.out" | grep -a '^held\|^restored\|^imported' | tr '\n' ' ')" \
     "stderr: $(grep -a '^lost\|^error' "$out/roads.err" | tr '\n' ' ' | cut -c1-400)" >>"$out/stop.txt"
wait "$taker"
echo "taker exit=$? at $(now)" >>"$out/stop.txt"
diff <(sed -n '/^--$/,$p' "$out/before.txt") <(sed -n '/^--$/,$p' "$out/after.txt") >"$out/diff.txt"
others=$(grep '^[<>]' "$out/diff.txt" | grep -vc ' \./HOLD')
hold=$(grep '^[<>]' "$out/diff.txt" | grep -c ' \./HOLD')
where=$(stopped_in "$out/roads.out")
bytes() { sed -n '1,/^--$/p' "$1" | grep -v '^\./HOLD\|^--' | awk '{n+=$2} END {print n+0}'; }
grown=$(( $(bytes "$out/after.txt") - $(bytes "$out/before.txt") ))
if [ "$others" -eq 0 ]; then verdict=PASS; else verdict=FAIL; fi
echo "$tag: $verdict stopped in $where; changed after the resume: $others hash lines other than the hold's ($hold of HOLD), $grown bytes more outside HOLD"
