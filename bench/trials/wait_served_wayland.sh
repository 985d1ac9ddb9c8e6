#!/bin/bash
# Trial: the wait of bench/wait_served_trial (a call its folder leaves
# unanswered, refused at the bound, some 16 s) as a Wayland client, under
# weston (desktop shell, no panel, its x11 backend: one 800x600 output that
# is a window of an Xvfb, through which xdotool's input reaches weston as a
# seat's). Weston runs with WAYLAND_DEBUG=server, which logs every message
# with its time: its desktop shell pings a client (xdg_wm_base.ping) when a
# click activates one of its surfaces, and the window is clicked every
# 300 ms through the wait, away from the notice. Its window has no
# decoration (QT_WAYLAND_DISABLE_WINDOWDECORATION) and the output's size,
# so the shell places it at the output's corner. Each case prints one line:
#   pings: how many came during the wait, the longest until its pong
#   (wanted: the wait ended, every ping answered, within a second);
#   Escape, Tab+Space, Tab+Return, a click (press and release at once), a
#   300-ms click: Cancelar taken, and how long after the input's end (a
#   button's release) the tool told it (wanted: within 3 s).
#   wait_served_wayland.sh DIR [DISPLAY]
# BIN names the build folder (build/ of this tree). Prints the verdict last.
set -u
dir=$1
export DISPLAY=${2:-:94}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
. "$here/wait_cases.sh"
export WAYLAND_DISPLAY=wayland-trial
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
trap 'kill $compositor $xvfb 2>/dev/null' EXIT
weston_on_x "$dir" 800x600 || { echo "wait_served_wayland: FAIL no weston (see $dir/weston.log)"; exit 1; }

start() { # NAME
    log=$dir/$1.log
    QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
        "$bin/bench/wait_served_trial" "$dir/folder-$1" 30 >"$log" 2>"$dir/$1.err" &
    program=$!
}

# Pings: the window clicked every 300 ms through the wait, near its corner,
# until the wait ends, the tool ends or 40 s have gone by (the wait's bound
# is some 16 s).
pings_case() {
    local from until answers pinged answered longest left waited
    start pings
    seen waiting 15 >/dev/null || {
        echo "pings: FAIL the wait never began"
        failures=$((failures + 1))
        stop
        return
    }
    from=$(wc -l <"$dir/weston.log")
    until=$(($(date +%s) + 40))
    while ! grep -q -E ' (refused|cancelled|answered)$' "$log" && kill -0 "$program" 2>/dev/null &&
        [ "$(date +%s)" -lt "$until" ]; do
        xdotool mousemove $((ox + 10)) $((oy + 590)) click 1 sleep 0.3
    done
    sleep 1
    stop
    # Weston's side: "[1234.567]  -> xdg_wm_base@9.ping(41)" sent, then
    # "[1234.600] xdg_wm_base@9.pong(41)" received (times in milliseconds).
    tail -n +"$from" "$dir/weston.log" >"$dir/pings.wayland"
    # The time is padded: "[ 880339.615]".
    answers=$(awk '
        function stamp() { match($0, /\[ *[0-9.]+\]/); return substr($0, RSTART + 1, RLENGTH - 2) + 0 }
        function serial() { match($0, /\(([0-9]+)\)/); return substr($0, RSTART + 1, RLENGTH - 2) }
        /xdg_wm_base@[0-9]+\.ping\(/ { sent[serial()] = stamp(); n++ }
        /xdg_wm_base@[0-9]+\.pong\(/ { s = serial(); if (s in sent) { d = stamp() - sent[s]; if (d > longest) longest = d; delete sent[s]; answered++ } }
        END { left = 0; for (s in sent) left++; printf "%d %d %.1f %d", n, answered, longest, left }' "$dir/pings.wayland")
    read -r pinged answered longest left <<<"$answers"
    waited=$(grep -m1 -E ' (refused|cancelled|answered)$' "$log")
    echo "pings: $pinged sent, $answered answered, the longest in $longest ms, $left never; the wait: ${waited:-no end}"
    if [ -z "$waited" ] || [ "$pinged" -eq 0 ] || [ "$left" -gt 0 ] ||
        awk -v l="$longest" 'BEGIN {exit !(l > 1000)}'; then
        failures=$((failures + 1))
    fi
}
pings_case
held_check pings

# Cancelar, by keys and clicks: its place in the window, which sits at the
# output's corner.
cancelar_place() {
    local wx wy
    read -r _ _ _ _ wx wy <<<"$1"
    echo "$((ox + wx)) $((oy + wy))"
}
input_ready() { xdotool mousemove $((ox + 20)) $((oy + 20)); }
cancel_cases

[ "$failures" -eq 0 ] && { echo "wait_served_wayland: PASS"; exit 0; }
echo "wait_served_wayland: FAIL ($failures)"
exit 1
