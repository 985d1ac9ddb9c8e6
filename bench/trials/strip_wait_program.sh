#!/bin/bash
# Trial: the program's ECG strip reads a stretch it never read while the
# database's mount stopped answering, under Xvfb with a window manager
# (metacity). The database is one mount of an sshfs pair (sshfs_pair.sh)
# holding a 2-hour study, opened and shown from its first seconds; before
# each read the kernel's page cache is dropped (so that the mount must ask
# its server) and the server stopped (SIGSTOP).
#   moved: End pressed on the strip, the main window resized twice and
#   maximized during the read's wait; the server answers again 22 s after
#   the stop. Wanted: the program alive, no painter's warning, the strip
#   drawn once the folder answers (a band of it in more than one colour, as
#   the same stretch drawn again with the folder answering).
#   click (CLICKS times, 5 by default): "Ir a horario" jumps to a stretch
#   not read yet, and Cancelar is clicked once offered. Wanted: taken within
#   1 s of the click (the notice gone from the window: the part of the
#   window under Cancelar changed in a shot begun within 1 s of the click).
#   strip_wait_program.sh DIR [DISPLAY]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2393).
# Needs root (drop_caches). LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN
# names the build folder (build/ of this tree). Keeps the shots and log in
# DIR/out/; prints the verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:95}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders
failures=0
say() { echo "$*" | tee -a "$out/log"; }
failed() { failures=$((failures + 1)); say "  FAIL: $*"; }

start_x_with_wm "$dir" 1280x900
pair_up "${PORT:-2393}" strip_wait_program
wm_trap program_on_pair_cleanup
demo_study_once long.raw 2 /dev/null Prueba Largo
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/
"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window "^$(caption 'Reridavo Zuvoru')\$") || { echo "strip_wait_program: FAIL no main window"; exit 1; }
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window "^$(caption 'Abrir estudio')\$" 10) || { echo "strip_wait_program: FAIL no study chooser"; exit 1; }
sleep 1
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
sleep 6
shot "$main" "$out/1-open.png"

stop_folder() {
    sync && echo 1 >/proc/sys/vm/drop_caches
    kill -STOP "$SSHD_M1" "$SFTP_M1"
    stopped=$(now)
}
answer_again() {
    kill -CONT "$SSHD_M1" "$SFTP_M1"
}

# The strip's read asked for by End, the window resized and maximized
# (from 1000 x 700: the program opens maximized).
read -r _ _ width _ <<<"$(placed "$main")"
[ "$width" -ge 1280 ] && xdotool windowfocus --sync "$main" key alt+F10 && sleep 1
xdotool windowsize "$main" 1000 700
sleep 1
xdotool mousemove --window "$main" 450 300 click 1
sleep 1
stop_folder
sleep 1
xdotool key End
sleep 1.5
xdotool windowsize "$main" 900 650
sleep 1
xdotool windowsize "$main" 1000 720
sleep 1
xdotool key alt+F10
sleep 2
shot "$main" "$out/2-waiting.png"
while awk -v t="$(since "$stopped")" 'BEGIN {exit !(t < 22)}'; do sleep 0.1; done
answer_again
sleep 5
shot "$main" "$out/3-answered.png"
kill -0 "$program" 2>/dev/null || failed "the program ended"
xdotool mousemove --window "$main" 450 300 click 1 key Home
sleep 2
xdotool key End
sleep 2
shot "$main" "$out/4-control.png"
[ "$(strip_colours "$out/3-answered.png")" -gt 1 ] || failed "once answered, the strip is not drawn"
cmp -s <(strip_band "$out/3-answered.png") <(strip_band "$out/4-control.png") ||
    failed "once answered, the strip differs from End pressed with the folder answering"
warnings=$(grep -ci 'painter' "$out/program.out")
say "moved: End pressed, the window resized twice and maximized: program $(kill -0 "$program" 2>/dev/null && echo alive || echo ended), painter warnings $warnings"
[ "$warnings" -eq 0 ] || failed "painter warnings"

# The part of the program's window round Cancelar (X, Y on the screen) in
# the picture of it read from the standard input (PNM).
round_cancelar() { # X Y
    pamcut -left $(($1 - WX - 40)) -top $(($2 - WY - 10)) -width 80 -height 20
}
# When Cancelar clicked at $sent was taken: the window is shot as fast as
# it can be for 3 s (each shot's start noted), and the first shot where the
# part round Cancelar differs from $out/cancelar.png tells it: the seconds
# from the click to that shot's start; empty when none differs.
taken_after_click() { # X Y
    local shots=0 at
    : >"$out/shots.times"
    while awk -v t="$(since "$sent")" 'BEGIN {exit !(t < 3)}'; do
        at=$(now)
        xwd -id "$main" -silent >"$out/shot-$shots.xwd"
        echo "$shots $at" >>"$out/shots.times"
        shots=$((shots + 1))
    done
    read -r WX WY _ <<<"$(placed "$main")"
    pngtopnm "$out/cancelar.png" | round_cancelar "$1" "$2" >"$out/round-before.pnm"
    while read -r shot at; do
        if ! xwdtopnm "$out/shot-$shot.xwd" 2>/dev/null | round_cancelar "$1" "$2" |
            cmp -s - "$out/round-before.pnm"; then
            xwdtopnm "$out/shot-$shot.xwd" 2>/dev/null | pnmtopng >"$out/5-taken-$time.png"
            awk -v a="$sent" -v b="$at" 'BEGIN {printf "%.2f", b - a}'
            break
        fi
    done <"$out/shots.times"
    rm -f "$out"/shot-*.xwd
}
for time in 0900 0910 0920 0930 0940; do
    [ "${CLICKS:-5}" -gt 0 ] || break
    CLICKS=$((${CLICKS:-5} - 1))
    stop_folder
    sleep 1
    strip_go_to "$time"
    sleep 1.8
    if ! at=$(cancelar_at "$main"); then
        failed "jump to $time: Cancelar not found"
        answer_again
        sleep 4
        continue
    fi
    read -r X Y <<<"$at"
    xdotool mousemove "$X" "$Y" click 1
    sent=$(now)
    taken=$(taken_after_click "$X" "$Y")
    if [ -n "$taken" ] && awk -v a="$taken" 'BEGIN {exit !(a <= 1)}'; then
        say "click on Cancelar during the read of $time: taken within $taken s"
    else
        failed "click on Cancelar during the read of $time: not taken within 1 s (${taken:-never})"
    fi
    answer_again
    sleep 4
done
kill -0 "$program" 2>/dev/null || failed "the program ended"
warnings=$(grep -ci 'painter' "$out/program.out")
[ "$warnings" -eq 0 ] || failed "$warnings painter warnings"

[ "$failures" -eq 0 ] && { echo "strip_wait_program: PASS"; exit 0; }
echo "strip_wait_program: FAIL ($failures)"
exit 1
