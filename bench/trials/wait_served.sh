#!/bin/bash
# Trial: a window of the program waits on a call its database folder leaves
# unanswered (bench/wait_served_trial: refused at the bound, some 16 s), under
# Xvfb with a window manager (metacity), driven by xdotool and pinged as a
# window manager pings (wm_ping.py).
# Each case prints one line:
#   ping+close  pings every 100 ms through the wait, WM_DELETE_WINDOW 5 s in:
#               the longest unanswered ping, and the close taken after the
#               wait's end, never inside it;
#   Escape, Tab+Space, Tab+Return, xdotool click (press and release at
#   once), a 300-ms click: Cancelar taken, and how long after the input;
#   a click on another program's window lying over Cancelar: not taken (the
#   wait goes on to its refusal);
#   after each: what of the program ran inside the wait, and after the
#   ping+close case (its second window resized and pointed at meanwhile)
#   what came after it, in order (wait_cases.sh's held_check).
#   wait_served.sh DIR [DISPLAY]
# BIN names the build folder (build/ of this tree). Prints the verdict last.
set -u
dir=$1
export DISPLAY=${2:-:93}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/wait_cases.sh"
trial_dir
start_x_with_wm "$dir" 1280x1024

# Starts the trial's window; sets $program, $log and $win.
start() { start_on_x "$1" 30; }

# The wait, pinged throughout, asked to close 5 s in; its second window
# resized and pointed at, entered and left, 2 s in.
start ping
seen waiting 10 >/dev/null
(
    sleep 2
    second=$(xdotool search --onlyvisible --name '^Segunda$' | head -1)
    xdotool windowsize "$second" 420 320
    eval "$(xdotool getwindowgeometry --shell "$second" | grep -E '^(X|Y)=')"
    xdotool mousemove $((X + 50)) $((Y + 50)) sleep 0.2 mousemove $((X + 80)) $((Y + 90)) sleep 0.2 \
        mousemove 10 10
) &
/usr/bin/python3 "$here/wm_ping.py" "$win" 17 --close-at 5 >"$dir/ping.out"
seen closed 10 >/dev/null
ended=$(grep -m1 -E ' (refused|cancelled|answered)$' "$log" | cut -d' ' -f1)
closed=$(grep -m1 ' closed$' "$log" | cut -d' ' -f1)
longest=$(grep -o 'longest unanswered [0-9]*' "$dir/ping.out" | grep -o '[0-9]*$')
echo "ping+close: $(tail -1 "$dir/ping.out"); wait ended at ${ended:-never} s, window closed at ${closed:-never} s"
if [ -z "$longest" ] || [ "$longest" -gt 1000 ] || [ -z "$closed" ] || [ -z "$ended" ] ||
    awk -v c="$closed" -v e="$ended" 'BEGIN {exit !(c < e)}'; then
    failures=$((failures + 1))
fi
stop
held_check ping+close

# Cancelar, by keys and clicks.
cancelar_place() { read -r _ _ x y _ <<<"$1"; echo "$x $y"; }
input_ready() { xdotool windowfocus --sync "$win"; }
cancel_cases

# Another program's window over Cancelar: its click is that program's.
start other
offered=$(seen '^[0-9.]+ cancelar ' 10)
read -r _ _ x y _ <<<"$offered"
/usr/bin/python3 - "$x" "$y" >"$dir/other.out" <<'EOF' &
import sys, time
from Xlib import X, display
screen = display.Display()
root = screen.screen().root
w = root.create_window(int(sys.argv[1]) - 100, int(sys.argv[2]) - 50, 200, 100, 0,
                       screen.screen().root_depth, background_pixel=screen.screen().white_pixel,
                       override_redirect=True, event_mask=X.ButtonPressMask)
w.map()
screen.sync()
print("mapped", flush=True)
time.sleep(20)
EOF
other=$!
for _ in $(seq 1 100); do grep -q mapped "$dir/other.out" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
xdotool mousemove "$x" "$y" click 1
if seen ' cancelled$' 2 >/dev/null; then
    echo "a click on another program's window: FAIL taken as Cancelar"
    failures=$((failures + 1))
else
    echo "a click on another program's window: not taken ($(seen ' refused$' 20 || echo 'no refusal'))"
fi
kill $other 2>/dev/null
stop

[ "$failures" -eq 0 ] && { echo "wait_served: PASS"; exit 0; }
echo "wait_served: FAIL ($failures)"
exit 1
