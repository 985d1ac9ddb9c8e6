#!/bin/bash
# A writer stopped (SIGSTOP) at a random moment of make-demo-study on computer 1,
# taken over by hold_trial on computer 2 (another host name, unshare --uts),
# then resumed (SIGCONT): the real folder is hashed before and after.
#   hold_stop_takeover.sh TAG RAW MAXDELAY_MS MOUNT1 MOUNT2 REALDIR LOGDIR
# Needs RERIDAVO_CONFIG_DIR set for the tool; HOLD_TRIAL and DEMO_STUDY may
# name the binaries.
set -u
tag=$1 raw=$2 maxms=$3 m1=$4 m2=$5 real=$6 logdir=$7
here=$(cd "$(dirname "$0")" && pwd)
trial=${HOLD_TRIAL:-$here/../../build/bench/hold_trial}
demo=${DEMO_STUDY:-$here/../../build/tools/make-demo-study}
out=$logdir/$tag
mkdir -p "$out"
now() { date +%s.%N; }

snapshot() { # FILE
    (cd "$real" && find . -type f -printf '%p %s\n' | sort && echo "--" &&
     find . -type f -print0 | sort -z | xargs -0 -r sha256sum) >"$1"
}

# wait for a hold left by an earlier round to go
for _ in $(seq 1 600); do [ -e "$real/HOLD" ] || break; sleep 0.2; done
delay_ms=$(( 200 + (RANDOM * 32768 + RANDOM) % (maxms - 200 + 1) ))
start=$(now)
RERIDAVO_DATA_DIR=$m1 nice "$demo" "$raw" 2 250 Trial "$tag" 20261214120000 \
    >"$out/demo.out" 2>"$out/demo.err" &
pid=$!
sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
kill -STOP "$pid"
stopped=$(now)
{
    echo "pid=$pid start=$start stopped=$stopped delay_ms=$delay_ms"
    echo "state: $(awk '/^State/{print $2,$3}' /proc/$pid/status 2>/dev/null)"
    echo "wchan: $(cat /proc/$pid/wchan 2>/dev/null)"
    for t in /proc/$pid/task/*; do echo "task ${t##*/}: $(cat $t/comm) syscall $(cut -d' ' -f1 $t/syscall 2>/dev/null)"; done
} >"$out/stop.txt"
snapshot "$out/at_stop.txt"

unshare --uts /bin/sh -c 'hostname computer2 && exec nice "$@"' x "$trial" "$m2" 120 yes \
    >"$out/taker.out" 2>"$out/taker.err" &
taker=$!
for _ in $(seq 1 1200); do grep -q '^held' "$out/taker.out" && break; sleep 0.1; done
echo "taker held at $(now)" >>"$out/stop.txt"
snapshot "$out/before.txt"
cp "$real/HOLD" "$out/HOLD.before" 2>/dev/null
kill -CONT "$pid"
echo "continued at $(now)" >>"$out/stop.txt"
sleep 30
snapshot "$out/after.txt"
cp "$real/HOLD" "$out/HOLD.after" 2>/dev/null
if kill -0 "$pid" 2>/dev/null; then echo "tool still running 30 s after SIGCONT" >>"$out/stop.txt"; fi
wait "$pid"
echo "tool exit=$? at $(now)" >>"$out/stop.txt"
wait "$taker"
echo "taker exit=$? at $(now)" >>"$out/stop.txt"
snapshot "$out/end.txt"
diff <(sed -n '/^--$/,$p' "$out/before.txt") <(sed -n '/^--$/,$p' "$out/after.txt") >"$out/diff.txt"
echo "diff lines (hashes, before vs after): $(grep -c '^[<>]' "$out/diff.txt")" >>"$out/stop.txt"
