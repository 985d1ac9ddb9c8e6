#!/usr/bin/env bash
# Times the program's start in one or more build folders, taking turns, and
# prints the median of each:
#
#   bench/trials/start_times.sh RUNS DATABASE BUILD...
#
# "hold": hold_trial takes DATABASE's hold as the program does and lets go
# (launch to exit); "window": the program starts offscreen on a copy of
# DATABASE, shows its main window and ends 500 ms later (--screenshots with
# no screen: launch to exit, those 500 ms included). Each run on a copy of
# DATABASE and settings of its own, used once before (not a first use).
# With two builds, the second's median over the first's as well, and the
# middle half of the runs' own ratios (each run's two turns).
set -euo pipefail
RUNS="${1:?usage: start_times.sh RUNS DATABASE BUILD...}"
DATABASE="$(realpath "${2:?usage: start_times.sh RUNS DATABASE BUILD...}")"
shift 2
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen RERIDAVO_UNATTENDED=1 XDG_RUNTIME_DIR="$WORK/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
python3 - "$RUNS" "$DATABASE" "$WORK" "$@" <<'EOF'
import os, shutil, statistics, subprocess, sys, time
runs, database, work, builds = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
times = {(b, k): [] for b in builds for k in ("hold", "window")}
def timed(command, env):
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start
for run in range(runs + 1):  # the first turn only readies the copies
    for b in builds:
        folder = os.path.join(work, str(builds.index(b)))
        if run == 0:
            shutil.copytree(database, folder + "/db")
        env = dict(os.environ, RERIDAVO_DATA_DIR=folder + "/db", RERIDAVO_CONFIG_DIR=folder + "/config")
        hold = timed([b + "/bench/hold_trial", folder + "/db", "0", "no"], env)
        window = timed([b + "/app/reridavo-zuvoru", "--screenshots", folder + "/shots"], env)
        if run > 0:
            times[(b, "hold")].append(hold)
            times[(b, "window")].append(window)
for (b, kind), values in times.items():
    print(f"{kind:7} {b}: median {statistics.median(values) * 1000:7.1f} ms "
          f"(min {min(values) * 1000:.1f}, max {max(values) * 1000:.1f}, {len(values)} runs)")
if len(builds) == 2:
    for kind in ("hold", "window"):
        olds, news = times[(builds[0], kind)], times[(builds[1], kind)]
        ratios = [n / o for o, n in zip(olds, news)]
        spread = statistics.quantiles(ratios, n=4)[::2] if len(ratios) >= 2 else ratios * 2
        print(f"{kind:7} second/first: {statistics.median(news) / statistics.median(olds):.3f} "
              f"(runs {spread[0]:.3f}-{spread[1]:.3f})")
EOF
