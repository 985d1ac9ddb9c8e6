#!/bin/bash
# Trial: an edit of an open study reaches the disk at its close, though the
# database's mount hangs then. The database is one mount of an sshfs pair
# (sshfs_pair.sh); the program, under Xvfb and driven by xdotool, opens a
# study and moves the larger group of ventricular beats to the
# supraventricular type on the beat-class page (Morfologías: the type chosen
# in the tree, the group's cell clicked in the grid, "Reclasificar grupo(s)"
# from its menu). First with the folder answering, the study closed and the
# program ended, to learn the class file the edit leaves (it must differ
# from the study's own); then, from the same study again, one CASE:
#   close   the sshd serving the mount stopped (SIGSTOP: every call there
#           waits) for SECONDS, Archivo -> Cerrar estudio chosen CLICK_AT
#           seconds into that stop; every window that shows is answered with
#           Return (its default button). Wanted: a box, the study window
#           open until the folder answers, closed after, the class file as
#           the edit leaves it; then Archivo -> Salir ends the program with
#           no HOLD left. The click comes once the hold's last confirmation
#           has lapsed: a write within the 2 s after it goes to the kernel at
#           once and waits out the stop there, the window frozen (README).
#   button  the same with the study window's own close button (the
#           maximized window's, at the right end of the menu bar).
#   exit    the same with Archivo -> Salir: the program ends once the folder
#           answers, the class file as the edit leaves it, no HOLD left, and
#           the next start opens the study.
#   signal  the folder answering, the toolbar also turned off (Ver -> Barra
#           de herramientas), then SIGTERM: the program dies of it within 5
#           s, the class file as the edit leaves it, no HOLD left, and the
#           next start has the toolbar off and opens the study.
#   hung-signal  SIGTERM CLICK_AT seconds into a stop of SECONDS: nobody is
#           asked or told (no window shows), the log names the beat classes
#           as not saved, the class file stays as the study was made, and
#           the next start opens the study. The process itself lasts until
#           the sshd goes on (a thread in a call the kernel sent to the
#           stopped server keeps it, README), its windows hidden at once.
#   hung-close-signal  Archivo -> Cerrar estudio CLICK_AT seconds into a stop
#           of SECONDS, then SIGTERM SIGNAL_AT seconds into it (6), while the
#           close waits on the folder. Wanted: every window of the program
#           gone (none visible: xdotool, looked at every 0.25 s for 3 s, each
#           one shot) within 1.5 s of the signal, none shown after; a start meanwhile (unattended, its words on
#           stderr) says that the program is closing on this computer, not
#           that it is running; the log names the class file as not saved,
#           with the folder's silence as the reason (the line is printed);
#           the class file as the study was made, and the next start opens
#           the study.
#   closing_save.sh DIR CASE [DISPLAY] [SECONDS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2330).
# SECONDS: how long the mount hangs (25); CLICK_AT: when the close comes in
# that hang (2.5 s). LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the
# build folder (build/ of this tree).
# Keeps the shots (every window answered, the page before and after the
# edit) in DIR/out/; prints the verdict last; exit 0 when it passes.
set -u
dir=$1 case=$2
export DISPLAY=${3:-:79}
seconds=${4:-25} click_at=${CLICK_AT:-2.5}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
case $case in close | button | exit | signal | hung-signal | hung-close-signal) ;; *) echo "closing_save.sh: no case $case" >&2; exit 2 ;; esac
trial_folders
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
fail() { echo "closing save ($case): FAIL $*"; exit 1; }

display_up "$dir"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2330}" >/dev/null || fail "no sshfs pair"
program_on_pair
if [ ! -e "$dir/base/00000001.class" ]; then
    rm -rf "$dir/base" "${REAL:?}"/*
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
    "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >>"$out/log" 2>&1
    cp -a "$REAL" "$dir/base"
fi
fresh() { rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/; }
class() { sha256sum <"$REAL/00000001.class" | cut -c1-16; }
changed() { # the study's files that differ from the study as made
    (cd "$REAL" && for f in 00000001.*; do cmp -s "$f" "$dir/base/$f" || printf '%s ' "$f"; done)
}
toolbar() {
    find "$RERIDAVO_CONFIG_DIR" -name '*.ini' -exec cat {} + 2>/dev/null | sed -n 's/^ShowToolbar=//p'
}
study_title() { xdotool getwindowname "$main" 2>/dev/null | grep -qF "$(caption 'Estudio: ')"; }

# Starts the program on a window of a known size, opens study 1 and makes
# the edit; PREFIX names its shots. Sets program and main.
open_and_edit() { # PREFIX
    "$bin/app/reridavo-zuvoru" >>"$out/program.out" 2>&1 &
    program=$!
    main=$(window "^$(caption 'Reridavo Zuvoru')\$") || fail "no main window"
    xdotool windowsize "$main" 1200 800
    xdotool windowfocus --sync "$main" key ctrl+a
    local chooser
    chooser=$(window "^$(caption 'Abrir estudio')\$") || fail "no study chooser"
    xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
    window "$(caption 'Estudio: ')" >/dev/null || fail "the study did not open"
    sleep 1
    # F7 twice: the compressed ECG, then the beat-class page.
    xdotool windowfocus --sync "$main" key F7 && sleep 0.7 && xdotool key F7 && sleep 1.5
    # The tree's "Ventricular" row, then the grid's first cell: the larger group.
    xdotool mousemove --window "$main" 75 130 click 1 && sleep 0.7
    xdotool mousemove --window "$main" 225 145 click 1 && sleep 0.5
    shot "$main" "$1-before-edit.png"
    # Its menu: "Reclasificar grupo(s)", then the fourth label (Supraventricular).
    xdotool click 3 && popup
    xdotool key Down && sleep 0.3 && xdotool key Right && sleep 0.5
    xdotool key Down Down Down && sleep 0.3 && xdotool key Return && sleep 1.5
    shot "$main" "$1-after-edit.png"
}
# Waits for a menu to show: a popup bears the program's file name, and only
# a search for any name at all finds it.
popup() {
    local w
    for _ in $(seq 1 50); do
        for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = reridavo-zuvoru ] && { sleep 0.2; return 0; }
        done
        sleep 0.1
    done
    log "no menu showed"
}
# Opens the menu of caption MSGID on the main window.
main_menu() { # MSGID
    xdotool windowfocus --sync "$main" key "$(menu_key "$1")" && popup
}
# Archivo -> Cerrar estudio (the third item) or Salir (the last), or the
# study window's close button.
file_menu() { # close|exit|button
    if [ "$1" = button ]; then
        xdotool mousemove --window "$main" 1189 8 click 1
        return
    fi
    main_menu '&Archivo'
    if [ "$1" = close ]; then xdotool key Down Down Return; else xdotool key Up Return; fi
}

# The edit with the folder answering: the class file it leaves.
fresh
open_and_edit "$out/control"
file_menu close
for _ in $(seq 1 50); do study_title || break; sleep 0.1; done
study_title && fail "the study window did not close with the folder answering"
file_menu exit
seen=$main boxes=0 first_box=""
answer_until_end "$program" "$out/control-box" "$out/log" "$(now)"
program=""
edited=$(class) edited_files=$(changed)
log "control: the edit leaves class $edited (changed: ${edited_files:-nothing}); $boxes window(s) at the close"
[ "$edited_files" = "" ] && fail "the edit did not reach the disk with the folder answering"
[ "$boxes" -eq 0 ] || fail "$boxes window(s) shown at the close with the folder answering"

fresh
open_and_edit "$out/trial"
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ') boxes=0 first_box=""
# The sshd serving m1 goes on and the program is waited for, 10 s at most:
# `ended`, the seconds from the answer to its end (empty while it still
# runs), and `code`, its exit status.
resume_and_reap() {
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    answered=$(now)
    for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    ended=$(kill -0 "$program" 2>/dev/null || since "$answered")
    wait "$program"
    code=$?
    program=""
}

if [ "$case" = signal ]; then
    main_menu '&Ver' && xdotool key Up Return
    sleep 0.5
    shot "$main" "$out/trial-toolbar-off.png"
    signalled=$(now)
    kill -TERM "$program"
    ended=""
    for _ in $(seq 1 100); do
        kill -0 "$program" 2>/dev/null || { ended=$(since "$signalled"); break; }
        answer_new_windows "$out/box" "$out/log" "$signalled"
        sleep 0.1
    done
    wait "$program"
    code=$?
    program=""
    log "SIGTERM: program $([ -n "$ended" ] && echo "ended $ended s" || echo "still running 10 s") after it," \
        "exit $code; $boxes window(s) shown"
elif [ "$case" = hung-signal ]; then
    kill -STOP "$SSHD_M1" "$SFTP_M1"
    stopped=$(now)
    sleep "$click_at"
    kill -TERM "$program"
    signalled=$(now)
    while awk -v t="$(since "$stopped")" -v s="$seconds" 'BEGIN {exit !(t < s)}'; do
        answer_new_windows "$out/box" "$out/log" "$signalled"
        sleep 0.1
    done
    resume_and_reap
    named=$(grep -c "^\[app\] error: not saved, as the user is told: .*(00000001.class)" "$out/program.out")
    files=$(changed)
    next_start "$out/next"
    next_code=$?
    log "SIGTERM $click_at s into the hang: $boxes window(s) shown; program gone ${ended:-NOT} s after" \
        "the folder answered (exit $code); the log names the class file $named time(s); changed:" \
        "${files:-nothing}; next start exit $next_code"
    verdict=PASS
    [ "$boxes" -eq 0 ] && [ -n "$ended" ] && [ "$code" -eq 143 ] && [ "$named" -ge 1 ] && [ -z "$files" ] &&
        [ "$next_code" -eq 0 ] && [ -s "$out/next/study.png" ] || verdict=FAIL
    echo "closing save (hung-signal $click_at s into a hang of $seconds s, $LANG): $verdict $boxes window(s)" \
         "shown, class file as made, not-saved logged: $named, gone ${ended:-never} s after the folder answered" \
         "(exit $code), next start $next_code"
    [ "$verdict" = PASS ]
    exit
elif [ "$case" = hung-close-signal ]; then
    kill -STOP "$SSHD_M1" "$SFTP_M1"
    stopped=$(now)
    log "mount hung: the sshd and sftp-server serving m1 stopped"
    sleep "$click_at"
    file_menu close
    log "Archivo -> Cerrar estudio $(since "$stopped") s into the hang"
    signal_at=${SIGNAL_AT:-6}
    while awk -v t="$(since "$stopped")" -v s="$signal_at" 'BEGIN {exit !(t < s)}'; do sleep 0.05; done
    shot "$main" "$out/before-signal.png"
    before_signal=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)
    kill -TERM "$program"
    signalled=$(now)
    log "SIGTERM $(since "$stopped" "$signalled") s into the hang; $before_signal window(s) of the program visible"
    # The program's visible windows every 0.25 s for 3 s.
    gone=""
    for step in $(seq 1 12); do
        until awk -v t="$(since "$signalled")" -v s="$step" 'BEGIN {exit !(t * 4 < s)}'; do :; done
        visible=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)
        log "$(since "$signalled") s after SIGTERM: $visible window(s) of the program visible" \
            "$(for w in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
                printf '"%s" %s; ' "$(xdotool getwindowname "$w")" "$(xdotool getwindowgeometry "$w" | tail -1)"
                shot "$w" "$out/after-signal-$step.png"
            done)"
        # Gone: none visible from then on (a box shown after counts).
        if [ "$visible" -gt 0 ]; then gone=""; elif [ -z "$gone" ]; then gone=$(since "$signalled"); fi
        sleep 0.2
    done
    # A start while it ends.
    alive=$(kill -0 "$program" 2>/dev/null && echo "still running" || echo "already gone")
    RERIDAVO_UNATTENDED=1 timeout 30 "$bin/app/reridavo-zuvoru" >"$out/second.out" 2>&1
    second_code=$?
    second=$(tr '\n' ' ' <"$out/second.out")
    log "a start $(since "$signalled") s after SIGTERM (the program $alive): exit $second_code, it says: $second"
    closing=$(grep -qF "$(caption 'Reridavo Zuvoru se está cerrando en este equipo: espere a que termine y vuelva a abrirlo.')" \
        "$out/second.out" && echo "closing" || echo "NOT closing")
    while awk -v t="$(since "$stopped")" -v s="$seconds" 'BEGIN {exit !(t < s)}'; do sleep 0.1; done
    resume_and_reap
    line=$(grep -m1 "^\[app\] error: not saved, as the user is told: .*(00000001.class)" "$out/program.out")
    log "the log: ${line:-no line names the class file}"
    files=$(changed)
    next_start "$out/next"
    next_code=$?
    verdict=PASS
    [ -n "$gone" ] && awk -v g="$gone" 'BEGIN {exit !(g <= 1.5)}' && [ "$closing" = closing ] && [ -n "$line" ] &&
        [ -z "$files" ] && [ -n "$ended" ] && [ "$next_code" -eq 0 ] && [ -s "$out/next/study.png" ] || verdict=FAIL
    echo "closing save (hung-close-signal: the close $click_at s, SIGTERM $signal_at s into a hang of $seconds s," \
         "$LANG): $verdict windows gone ${gone:-NOT within 3} s after SIGTERM; a start meanwhile told $closing;" \
         "the log: ${line:-NOTHING}; changed: ${files:-nothing}; gone ${ended:-never} s after the folder answered" \
         "(exit $code); next start $next_code"
    [ "$verdict" = PASS ]
    exit
else
    before=$(class)
    kill -STOP "$SSHD_M1" "$SFTP_M1"
    stopped=$(now)
    log "mount hung: the sshd and sftp-server serving m1 stopped"
    sleep "$click_at"
    file_menu "$case"
    clicked=$(now)
    # The hang: each window answered as it comes; the main window shot every 5 s.
    next=5
    while awk -v t="$(since "$stopped")" -v s="$seconds" 'BEGIN {exit !(t < s)}'; do
        answer_new_windows "$out/box" "$out/log" "$clicked"
        if awk -v t="$(since "$clicked")" -v n="$next" 'BEGIN {exit !(t >= n)}'; then
            shot "$main" "$out/hung-${next}s.png" 2>/dev/null
            next=$((next + 5))
        fi
        sleep 0.1
    done
    open_in_hang=$(study_title && echo open || echo closed)
    middle=$(class)
    log "$seconds s into the hang, $(since "$clicked") s after the click:" \
        "the study window $open_in_hang, class file" \
        "$([ "$middle" = "$before" ] && echo "as before" || echo "CHANGED"), $boxes window(s) shown," \
        "the first ${first_box:+$(since "$clicked" "$first_box") s after the click}"
    box_after=${first_box:+$(since "$clicked" "$first_box")}
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    answered=$(now)
    log "mount answers again"
    ended=""
    if [ "$case" != exit ]; then
        for _ in $(seq 1 600); do
            study_title || { ended=$(since "$answered"); break; }
            answer_new_windows "$out/box" "$out/log" "$clicked"
            sleep 0.1
        done
        log "the study window $([ -n "$ended" ] && echo "closed $ended s" || echo "still open 60 s") after the folder answered"
        file_menu exit
        answer_until_end "$program" "$out/box" "$out/log" "$clicked"
        code=$?
    else
        answer_until_end "$program" "$out/box" "$out/log" "$clicked"
        code=$?
        ended=$(since "$answered")
        log "program ended with exit code $code, $ended s after the folder answered"
    fi
    program=""
fi
after=$(class) files=$(changed)
hold=$([ -e "$REAL/HOLD" ] && echo "HOLD left" || echo "no HOLD")
log "class file $([ "$after" = "$edited" ] && echo "as the edit leaves it" || echo "NOT as the edit leaves it ($after)");" \
    "changed: ${files:-nothing}; $hold"
next_start "$out/next" classification
next_code=$?
log "next start: exit $next_code, toolbar shown: $(toolbar), pictures: $(ls "$out/next" | tr '\n' ' ')"

verdict=PASS
[ "$after" = "$edited" ] && [ "$files" = "$edited_files" ] && [ "$hold" = "no HOLD" ] &&
    [ "$next_code" -eq 0 ] && [ -s "$out/next/study.png" ] && [ -s "$out/next/classification.png" ] && [ -n "$ended" ] || verdict=FAIL
case $case in
    signal)
        [ "$(toolbar)" = 0 ] && [ "$code" -eq 143 ] && [ "$boxes" -eq 0 ] &&
            awk -v e="$ended" 'BEGIN {exit !(e <= 5)}' || verdict=FAIL
        echo "closing save (signal, $LANG): $verdict ended $ended s after SIGTERM (exit $code)," \
             "class file $([ "$after" = "$edited" ] && echo edited || echo "NOT edited"), toolbar $(toolbar)," \
             "$hold, next start $next_code"
        ;;
    *)
        [ "$open_in_hang" = open ] && [ "$middle" = "$before" ] && [ -n "$box_after" ] && [ "$code" -eq 0 ] ||
            verdict=FAIL
        echo "closing save ($case $click_at s into a hang of $seconds s, $LANG): $verdict first box ${box_after:-never} s" \
             "after the click, $boxes window(s) answered; ended $ended s after the folder answered (exit $code);" \
             "class file $([ "$after" = "$edited" ] && echo edited || echo "NOT edited"), $hold, next start $next_code"
        ;;
esac
[ "$verdict" = PASS ]
