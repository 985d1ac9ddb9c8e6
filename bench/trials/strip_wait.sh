#!/bin/bash
# Trial: the ECG strip's read waits on its database folder
# (bench/wait_served_trial in its strip mode: a read answered 6 s late), under
# Xvfb with a window manager (metacity), driven by xdotool.
#   moved   RUNS times (10 by default): during the read the window resized
#           twice, the pointer moved over the strip and the focus taken to
#           another program's window and back. Wanted: the process alive
#           after the read, no drawing begun inside another, no painter's
#           warning, the strip drawn once the read is answered, at its
#           size then (a second after the read's end: "settled").
#   click   CLICKS times (5 by default), the read answered 30 s late: a click
#           on Cancelar once offered is taken within 1 s.
#   strip_wait.sh DIR [DISPLAY]
# BIN names the build folder (build/ of this tree). Prints a line per run
# and the verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:94}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/wait_cases.sh"
trial_dir
start_x_with_wm "$dir" 1280x1024

late=6
# Starts the trial's window; sets $program, $log and $win.
start() { start_on_x "$1" "$late" strip; }

# Another program's window, to take the focus from the strip's.
xmessage -name other -geometry 200x80+900+700 "other" &
other=$!
wm_trap "kill $other 2>/dev/null"
other_win=$(window '^other$' 10)

for run in $(seq 1 "${RUNS:-10}"); do
    start "moved-$run"
    if ! seen ' waiting$' 10 >/dev/null; then
        echo "moved $run: FAIL no wait"
        failures=$((failures + 1))
        stop
        continue
    fi
    sleep 0.5
    xdotool windowsize "$win" 900 700
    sleep 0.5
    xdotool windowsize "$win" 700 520
    for x in 100 200 300 400 500; do xdotool mousemove --window "$win" "$x" 200; sleep 0.1; done
    xdotool windowactivate "$other_win" 2>/dev/null
    sleep 0.3
    xdotool windowactivate "$win" 2>/dev/null
    ended=$(seen ' (answered|refused|cancelled)$' 20)
    settled=$(seen ' settled ' 5 | cut -d' ' -f3-)
    alive=yes
    kill -0 "$program" 2>/dev/null || alive=no
    last=$(grep ' drawn ' "$log" | tail -1 | cut -d' ' -f3-)
    nested=$(grep -c ' nested$' "$log")
    warnings=$(grep -ci 'painter' "$log")
    echo "moved $run: alive $alive, ${ended:-no end}, last drawn $last (the strip's picture now $settled), nested $nested, painter warnings $warnings"
    if [ "$alive" != yes ] || [[ $ended != *answered ]] || [ "$nested" -ne 0 ] ||
        [ "$warnings" -ne 0 ] || [ -z "$last" ] || [ "$last" != "$settled" ]; then
        failures=$((failures + 1))
    fi
    stop
done

late=30
cancelar_place() { read -r _ _ x y _ <<<"$1"; echo "$x $y"; }
input_ready() { xdotool windowfocus --sync "$win"; }
for run in $(seq 1 "${CLICKS:-5}"); do cancel_case "click-$run" 'xdotool mousemove $X $Y click 1'; done

[ "$failures" -eq 0 ] && { echo "strip_wait: PASS"; exit 0; }
echo "strip_wait: FAIL ($failures)"
exit 1
