#!/bin/bash
# Trial: a start over a slow share shows a window of the program at every
# moment until its main window. The database (one study) is one mount of an
# sshfs pair (sshfs_pair.sh) whose every request is answered DELAY_MS late
# (sftp_delay.py); the program starts on it RUNS times (3) under Xvfb with
# metacity. From just before each start until 2 s after the main window
# shows, wait_seen.py looks at the whole screen every PACE seconds (0.15)
# and keeps each change. A frame shows the program when it holds at least
# 5000 pixels of the windows' colour (Fusion's, as the start's window, its
# notice and the main window have it; the screen is black, metacity's
# frames are not of it); the main window is drawn once a frame holds
# 300000 (the start's window, 560 by 320, holds fewer). One line a run:
# when the first window of the program showed, when the main window was
# drawn, and every stretch in between with none (seconds after the start,
# and how long). Wanted in every run: no such stretch.
#   start_seen.sh DIR DELAY_MS [DISPLAY] [RUNS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2470).
# LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the build folder
# (build/ of this tree). Keeps each run's frames and log in DIR/out/run-N/;
# prints the verdict last; exit 0 when every run passes.
set -u
dir=$1 delay=$2
export DISPLAY=${3:-:86}
runs=${4:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders

start_x_with_wm "$dir" 1280x900
demo_study_once half.raw 0.5 "$out/log" Prueba Uno
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
SFTP_DELAY_MS=$delay "$here/sshfs_pair.sh" up "$dir" "${PORT:-2470}" >/dev/null ||
    { echo "start seen: FAIL no sshfs pair"; exit 1; }
program_on_pair
wm_trap program_on_pair_cleanup

# The run's frames (RUN/log, RUN/frame-N.png) from the start at STARTED:
# "first F main M gaps G" (seconds after the start; G: "-" or
# AT+LENGTH,...), or "main never" when no frame showed it drawn.
frames_seen() { # RUN STARTED
    /usr/bin/python3 - "$1" "$2" <<'EOF'
import sys
import numpy
from PIL import Image
run, started = sys.argv[1], float(sys.argv[2])
frames = [line.split() for line in open(run + "/log") if line.split()[1:2] == ["frame"]]
first = main = None
gaps, empty_since = [], None
for at, _, number in frames:
    at = float(at) - started
    pixels = numpy.asarray(Image.open("%s/frame-%s.png" % (run, number)).convert("RGB"))
    inside = int(numpy.all(pixels == (239, 239, 239), axis=2).sum())
    if at < 0:
        continue
    if inside >= 300000:
        main = at
        break
    if inside >= 5000:
        first = at if first is None else first
        if empty_since is not None:
            gaps.append("%.2f+%.2f" % (empty_since, at - empty_since))
            empty_since = None
    elif first is not None and empty_since is None:
        empty_since = at
if main is None:
    print("first %s main never gaps -" % ("never" if first is None else "%.2f" % first))
else:
    if empty_since is not None:
        gaps.append("%.2f+%.2f" % (empty_since, main - empty_since))
    print("first %s main %.2f gaps %s" % ("never" if first is None else "%.2f" % first, main,
                                            ",".join(gaps) or "-"))
EOF
}

passed=0
for n in $(seq 1 "$runs"); do
    run=$out/run-$n
    mkdir -p "$run"
    rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/
    xdotool mousemove 640 450
    /usr/bin/python3 "$here/wait_seen.py" "$run" 180 --pace "${PACE:-0.15}" &
    sampler=$!
    # The screen before the start: the sampler's first frame.
    for _ in $(seq 1 100); do grep -q ' frame 1$' "$run/log" 2>/dev/null && break; sleep 0.1; done
    started=$(now)
    "$bin/app/reridavo-zuvoru" >"$run/program.out" 2>&1 &
    program=$!
    main=$(main_window 150) || main=""
    sleep 2
    touch "$run/stop"
    wait "$sampler"
    kill -TERM "$program" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=""
    read -r _ first _ drawn _ gaps <<<"$(frames_seen "$run" "$started")"
    verdict=FAIL
    [ -n "$main" ] && [ "$drawn" != never ] && [ "$gaps" = - ] && verdict=PASS && passed=$((passed + 1))
    echo "run $n: $verdict the first window of the program ${first} s after the start, the main window" \
        "drawn ${drawn} s after it; none shown: ${gaps/-/never} (at+for, s)" | tee -a "$out/log"
done
[ "$passed" -eq "$runs" ] && verdict=PASS || verdict=FAIL
echo "start seen ($delay ms a request, $LANG): $verdict a window of the program at every moment in $passed of $runs starts"
[ "$verdict" = PASS ]
