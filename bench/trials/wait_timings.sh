#!/bin/bash
# Trial: how soon a wait on a folder that stopped answering is seen and can
# be left. The program runs on a database folder under Xvfb with metacity,
# driven by xdotool; the folder is one of KIND:
#   share   a mount of an sshfs pair (sshfs_pair.sh), its sshd and sftp
#           server stopped (SIGSTOP: every call there waits)
#   disk    a local disk (ext4) to the program, on a loop device whose image
#           lies on that mount (sshfs_pair.sh disk), stopped the same way
#           once the kernel let go of what it cached (drop_caches)
# and one ACT is made on it RUNS times (5), each on a fresh copy of a 2-hour
# study, 2.5 s into the stop (once the hold's last confirmation lapsed):
#   save    the study data dialog (F2) edited, its Aceptar clicked
#   open    a double click on the study in the chooser (Ctrl+A, before the
#           stop)
#   page    the next page (F7, Vista siguiente: the full disclosure) of the
#           open study, its strip moved to 09:30 before the stop
#   strip   End on the open study's strip (focused with a click before)
#   start   the program started (the pointer at the screen's middle, where
#           its windows come)
# Through each run wait_seen.py looks at the pointer's cursor and the screen
# every 30 ms; once Cancelar shows it is clicked. From the act on, the
# program's window (the main window; at a start, the first window it shows)
# is pinged as a window manager does (wm_ping.py, every 100 ms for 8 s).
# One line a run: from the act to the wait cursor, to the notice, to
# Cancelar, from the click to the notice gone, and the longest a ping went
# unanswered. Wanted in every run: the cursor within 0.3 s, the notice
# within 1.5 s, Cancelar within 3 s of the act, the click taken within 1 s,
# every ping answered within 1 s. The folder answers
# again after each run; what shows then is answered (Return) and the
# program ended.
#   wait_timings.sh DIR ACT KIND [RUNS] [DISPLAY]
# ON=wayland: the program a Wayland client of weston (desktop shell, no
# panel, its x11 backend on the Xvfb, pixman: the screen read as the
# client drew it; the program's own title bar off), the windows found by
# the titles weston's log shows them set (WAYLAND_DEBUG), the input through
# the Xvfb as weston's seat's, the study opened and the dialog's Aceptar
# taken by keys (no window's place to click at but the main window's, at
# the output's corner). The pointer's cursor is weston's to draw: the wait
# cursor's time is the one the program logs it asked for it
# (QT_LOGGING_RULES, reridavo.wait.shown). The pings are weston's: the
# main window clicked on its menu bar past the menus every 300 ms for 2 s
# from the act (a click that activates a window has the shell ping it),
# each answer timed in weston's log.
# The display's server, the window manager, the program and the looks run
# at niceness NICE (-10): on a loaded machine they come first, so that what
# is timed is the program's own delay.
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2460).
# LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the build folder
# (build/ of this tree). Needs root (drop_caches, the loop device). Keeps
# each run's log, shots and cursors in DIR/out/run-N/; prints the medians
# and the worst last; exit 0 when every run is in time.
set -u
dir=$1 act=$2 kind=$3 runs=${4:-5}
export DISPLAY=${5:-:191}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
case $act in save | open | page | strip | start) ;; *) echo "wait_timings.sh: no act $act" >&2; exit 2 ;; esac
case $kind in share | disk) ;; *) echo "wait_timings.sh: no kind $kind" >&2; exit 2 ;; esac
on=${ON:-x11}
case $on in x11 | wayland) ;; *) echo "wait_timings.sh: not on $on" >&2; exit 2 ;; esac
trial_folders
export NICE=${NICE:--10}
renice -n "$NICE" -p $$ >/dev/null
log() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/log"; }

display_up "$dir"
if [ "$on" = wayland ]; then
    # Where program_env has the program look for it.
    export WAYLAND_DISPLAY=wayland-timings
    weston_on_x "$dir" 1200x840 --use-pixman || { echo "wait timings: FAIL no weston"; kill "$compositor"; exit 1; }
    wm=$compositor
    export QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1
    export QT_LOGGING_RULES=reridavo.wait.shown.debug=true
    # The newest window whose title matches PATTERN that weston was told of
    # since line FROM of its log (its title's line number), within SECONDS.
    # The program's windows are placed by weston: the main window, shown
    # maximized, at the output's corner.
    window() { # PATTERN [SECONDS] [FROM]
        local found
        for _ in $(seq 1 $(( ${2:-30} * 10 ))); do
            found=$(awk -v from="${3:-0}" 'NR > from && /xdg_toplevel@[0-9]+\.set_title\(/ {
                    t = $0; sub(/.*set_title\("/, "", t); sub(/"\)$/, "", t); print NR, t }' "$dir/weston.log" |
                while read -r line title; do [[ $title =~ $1 ]] && echo "$line"; done | tail -1)
            [ -n "$found" ] && { echo "$found"; return 0; }
            sleep 0.1
        done
        return 1
    }
    main_window() { # [SECONDS]
        local from
        from=$(wc -l <"$dir/weston.log")
        for _ in $(seq 1 $(( ${1:-60} * 10 ))); do
            tail -n +"$from" "$dir/weston.log" | grep -q 'xdg_toplevel@[0-9]*\.set_maximized(' && { echo "$from"; return 0; }
            sleep 0.1
        done
        return 1
    }
    at_main() { xdotool mousemove $((ox + $1)) $((oy + $2)); } # X Y
else
    nice -n "$NICE" metacity --replace >"$dir/metacity.log" 2>&1 &
    wm=$!
    sleep 1
    at_main() { xdotool mousemove --window "$main" "$1" "$2"; } # X Y
fi
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2460}" >/dev/null || { echo "wait timings: FAIL no sshfs pair"; exit 1; }
[ "$kind" = disk ] && { "$here/sshfs_pair.sh" disk "$dir" || { echo "wait timings: FAIL no disk"; exit 1; }; }
program_on_pair
trap 'program_on_pair_cleanup; kill $wm 2>/dev/null' EXIT
# The study copied into it beside the mount (the served folder), or onto
# the disk.
database=$M1 filled=$REAL
[ "$kind" = disk ] && database=$DISK/db filled=$DISK/db
export RERIDAVO_DATA_DIR=$database
demo_study_once long.raw 2 /dev/null Prueba Largo

# The folder stops answering, what the kernel cached of it dropped first.
# For a start, the program's own files are read again first: a start after
# another, not the first after the machine's.
stop_folder() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
    [ "$act" = start ] && ldd "$bin/app/reridavo-zuvoru" | awk '/=> \// {print $3}' |
        xargs cat "$bin/app/reridavo-zuvoru" >/dev/null
    kill -STOP "$SSHD_M1" "$SFTP_M1"
}
# The main window up, 1100x750 (under weston, the output's size), the
# study opened through the chooser (under weston its first row chosen
# with Down, opened with Return).
open_study() {
    main=$(main_window 60) || return 1
    if [ "$on" = wayland ]; then
        sleep 3
        at_main 600 400
        xdotool key ctrl+a
        chooser=$(window "^$(caption 'Abrir estudio')\$" 10) || return 1
        sleep 1
        xdotool key Down
        [ "$act" = open ] && return 0
        xdotool key Return
    else
        xdotool windowsize "$main" 1100 750
        sleep 1
        xdotool windowfocus --sync "$main" key ctrl+a
        chooser=$(window "^$(caption 'Abrir estudio')\$" 10) || return 1
        sleep 1
        [ "$act" = open ] && return 0
        xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
    fi
    window "$(caption 'Estudio: ')" 30 >/dev/null || return 1
    sleep 3
}
# Gets ready for the act, the folder answering, the pointer where the act
# clicks (or over the window): the act is one input, timed from just
# before it is sent.
prepare() {
    case $act in
    start) if [ "$on" = wayland ]; then at_main 600 420; else xdotool mousemove 640 450; fi ;;
    save)
        if [ "$on" = wayland ]; then
            xdotool key F2
            window "^$(caption 'Datos del estudio')\$" 10 >/dev/null || return 1
            sleep 1
            xdotool key End type "x"
        else
            xdotool windowfocus --sync "$main" key F2
            dialog=$(window "^$(caption 'Datos del estudio')\$" 10) || return 1
            sleep 1
            xdotool windowfocus --sync "$dialog" key End type "x"
            point_from_corner "$dialog" 140 20
        fi
        ;;
    open) [ "$on" = x11 ] && xdotool mousemove --window "$chooser" 100 85 ;;
    page | strip)
        # The strip, under the toolbars, clicked for the focus.
        # For the page, the strip at 09:30 first ("Ir a horario" and its
        # button on the strip's toolbar), far from what the next page (F7,
        # the full disclosure) shows: the recording's first minute and a
        # half, which the open read.
        if [ "$act" = page ]; then
            at_main 290 78 && xdotool click 1 key Home type 0930
            at_main 342 78 && xdotool click 1
            sleep 2
        fi
        at_main 500 300 && xdotool click 1
        ;;
    esac
    sleep 0.5
}
make_act() {
    case $act in
    start)
        nice -n "$NICE" "$bin/app/reridavo-zuvoru" >"$run/program.out" 2>&1 &
        program=$!
        ;;
    save | open) if [ "$on" = wayland ]; then xdotool key Return; elif [ "$act" = save ]; then xdotool click 1; else xdotool click --repeat 2 1; fi ;;
    page) xdotool key F7 ;;
    strip) xdotool key End ;;
    esac
}
# The first time at or after SINCE of the sampler's lines of WHAT, or
# nothing.
first_seen() { # WHAT SINCE
    awk -v w="$1" -v s="$2" '$1 >= s && $2 == w {print $1; exit}' "$run/log"
}
seconds() { # FROM TO
    [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b - a}'
}

# The program of the run ended (SIGTERM, then SIGKILL after 5 s): one left
# running would be the one instance the next run's start defers to.
end_program() {
    [ -n "$program" ] && { kill -TERM "$program" 2>/dev/null; for _ in $(seq 1 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done; kill -KILL "$program" 2>/dev/null; wait "$program" 2>/dev/null; }
    program=""
}

results=$out/results
: >"$results"
for n in $(seq 1 "$runs"); do
    run=$out/run-$n
    mkdir -p "$run"
    rm -rf "$RERIDAVO_CONFIG_DIR" "${filled:?}"/* && mkdir -p "$filled" && cp -a "$dir/base"/. "$filled"/
    program=""
    if [ "$act" != start ]; then
        nice -n "$NICE" "$bin/app/reridavo-zuvoru" >"$run/program.out" 2>&1 &
        program=$!
        open_study || { echo "run $n: FAIL the study did not open"; echo "$n - - - - -" >>"$results"; end_program; continue; }
    fi
    prepare || { echo "run $n: FAIL not ready for the act"; echo "$n - - - - -" >>"$results"; end_program; continue; }
    stop_folder
    nice -n "$NICE" /usr/bin/python3 "$here/wait_seen.py" "$run" 40 &
    sampler=$!
    sleep 2.5
    acted=$(now)
    make_act
    echo "$acted act" >>"$run/acts"
    if [ "$on" = wayland ]; then
        pinged_from=$(wc -l <"$dir/weston.log")
        (for _ in $(seq 1 7); do sleep 0.3; xdotool mousemove $((ox + 700)) $((oy + 10)) click 1; done) &
    elif [ "$act" = start ]; then
        (pinged=$(window "^$(caption 'Reridavo Zuvoru')\$" 5) &&
            exec nice -n "$NICE" /usr/bin/python3 "$here/wm_ping.py" "$pinged" 8) >"$run/pings" &
    else
        nice -n "$NICE" /usr/bin/python3 "$here/wm_ping.py" "$main" 8 >"$run/pings" &
    fi
    pinger=$!
    # Cancelar clicked once seen (within 10 s); the notice gone after it.
    clicked=""
    for _ in $(seq 1 100); do
        if [ -s "$run/cancelar" ]; then
            read -r X Y <"$run/cancelar"
            sleep 0.2
            clicked=$(now)
            xdotool mousemove "$X" "$Y" click 1
            break
        fi
        sleep 0.1
    done
    [ -n "$clicked" ] && for _ in $(seq 1 50); do
        [ -n "$(first_seen gone "$clicked")" ] && break
        sleep 0.1
    done
    sleep 1
    touch "$run/stop"
    wait "$sampler" "$pinger"
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
    boxes=0 first_box=""
    [ -n "$program" ] && for _ in $(seq 1 40); do
        answer_new_windows "$run/box" "$out/log" "$acted"
        sleep 0.1
    done
    end_program
    # The wait cursor (Qt's WaitCursor): its theme's "wait" or "watch", or
    # one of the nameless pictures it turns through.
    noticed=$(first_seen notice "$acted")
    if [ "$on" = wayland ]; then
        cursor=$(seconds "$acted" "$(awk -v s="$acted" '$1 == "reridavo.wait.shown:" && $2 >= s && $3 == "cursor" {print $2; exit}' "$run/program.out")")
        # weston's "[1234.567]  -> xdg_wm_base@9.ping(41)" sent, then
        # "[1234.600] xdg_wm_base@9.pong(41)" received (milliseconds).
        tail -n +"$pinged_from" "$dir/weston.log" | awk '
            function stamp() { match($0, /\[ *[0-9.]+\]/); return substr($0, RSTART + 1, RLENGTH - 2) + 0 }
            function serial() { match($0, /\(([0-9]+)\)/); return substr($0, RSTART + 1, RLENGTH - 2) }
            /xdg_wm_base@[0-9]+\.ping\(/ { sent[serial()] = stamp(); n++ }
            /xdg_wm_base@[0-9]+\.pong\(/ { s = serial(); if (s in sent) { d = stamp() - sent[s]; if (d > longest) longest = d; delete sent[s] } }
            END { left = 0; for (s in sent) left++; printf "pings %d longest unanswered %.0f ms never answered %d\n", n, longest, (n ? left : 1) }' >"$run/pings"
    else
        cursor=$(seconds "$acted" "$(awk -v s="$acted" '$1 >= s && $2 == "cursor" && $3 ~ /^(wait|watch|-)$/ {print $1; exit}' "$run/log")")
    fi
    notice=$(seconds "$acted" "$noticed")
    offered=$(seconds "$acted" "$(first_seen cancelar "$acted")")
    taken=$([ -n "$clicked" ] && seconds "$clicked" "$(first_seen gone "$clicked")")
    # "pings 80 longest unanswered 120 ms never answered 0": a ping never
    # answered is "-".
    pings=$(awk '$1 == "pings" && $NF == 0 {printf "%.2f", $5 / 1000}' "$run/pings")
    echo "$n ${cursor:--} ${notice:--} ${offered:--} ${taken:--} ${pings:--}" >>"$results"
    echo "run $n: the wait cursor ${cursor:-never}, the notice ${notice:-never}, Cancelar ${offered:-never} s after the act;" \
        "the click taken (the notice gone) ${taken:-never} s after it; pings answered within ${pings:-never} s"
done

# Median and worst of each column ("-": never, the worst).
summary=$(awk -v runs="$runs" '
    function sorted(column,   i, j, n, t, v) {
        n = 0
        for (i = 1; i <= runs; i++) { v = value[i, column]; list[++n] = (v == "-" ? 1e9 : v) }
        for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
        return n
    }
    function shown(v) { return v >= 1e9 ? "never" : sprintf("%.2f", v) }
    { for (c = 2; c <= 6; c++) value[$1, c] = $c }
    END {
        split("cursor notice Cancelar taken pings", name, " ")
        split("0.3 1.5 3 1 1", bound, " ")
        late = 0
        for (c = 2; c <= 6; c++) {
            n = sorted(c)
            printf "%s %s/%s ", name[c - 1], shown(list[int((n + 1) / 2)]), shown(list[n])
            if (list[n] > bound[c - 1]) late++
        }
        printf "late=%d\n", late
    }' "$results")
late=${summary##*late=}
echo "wait timings ($act, $kind, $on; median/worst of $runs, s): ${summary% late=*}"
[ "$late" -eq 0 ]
