#!/bin/bash
# Four starters over one dead hold, two on each of two "computers".
#   hold_four_starters.sh ROUNDS MOUNT1 MOUNT2 LOGDIR [HOLD_SECONDS]
# MOUNT1 and MOUNT2 are two mounts of one folder (e.g. two sshfs mounts).
# Every starter on MOUNT2 runs under another host name (unshare --uts).
# Odd rounds: the dead hold is left by a program of computer 1 (SIGKILL),
# even rounds: by a program of a third computer, so all four are asked;
# THIRD_ONLY=yes makes every round an even one.
# Each line of each starter is logged with its time (date +%s.%N).
set -u
rounds=$1 m1=$2 m2=$3 logdir=$4 secs=${5:-40}
bin=${HOLD_TRIAL:-$(dirname "$0")/../../build/bench/hold_trial}
mkdir -p "$logdir"

stamp() { while IFS= read -r line; do echo "$(date +%s.%N) $1 $line"; done; }

as_host() { # HOST CMD...
    local host=$1; shift
    unshare --uts /bin/sh -c 'hostname "$0" && exec "$@"' "$host" "$@"
}

make_dead_hold() { # ROUND
    local out="$logdir/r$1.maker" host=""
    if [ $(( $1 % 2 )) -eq 0 ] || [ "${THIRD_ONLY:-}" = yes ]; then host=computer3; fi
    if [ -n "$host" ]; then
        as_host "$host" nice "$bin" "$m1" 600 yes >"$out" 2>"$out.err" &
    else
        nice "$bin" "$m1" 600 yes >"$out" 2>"$out.err" &
    fi
    local pid=$!
    for _ in $(seq 1 600); do grep -q '^held' "$out" && break; sleep 0.1; done
    local maker
    maker=$(awk '/^held/{print $2}' "$out")
    kill -KILL "${maker:-$pid}" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$(date +%s.%N) maker ${host:-computer1} pid=${maker:-none}" >>"$logdir/r$1.log"
}

for r in $(seq 1 "$rounds"); do
    make_dead_hold "$r"
    pids=()
    for s in a1 a2; do
        ( nice "$bin" "$m1" "$secs" yes 2>"$logdir/r$r.$s.err" | stamp "$s" >>"$logdir/r$r.log"
          echo "$(date +%s.%N) $s exit=${PIPESTATUS[0]}" >>"$logdir/r$r.log" ) &
        pids+=($!)
    done
    for s in b1 b2; do
        ( as_host computer2 nice "$bin" "$m2" "$secs" yes 2>"$logdir/r$r.$s.err" | stamp "$s" >>"$logdir/r$r.log"
          echo "$(date +%s.%N) $s exit=${PIPESTATUS[0]}" >>"$logdir/r$r.log" ) &
        pids+=($!)
    done
    wait "${pids[@]}"
    held=$(grep -c ' held ' "$logdir/r$r.log")
    echo "round $r: held=$held $(grep -o '[ab][12] exit=[0-9]*' "$logdir/r$r.log" | sort | tr '\n' ' ')" >>"$logdir/summary"
done
