#!/usr/bin/env bash
# Pairs two build folders (as scripts/run makes them, e.g. an older commit's
# and this one's) on the same work, taking turns (old, new, old, new ...),
# each process pinned with taskset, and prints the median of each step, the
# ratio new/old, the spread of the rounds' own ratios (the middle half of
# them, new/old of each round's two turns: how far one run of the pair may
# stray) and the peak memory:
#
#   bench/trials/pair_builds.sh OLD_BUILD NEW_BUILD [ROUNDS] [PART...]
#
# PARTs (default all of them, roads first):
#   bench         the Google Benchmark programs both trees have (archive, signal,
#                 files, and offscreen the review, class, graphics and HRV pages),
#                 one run of each per turn on core $PAIR_CPU (default 2); only the
#                 cases both builds run are paired
#   process       process_recording on a synthetic 24-h 3-channel recording, on
#                 cores $PAIR_CORES (default 4-7): stage times and peak memory
#   screens       the program on a copy of a processed 48-h 4-channel study
#                 (made once by the old build's make-demo-study) on the local
#                 disk, under Xvfb :$DISPLAY_NUMBER (default 76), cores
#                 $PAIR_APP_CORES (default 2,3): --screenshots main, study, every
#                 page of the study window, every page again, the ECG page and
#                 "end" (the strip's last screen of the recording); with
#                 $PAIR_PAGES (page names, spaces between) those pages alone,
#                 for more rounds in the same time. Each screen is saved
#                 700 ms after it is shown; the time of each step is
#                 taken from the rename that saves its picture (inotify), less
#                 those 700 ms (500 ms more before the first): start, open, the
#                 first visit of every page, the second, the strip's jump.
#   open          the program on the same copy and display, on the same cores,
#                 opening the study only (--screenshots main study): stopped
#                 once the study's picture is saved, its VmHWM and thread
#                 count are read from /proc, and the open is timed as above
#                 (not in the default set)
#   sshfs         the same with the study's copy on an sshfs mount of a folder
#                 of this machine (sshfs_pair.sh, port $PAIR_PORT, default 2522;
#                 unmounted at the end)
#   sshfs-bench   archive_bench and files_bench with their scratch folder
#                 (TMPDIR) on that sshfs mount
#   roads         not a timing: compare_roads.sh OLD_BUILD NEW_BUILD on the
#                 MIT-BIH records in $PAIR_RAWS (default ../shared/data/mitdb/
#                 100.raw and 119.raw beside the repository, when there), in
#                 $PAIR_WORK/roads, on the same display; run before the rest
# Each screens run has a fresh copy of the study (flushed to the disk before
# the run) and settings of its own; the
# first turn of every part is a warm-up and is not counted. Work folder:
# $PAIR_WORK, else a temporary one (the 48-h study is kept there for re-runs).
# Every figure goes to $PAIR_WORK/times.json as well; the pictures of the
# last turn of the screens parts are compared between the builds, byte for byte.
set -euo pipefail
OLD="$(realpath "${1:?usage: pair_builds.sh OLD_BUILD NEW_BUILD [ROUNDS] [PART...]}")"
NEW="$(realpath "${2:?usage: pair_builds.sh OLD_BUILD NEW_BUILD [ROUNDS] [PART...]}")"
ROUNDS="${3:-5}"
shift 2; [ $# -gt 0 ] && shift
PARTS=("$@")
[ ${#PARTS[@]} -gt 0 ] || PARTS=(roads bench process screens sshfs sshfs-bench)
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WORK="${PAIR_WORK:-$(mktemp -d)}"
mkdir -p "$WORK"
WORK="$(realpath "$WORK")"
PORT="${PAIR_PORT:-2522}"
DISPLAY_NUMBER="${DISPLAY_NUMBER:-76}"
export QT_HASH_SEED=0 RERIDAVO_UNATTENDED=1 LANG=C.UTF-8 LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR="$WORK/xdg"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# The processed 48-h 4-channel study, made once.
if [ ! -s "$WORK/study48/STUDIES" ]; then
  "$OLD/bench/process_recording" --make-synthetic 48 4 "$WORK/synth48x4.raw" >/dev/null 2>&1
  rm -rf "$WORK/study48"
  RERIDAVO_DATA_DIR="$WORK/study48" RERIDAVO_CONFIG_DIR="$WORK/study48-config" \
    "$OLD/tools/make-demo-study" "$WORK/synth48x4.raw" 4 250 Sintetico Dos-dias 20260310083000 >/dev/null
  rm -f "$WORK/synth48x4.raw"
fi
[ -s "$WORK/synth24x3.raw" ] ||
  "$OLD/bench/process_recording" --make-synthetic 24 3 "$WORK/synth24x3.raw" >/dev/null 2>&1

# The comparison of what every road writes, first: it starts a display of
# its own on the same number.
TIMED=() ROADS_STATUS=""
for p in "${PARTS[@]}"; do
  if [ "$p" = roads ]; then
    read -r -a raws <<<"${PAIR_RAWS:-$(ls "$HERE"/../../../shared/data/mitdb/{100,119}.raw 2>/dev/null | tr '\n' ' ')}"
    rm -rf "$WORK/roads"
    mkdir -p "$WORK/roads"
    ROADS_STATUS=0
    COMPARE_WORK="$WORK/roads" DISPLAY_NUMBER="$DISPLAY_NUMBER" \
      "$HERE/compare_roads.sh" "$OLD" "$NEW" "${raws[@]}" || ROADS_STATUS=$?
  else
    TIMED+=("$p")
  fi
done
PARTS=("${TIMED[@]}")
[ ${#PARTS[@]} -gt 0 ] || exit "${ROADS_STATUS:-0}"

XVFB="" MOUNTED=""
finish() {
  [ -z "$XVFB" ] || kill "$XVFB" 2>/dev/null || true
  [ -z "$MOUNTED" ] || "$HERE/sshfs_pair.sh" down "$WORK/sshfs" >/dev/null 2>&1 || true
}
trap finish EXIT
needs_display=0 needs_mount=0
for p in "${PARTS[@]}"; do
  case "$p" in
    screens | open) needs_display=1 ;;
    sshfs) needs_display=1 needs_mount=1 ;;
    sshfs-bench) needs_mount=1 ;;
  esac
done
if [ $needs_display = 1 ]; then
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB=$!
  sleep 1
fi
if [ $needs_mount = 1 ]; then
  "$HERE/sshfs_pair.sh" up "$WORK/sshfs" "$PORT" >/dev/null
  MOUNTED=1
fi

python3 - "$OLD" "$NEW" "$ROUNDS" "$WORK" "$DISPLAY_NUMBER" "${PARTS[@]}" <<'EOF'
import ctypes, json, os, re, select, shutil, signal, statistics, struct, subprocess, sys, threading, time
old, new, rounds, work, display = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
parts = sys.argv[6:]
builds = {"old": old, "new": new}
cpu = os.environ.get("PAIR_CPU", "2")
cores = os.environ.get("PAIR_CORES", "4-7")
app_cores = os.environ.get("PAIR_APP_CORES", "2,3")
# figures[part][step][side] = [values of the counted turns]; units per step
figures, units = {}, {}

def note(part, step, side, value, unit):
    figures.setdefault(part, {}).setdefault(step, {"old": [], "new": []})[side].append(value)
    units[(part, step)] = unit

def uptime():
    return open("/proc/loadavg").read().split()[:3]

BENCHES = ["bench/archive_bench", "bench/signal_bench", "bench/files_bench",
           "bench/qt/review_pages_bench", "bench/qt/classification_bench",
           "bench/qt/graphics_page_bench", "bench/qt/hrv_page_bench"]

def run_benches(part, side, counted, benches, env_extra):
    for b in benches:
        out = os.path.join(work, "bench-out.json")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", **env_extra)
        subprocess.run(["taskset", "-c", cpu, os.path.join(builds[side], b),
                        "--benchmark_format=console", "--benchmark_out_format=json",
                        "--benchmark_out=" + out], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not counted:
            continue
        for case in json.load(open(out))["benchmarks"]:
            name = os.path.basename(b) + " " + case["name"]
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[case.get("time_unit", "ns")]
            note(part, name, side, case["real_time"] * scale, "ms")
            for counter in ("peak_MB", "peakRSS_MB"):
                if counter in case:
                    note(part, name + " [" + counter + "]", side, case[counter], "MB")

def run_process(side, counted):
    raw = os.path.join(work, "synth24x3.raw")
    start = time.perf_counter()
    done = subprocess.run(["taskset", "-c", cores, os.path.join(builds[side], "bench/process_recording"),
                           "--raw", "250", "3", "--beats", "/dev/null", raw],
                          check=True, capture_output=True, text=True)
    wall = time.perf_counter() - start
    if not counted:
        return
    note("process", "process_recording 24 h 3 ch, launch to exit", side, wall * 1000, "ms")
    for line in done.stderr.splitlines():
        m = re.match(r"(stage (\S+)_s|total_s|peak_rss_MB) ([0-9.]+)", line)
        if m:
            if line.startswith("peak"):
                note("process", "process_recording peak RSS", side, float(m.group(3)), "MB")
            else:
                note("process", "process_recording " + (m.group(2) or "total"), side,
                     float(m.group(3)) * 1000, "ms")

PAGES = os.environ.get("PAIR_PAGES", "").split() or [
    "ecg", "data", "compressedEcg", "classification", "arrhythmia", "average", "graphics",
    "tables", "events", "conclusion", "pr", "hrv", "qt", "report", "dataView"]
SCREENS = ["main", "study"] + PAGES + PAGES + ["ecg", "end"]

libc = ctypes.CDLL("libc.so.6", use_errno=True)

# The pictures saved into `folder` (each renamed into it), with the time
# each was seen, until `stop` is set. Seen from outside, not traced: tracing
# the program (strace -f) stops each of its threads as it is made, which
# slowed a build with more threads more, by up to a tenth of its open.
def watch_pictures(folder, saved, stop):
    fd = libc.inotify_init1(0)
    libc.inotify_add_watch(fd, folder.encode(), 0x80)  # IN_MOVED_TO
    while True:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            data, stamp, at = os.read(fd, 65536), time.perf_counter(), 0
            while at < len(data):
                length = struct.unpack_from("iIII", data, at)[3]
                name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
                at += 16 + length
                if name.endswith(".png"):
                    saved.append((name[:-4], stamp))
        elif stop.is_set():
            break
    os.close(fd)

# copies: where the study's copy is written (for sshfs the served folder
# itself, not through the mount); base: where the program finds it.
def run_screens(part, side, counted, turn, copies, base):
    copy = os.path.join(copies, f"{side}-{turn}")
    folder = os.path.join(base, f"{side}-{turn}")
    shutil.rmtree(copy, ignore_errors=True)
    os.makedirs(copy)
    shutil.copytree(os.path.join(work, "study48"), os.path.join(copy, "db"))
    # Flushed before the run: the copy's 220 MB written back meanwhile made
    # the program's first flush of its own wait up to a tenth of a second.
    subprocess.run(["sync"], check=True)
    shots = os.path.join(work, "shots", f"{part}-{side}")
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    rss = os.path.join(work, "rss.txt")
    env = dict(os.environ, RERIDAVO_DATA_DIR=os.path.join(folder, "db"),
               RERIDAVO_CONFIG_DIR=os.path.join(folder, "config"),
               DISPLAY=":" + display, QT_QPA_PLATFORM="xcb")
    saved, stop = [], threading.Event()
    watcher = threading.Thread(target=watch_pictures, args=(shots, saved, stop))
    watcher.start()
    execd = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss, "taskset", "-c", app_cores,
                    os.path.join(builds[side], "app/reridavo-zuvoru"), "--screenshots", shots] + SCREENS,
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    exited = time.perf_counter()
    stop.set()
    watcher.join()
    wall = exited - execd
    shutil.rmtree(copy, ignore_errors=True)
    if not counted:
        return
    names = [n for n, _ in saved]
    if names != SCREENS:
        raise SystemExit(f"{side}: screens saved {names}, wanted {SCREENS}")
    stamps = [s for _, s in saved]
    note(part, "launch to exit (wall)", side, wall * 1000, "ms")
    note(part, "peak RSS", side, int(open(rss).read().split()[-1]) / 1024, "MB")
    # The start: the program's exec to its first picture, less the 500 ms
    # before the first screen and the 700 ms before its picture.
    note(part, "start (exec to main window's picture - 1.2 s)", side, (stamps[0] - execd - 1.2) * 1000, "ms")
    steps = [s - p - 0.7 for p, s in zip(stamps, stamps[1:])]
    note(part, "study open (study)", side, steps[0] * 1000, "ms")
    first, again = steps[1:1 + len(PAGES)], steps[1 + len(PAGES):1 + 2 * len(PAGES)]
    note(part, "every page, first visit (sum)", side, sum(first) * 1000, "ms")
    note(part, "every page, again (sum)", side, sum(again) * 1000, "ms")
    note(part, "ecg page, third visit", side, steps[-2] * 1000, "ms")
    note(part, "strip jump to the recording's end", side, steps[-1] * 1000, "ms")
    note(part, "ending (last picture to exit)", side, (exited - stamps[-1]) * 1000, "ms")
    for page, a, b in zip(PAGES, first, again):
        note(part, f"page {page} first", side, a * 1000, "ms")
        note(part, f"page {page} again", side, b * 1000, "ms")

# The study opened alone: the process is stopped as the study's picture is
# saved, to read its peak and threads after the open, then let go to its end.
def run_open(side, counted, turn):
    copy = os.path.join(work, "local", f"{side}-{turn}")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(os.path.join(work, "study48"), os.path.join(copy, "db"))
    subprocess.run(["sync"], check=True)
    shots = os.path.join(copy, "shots")
    os.makedirs(shots)
    env = dict(os.environ, RERIDAVO_DATA_DIR=os.path.join(copy, "db"),
               RERIDAVO_CONFIG_DIR=os.path.join(copy, "config"),
               DISPLAY=":" + display, QT_QPA_PLATFORM="xcb")
    fd = libc.inotify_init1(0)
    libc.inotify_add_watch(fd, shots.encode(), 0x80)  # IN_MOVED_TO
    program = subprocess.Popen(["taskset", "-c", app_cores, os.path.join(builds[side], "app/reridavo-zuvoru"),
                                "--screenshots", shots, "main", "study"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    stamps, status = {}, {}
    while "study" not in stamps:
        if not select.select([fd], [], [], 1)[0]:
            if program.poll() is not None:
                raise SystemExit(f"{side}: the program ended before the study's picture")
            continue
        data, stamp, at = os.read(fd, 65536), time.perf_counter(), 0
        while at < len(data):
            length = struct.unpack_from("iIII", data, at)[3]
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
            at += 16 + length
            if name == "study.png":
                os.kill(program.pid, signal.SIGSTOP)
                status = dict(line.split(":", 1) for line in open(f"/proc/{program.pid}/status"))
                os.kill(program.pid, signal.SIGCONT)
            if name.endswith(".png"):
                stamps[name[:-4]] = stamp
    program.wait()
    os.close(fd)
    shutil.rmtree(copy, ignore_errors=True)
    if not counted:
        return
    note("open", "peak RSS after the open (VmHWM)", side, int(status["VmHWM"].split()[0]) / 1024, "MB")
    note("open", "threads after the open", side, int(status["Threads"]), "threads")
    note("open", "study open (study)", side, (stamps["study"] - stamps["main"] - 0.7) * 1000, "ms")

# The pictures of the last turn of each side, compared byte for byte.
def compare_pictures(part):
    olds, news = os.path.join(work, "shots", part + "-old"), os.path.join(work, "shots", part + "-new")
    differ = [n for n in sorted(os.listdir(olds))
              if not os.path.exists(os.path.join(news, n))
              or open(os.path.join(olds, n), "rb").read() != open(os.path.join(news, n), "rb").read()]
    print(f"[{part}] pictures of the last turn, old and new: "
          + (f"{len(os.listdir(olds))} same" if not differ else "DIFFER: " + " ".join(differ)), flush=True)

def turns(part, body):
    first, loads = uptime(), []
    for turn in range(rounds + 1):
        for side in ("old", "new"):
            body(side, turn > 0, turn)
        loads.append(uptime())
    print(f"[{part}] load average before: {first}; after each round (1, 5, 15 min): {loads}", flush=True)

for part in parts:
    if part == "bench":
        turns(part, lambda side, counted, turn: run_benches(part, side, counted, BENCHES, {}))
    elif part == "sshfs-bench":
        scratch = os.path.join(work, "sshfs", "m1", "benchtmp")
        os.makedirs(scratch, exist_ok=True)
        turns(part, lambda side, counted, turn: run_benches(
            part, side, counted, ["bench/archive_bench", "bench/files_bench"], {"TMPDIR": scratch}))
    elif part == "process":
        turns(part, lambda side, counted, turn: run_process(side, counted))
    elif part == "open":
        turns(part, lambda side, counted, turn: run_open(side, counted, turn))
    elif part == "screens":
        turns(part, lambda side, counted, turn: run_screens(
            part, side, counted, turn, os.path.join(work, "local"), os.path.join(work, "local")))
        compare_pictures(part)
    elif part == "sshfs":
        turns(part, lambda side, counted, turn: run_screens(
            part, side, counted, turn, os.path.join(work, "sshfs", "real"), os.path.join(work, "sshfs", "m1")))
        compare_pictures(part)
    else:
        raise SystemExit(f"unknown part: {part}")

json.dump({p: {s: v for s, v in steps.items()} for p, steps in figures.items()},
          open(os.path.join(work, "times.json"), "w"), indent=1)
print(f"{'part':12} {'step':62} {'old':>10} {'new':>10} {'new/old':>8} {'rounds':>13} {'n':>3}")
# A case the new build runs in variants (".../routed:1" of a load into a held
# folder) is paired with the old build's one case of that name.
def pairs(steps):
    for step, sides in steps.items():
        if sides["old"] and sides["new"]:
            yield step, sides["old"], sides["new"]
        elif sides["new"]:
            plain = re.sub(r"/routed:\d+", "", step)
            if plain != step and plain in steps and steps[plain]["old"]:
                yield step + " (old: " + plain.split(" ", 1)[1] + ")", steps[plain]["old"], sides["new"]
for part, steps in figures.items():
    for step, olds, news in pairs(steps):
        a, b = statistics.median(olds), statistics.median(news)
        ratio = f"{b / a:8.3f}" if a > 0 else "       -"
        rounds = [n / o for o, n in zip(olds, news) if o > 0]
        spread = (statistics.quantiles(rounds, n=4) if len(rounds) >= 2 else [])[::2]
        spread = f"{spread[0]:6.3f}-{spread[1]:6.3f}" if spread else f"{'-':>13}"
        unit = units.get((part, step), "MB" if "MB]" in step or "RSS" in step else "ms")
        print(f"{part:12} {step:62} {a:10.2f} {b:10.2f} {ratio} {spread} {len(olds):3} {unit}")
print(f"work folder: {work}")
EOF
