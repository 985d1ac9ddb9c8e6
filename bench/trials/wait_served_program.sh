#!/bin/bash
# Trial: the program itself waits on its database folder while the folder
# stops answering, under Xvfb with a window manager (metacity), driven by
# xdotool. The database is one mount of an sshfs pair (sshfs_pair.sh)
# holding one study; study 1 is opened, its data dialog (F2) edited, the
# sshd serving the mount stopped (SIGSTOP) and, 2.5 s later, the dialog's
# Aceptar clicked: the save waits on the folder until it is refused (some
# 16 s) and a box says so, which is answered (Return); the mount answers
# again after each case. Each case prints one line:
#   Escape, Tab+Space, xdotool click (press and release at once), a 300-ms
#   click: Cancelar taken (the box within 1 s of the input's end, a button's
#   release), where Cancelar
#   is found by comparing shots of the window before and after it shows;
#   another program's window over Cancelar (an xmessage placed there): its
#   click is that program's (no box until the refusal);
#   pointer motion: the pointer moved over the window through the waits
#   (MOTION seconds in all, 50 by default), the program's VmRSS before and
#   after (wanted: under 2 MB more);
#   ping+close: pings every 100 ms (wm_ping.py) through the wait, and a
#   click on the window's close button (the window manager's) 5 s in: the
#   longest unanswered ping (wanted: under 1 s), no window of the window
#   manager's ("not responding"), and the close taken after the refusal's
#   box, not before (the program then ends, its unsaved edit asked about
#   and answered with Return).
#   wait_served_program.sh DIR [DISPLAY]
# CASES: the cases run, of "keys clicks other motion close" (all).
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2351).
# LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the build folder
# (build/ of this tree). Keeps its shots and log in DIR/out/; prints the
# verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:187}
motion=${MOTION:-50}
cases=" ${CASES:-keys clicks other motion close} "
want() { [[ $cases == *" $1 "* ]]; }
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders
failures=0
log() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/log"; }
say() { echo "$*" | tee -a "$out/log"; }
fail() { failures=$((failures + 1)); }

start_x_with_wm "$dir" 1280x900
pair_up "${PORT:-2351}" wait_served_program
wm_trap program_on_pair_cleanup
if [ ! -e "$dir/base/00000001.ecg" ]; then
    rm -rf "$dir/base" "${REAL:?}"/*
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
    "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >>"$out/log" 2>&1
    cp -a "$REAL" "$dir/base"
fi
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/

"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window "^$(caption 'Reridavo Zuvoru')\$") || { echo "wait_served_program: FAIL no main window"; exit 1; }
xdotool windowsize "$main" 1100 750
sleep 1
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window "^$(caption 'Abrir estudio')\$" 10) || { echo "wait_served_program: FAIL no study chooser"; exit 1; }
sleep 1
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
window "$(caption 'Estudio: ')" 30 >/dev/null || { echo "wait_served_program: FAIL the study did not open"; exit 1; }
sleep 2
rss() { awk '/^VmRSS/ {print $2}' /proc/"$program"/status; }
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')

# The study data dialog, edited; the mount stopped; Aceptar clicked 2.5 s
# later. Sets $clicked.
hang_save() {
    xdotool windowfocus --sync "$main" key F2
    local dialog
    dialog=$(window "^$(caption 'Datos del estudio')\$" 10) || { log "no study data dialog"; return 1; }
    sleep 1
    xdotool windowfocus --sync "$dialog" key End type "x"
    sleep 0.5
    kill -STOP "$SSHD_M1" "$SFTP_M1"
    sleep 2.5
    click_from_corner "$dialog" 140 20
    clicked=$(now)
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
}
# The first window of the program shown after the click (a box), within
# SECONDS; prints
# the seconds since the click and answers it; empty when none came.
box_after() { # SECONDS
    local w
    while awk -v t="$(since "$clicked")" -v s="$1" 'BEGIN {exit !(t < s)}'; do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            case " $seen " in *" $w "*) continue ;; esac
            [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$program" ] || continue
            since "$clicked"
            sleep 0.3
            shot "$w" "$out/box-$(date +%s%N).png"
            log "box \"$(xdotool getwindowname "$w")\""
            xdotool windowfocus --sync "$w" key Return 2>/dev/null
            return 0
        done
        sleep 0.05
    done
}
# The mount answers again; what shows meanwhile is answered.
answer_again() {
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    local until=$(($(date +%s) + 6))
    boxes=0 first_box=""
    while [ "$(date +%s)" -lt "$until" ]; do
        answer_new_windows "$out/late-box" "$out/log" "$clicked"
        sleep 0.1
    done
}
# Cancelar taken by INPUT (an xdotool command line, $X and $Y Cancelar's
# centre): the box within a second.
cancel_case() { # NAME INPUT...
    local name=$1 at sent taken
    shift
    hang_save || { say "$name: FAIL no save started"; fail; return; }
    sleep 1.8
    at=$(cancelar_at "$main") || { say "$name: FAIL Cancelar not found"; fail; answer_again; return; }
    read -r X Y <<<"$at"
    log "$name: Cancelar at $X $Y"
    X=$X Y=$Y bash -c "$*"
    sent=$(now)
    taken=$(box_after 20)
    local after_input
    after_input=$(awk -v c="$clicked" -v s="$sent" -v t="${taken:-0}" 'BEGIN {printf "%.2f", c + t - s}')
    if [ -n "$taken" ] && awk -v a="$after_input" 'BEGIN {exit !(a <= 1)}'; then
        say "$name: taken, the box $after_input s after the input's end"
    else
        say "$name: FAIL not taken within 1 s (box ${taken:-never} s after the click, $after_input s after the input)"
        fail
    fi
    answer_again
}
if want keys; then
    cancel_case Escape 'xdotool key Escape'
    cancel_case Tab+Space 'xdotool key Tab space'
fi
if want clicks; then
    cancel_case click 'xdotool mousemove $X $Y click 1'
    cancel_case 300ms-click 'xdotool mousemove $X $Y mousedown 1 sleep 0.3 mouseup 1'
fi

# Another program's window over Cancelar: the click is that program's.
if want other; then
    hang_save
    sleep 1.5
    read -r X Y <<<"$(cancelar_at "$main")"
    xmessage -geometry "+$((X - 60))+$((Y - 30))" "otro programa" &
    other=$!
    seen="$seen $(window '^xmessage$' 5)"
    sleep 0.5
    under=$(xdotool mousemove "$X" "$Y" getmouselocation --shell | sed -n 's/^WINDOW=//p')
    xdotool click 1
    clicked_other=$(now)
    taken=$(box_after 25)
    after_click=$(awk -v c="$clicked" -v s="$clicked_other" -v t="${taken:-0}" 'BEGIN {printf "%.2f", c + t - s}')
    if [ "$(xdotool getwindowpid "$under" 2>/dev/null)" = "$program" ]; then
        say "another program's window: FAIL the pointer was over the program's window"
        fail
    elif awk -v a="$after_click" 'BEGIN {exit !(a > 2)}'; then
        say "another program's window over Cancelar: not taken (refused ${taken:-never} s after Aceptar)"
    else
        say "another program's window over Cancelar: FAIL taken ($after_click s after the click)"
        fail
    fi
    kill $other 2>/dev/null
    answer_again
fi

# Pointer motion over the window through waits, MOTION seconds in all.
if want motion; then
    rss_before=$(rss)
    moved=0
    while [ "$moved" -lt "$motion" ]; do
        hang_save
        start=$(now)
        read -r X Y _ <<<"$(placed "$main")"
        /usr/bin/python3 - "$X" "$Y" "$((motion - moved))" <<'EOF' &
import subprocess, sys, time
x, y, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
end = time.monotonic() + min(seconds, 13)
step = 0
while time.monotonic() < end:
    step += 1
    subprocess.run(["xdotool", "mousemove", str(x + 50 + step * 7 % 900), str(y + 50 + step * 3 % 600)])
    time.sleep(0.01)
EOF
        mover=$!
        wait $mover
        moved=$((moved + $(awk -v s="$start" -v n="$(now)" 'BEGIN {printf "%d", n - s}')))
        box_after 25 >/dev/null
        answer_again
    done
    sleep 2
    rss_after=$(rss)
    grown=$((rss_after - rss_before))
    say "pointer motion: $moved s in waits, VmRSS $rss_before kB before, $rss_after kB after ($grown kB)"
    [ "$grown" -lt 2048 ] || fail
fi

# Pings through the wait, the window's close button clicked 5 s in.
if want close; then
    hang_save
    /usr/bin/python3 "$here/wm_ping.py" "$main" 17 >"$out/ping.out" &
    pinger=$!
    sleep 5
    # metacity's close button: at the right end of its title bar, 37 pixels
    # high above the window (its frame's invisible border left aside).
    read -r X Y WIDTH _ <<<"$(placed "$main")"
    xdotool mousemove $((X + WIDTH - 19)) $((Y - 19)) click 1
    closed_at=$(now)
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/close-click.png"
    refused=$(box_after 25)
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    foreign=""
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        case " $seen " in *" $w "*) continue ;; esac
        pid=$(xdotool getwindowpid "$w" 2>/dev/null)
        [ "$pid" = "$program" ] || foreign="$foreign \"$(xdotool getwindowname "$w")\""
    done
    # The close taken: the main window gone, or a question of the program's
    # asked by the close (answered with Return, as each after it).
    taken="" asked=""
    boxes=0 first_box=""
    for _ in $(seq 1 300); do
        [ -z "$taken" ] && ! xdotool getwindowname "$main" >/dev/null 2>&1 && taken=$(since "$clicked")
        xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$main" || { [ -z "$taken" ] && taken=$(since "$clicked"); }
        answer_new_windows "$out/end-box" "$out/log" "$clicked"
        [ -z "$asked" ] && [ -n "$first_box" ] && asked=$(since "$clicked" "$first_box")
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    wait $pinger
    gone=$(kill -0 "$program" 2>/dev/null || since "$clicked")
    longest=$(grep -o 'longest unanswered [0-9]*' "$out/ping.out" | grep -o '[0-9]*$')
    say "ping+close: $(tail -1 "$out/ping.out"); close clicked $(since "$clicked" "$closed_at") s after Aceptar," \
        "refused ${refused:-never} s after; then the close asked ${asked:-nothing} s after, the main window gone ${taken:-never} s after," \
        "the program ended ${gone:-never} s after; windows not the program's:${foreign:- none}"
    first=${asked:-${taken:-}}
    if [ -z "$longest" ] || [ "$longest" -gt 1000 ] || [ -n "$foreign" ] || [ -z "$first" ] || [ -z "$refused" ] ||
        awk -v f="$first" -v r="$refused" 'BEGIN {exit !(f < r)}'; then
        fail
    fi
    # Once ended, the program is not killed at the exit (its id may be
    # another's by then); still running, it is.
    [ -z "$gone" ] || program=""
fi

[ "$failures" -eq 0 ] && { echo "wait_served_program: PASS"; exit 0; }
echo "wait_served_program: FAIL ($failures)"
exit 1
