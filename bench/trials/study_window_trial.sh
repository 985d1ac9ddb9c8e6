#!/bin/bash
# Trial: the price of the door on what the user waits for. Runs each case of
# study_window_bench (and of study_open_bench) in a process of its own, so
# that each reports its own peak memory, routed and unrouted taking turns,
# ROUNDS times, each process on the cores CORES (taskset), and prints per
# case the median time of each routing, their ratio and the median peak.
#   study_window_trial.sh DIR [ROUNDS] [CORES]
# DIR keeps the benchmarks' database (made once: a minute or more) and the
# runs' output. BIN names the build folder (default build/ of this tree).
set -u
dir=$1
rounds=${2:-5}
cores=${3:-6,7}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir/out"
export RERIDAVO_BENCH_DATABASE=$dir/database QT_QPA_PLATFORM=offscreen

# run PROGRAM CASE ROUTED ROUND: one process, its JSON kept.
run() {
    taskset -c "$cores" "$bin/bench/$1" --benchmark_filter="^$2/routed:$3(/|\$)" \
        --benchmark_format=json >"$dir/out/$2-$3-$4.json" 2>>"$dir/out/log"
}

cases="qt/study_window_bench:openStudy qt/study_window_bench:firstPageRound
       qt/study_window_bench:secondPageRound qt/study_window_bench:stripScroll"
for round in $(seq "$rounds"); do
    for entry in $cases; do
        program=${entry%%:*} name=${entry##*:}
        # The routing that goes first changes from round to round.
        if [ $((round % 2)) -eq 1 ]; then order="0 1"; else order="1 0"; fi
        for routed in $order; do run "$program" "$name" "$routed" "$round"; done
    done
done

python3 - "$dir/out" "$rounds" $cases <<'EOF'
import json, statistics, sys
out, rounds, cases = sys.argv[1], int(sys.argv[2]), [c.split(':')[1] for c in sys.argv[3:]]
def figures(name, routed):
    times, peaks, digests = [], [], set()
    for r in range(1, rounds + 1):
        with open(f"{out}/{name}-{routed}-{r}.json") as f:
            b = json.load(f)["benchmarks"][0]
        times.append(b["real_time"])
        peaks.append(b["peak_MB"])
        if "digest" in b: digests.add(b["digest"])
    return statistics.median(times), statistics.median(peaks), digests, times
print(f"{'case':18} {'unrouted ms':>12} {'routed ms':>10} {'ratio':>6} {'peak MB 0':>10} {'peak MB 1':>10}")
for name in cases:
    t0, p0, d0, all0 = figures(name, 0)
    t1, p1, d1, all1 = figures(name, 1)
    same = "" if not d0 else ("  digests equal" if d0 == d1 and len(d0) == 1 else f"  DIGESTS DIFFER {d0} {d1}")
    print(f"{name:18} {t0:12.2f} {t1:10.2f} {t1 / t0:6.3f} {p0:10.1f} {p1:10.1f}{same}")
    print(f"{'':18} runs: {' '.join(f'{t:.1f}' for t in all0)} | {' '.join(f'{t:.1f}' for t in all1)}")
EOF
