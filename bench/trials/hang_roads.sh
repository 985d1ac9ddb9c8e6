#!/bin/bash
# Trial: the window's roads that write the database, started while its mount
# hangs. The database is one mount of an sshfs pair (sshfs_pair.sh) holding
# one study (number 1); the program runs under Xvfb, driven by xdotool. The
# sshd serving the mount is stopped (SIGSTOP: every call there waits) for
# SECONDS; CLICK_AT seconds into that stop (once the hold's last confirmation
# has lapsed) one CASE is started with a click; every window that shows is
# shot and answered with Return (its default button):
#   import  Archivo -> Importar -> Grabaciones ...: the dialog, opened before
#           the stop with a recording (another study's files as a current
#           .ecg) in the listed folder and its row selected; the click on
#           Importar. Wanted: once the folder answers, the database holds the
#           whole new study (study 2, its recording as imported, its
#           patient) or nothing of it, also after the next start.
#           Also wanted: within 10 s of the folder's answer, the program
#           still running and the database holding the whole study or
#           nothing of it. 3 s after the first box is answered, the study
#           chooser is opened (Ctrl+A), shot (0-chooser-in-hang.png: a study
#           the import left must not be offered) and closed.
#   newstudy Archivo -> Nuevo estudio (Ctrl+N) from a memory card
#           (RERIDAVO_CARD: a recording make-recordings wrote), its prompt
#           answered and the study data dialog filled in (the patient
#           "Tarjeta") before the stop; the click on Aceptar. Wanted as for
#           the import, the whole new study being study 2 with its patient
#           named in the tables.
#   studydata Study 1 opened, its data dialog (F2) shown and its patient's
#           surname lengthened ("Editado") before the stop; the click on
#           Aceptar, whose save takes the database's folder lock first.
#           Wanted: one box within 17 s of the click, the window painted
#           meanwhile; where the change is once the folder answers is told.
#   open    Ctrl+A, then a double click on study 1 in the chooser. Wanted: a
#           box within 17 s of the double click, and, 10 s after the folder
#           answers, as many descriptors (/proc/PID/fd) naming a file as
#           before the stop: the open that came back late was closed.
#   delete  Archivo -> Organizador, opened before the stop with study 1
#           selected; the click on Eliminar, its question answered (Yes).
#           Wanted: a box within 17 s of the answer, and study 1 whole once
#           the folder answers; the box must say that nothing was deleted
#           (look at its picture: its text cannot be copied from it).
#   archive Archivo -> Organizador, opened before the stop with study 1
#           selected, Guardar en archivo... chosen and its file dialog shown
#           in DIR/home (outside the mount) with the name it offers; the
#           click is its Return. Wanted: a box within 17 s of the click, no
#           archive nor temporary file left in DIR/home, study 1 whole once
#           the folder answers, and the same save, tried again then, done in
#           full (the archive holds study 1's files as they are).
# DELAY_MS=D: no hang; the mount's every request is answered D ms late
# (sftp_delay.py) instead, SECONDS is how long the road is watched. With
# CANCEL=first as well, the wait's notice is looked at from the click
# (wait_seen.py, in DIR/out/seen) and its Cancelar clicked once offered;
# CANCEL=late, the first Cancelar offered once a window came (the import's
# acquisition: its study made; its Iniciar clicked 3 s after it showed,
# Return may come in a wait and be dropped); CANCEL=S, the one on offer S
# seconds after the click or the first offered later. The box that tells the cancel is
# shot as the others (look at what it says of what the road left against
# what the database holds 10 s after the folder answers).
# STOP_AFTER=S (import): the click comes with the folder answering, the
# hang S seconds later, the acquisition dialog's default button pressed
# meanwhile. Unfinished: the trial does not yet lead the acquisition to its
# end, so the program is ended with SIGTERM and the next start removes the
# study it left; its verdict says nothing of the road yet.
# The main window, and the dialog when there is one, are shot every 2 s of
# the wait (are they painted?). When a box showed is told by a look every
# 0.1 s apart from those shots (stamp_new_windows).
#   hang_roads.sh DIR CASE [DISPLAY] [SECONDS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2350).
# SECONDS: how long the mount hangs (40; 0: no hang, a control). LANG_OF_TRIAL: the locale
# (es_AR.UTF-8). BIN names the build folder (build/ of this tree). Keeps the
# shots in DIR/out/ (SHOTS: also copied there); prints the verdict last; exit
# 0 when it passes.
set -u
dir=$1 case=$2
export DISPLAY=${3:-:81}
seconds=${4:-40} click_at=${CLICK_AT:-2.5}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
case $case in import | newstudy | studydata | open | delete | archive) ;; *) echo "hang_roads.sh: no case $case" >&2; exit 2 ;; esac
trial_folders
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
verdict() { # PASS|FAIL TEXT
    echo "hang roads ($case): $*"
    [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS/$case" && cp "$out"/*.png "$out/log" "$SHOTS/$case/" 2>/dev/null
    [ "$1" = PASS ]
    exit
}

display_up "$dir"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
SFTP_DELAY_MS=${DELAY_MS:-} "$here/sshfs_pair.sh" up "$dir" "${PORT:-2350}" >/dev/null ||
    verdict FAIL "no sshfs pair"
program_on_pair
# Study 1 in the database; the recording to import (another study's files)
# in DIR/home, the folder the import dialog lists first.
if [ ! -e "$dir/base/00000001.ecg" ]; then
    rm -rf "$dir/base" "$dir/home" "$dir/src" "${REAL:?}"/*
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
    # Beside the mount: no request of it delayed (DELAY_MS).
    RERIDAVO_DATA_DIR=$REAL "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >>"$out/log" 2>&1
    cp -a "$REAL" "$dir/base"
    RERIDAVO_CONFIG_DIR=$dir/cfg0 RERIDAVO_DATA_DIR=$dir/src \
        "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Nueva Importada 20261215090000 >>"$out/log" 2>&1
    mkdir -p "$dir/home"
    for f in "$dir/src"/00000001.*; do cp "$f" "$dir/home/recording.${f##*.}"; done
fi
# The memory card of the new study: the same half hour as a recording.
[ -d "$dir/rec/card" ] || "$bin/tools/make-recordings" "$dir/half.raw" 2 250 "$dir/rec" 1800 >>"$out/log" 2>&1
export RERIDAVO_CARD=$dir/rec/card
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/
rm -f "$dir/home"/*.zip*
study1() { (cd "$REAL" && sha256sum 00000001.* 2>/dev/null | sort -k2); }
# The entries of the archives in DIR/home as study1 shows the study's files.
archived() {
    local zip entry
    for zip in "$dir/home"/*.zip; do
        [ -e "$zip" ] || continue
        for entry in $(unzip -Z1 "$zip" | sort); do
            echo "$(unzip -p "$zip" "$entry" | sha256sum | cut -d' ' -f1)  $entry"
        done
    done
}
before=$(study1)
# The program's descriptors (number -> target) in DIR/out/fds-WHEN; prints
# how many name a file (not a pipe, socket or eventfd, which its threads
# come and go with).
files_open() { # WHEN
    ls -l /proc/"$program"/fd 2>/dev/null | sed -n 's/.* \([0-9]* -> .*\)/\1/p' | sort -n >"$out/fds-$1"
    grep -c ' -> /' "$out/fds-$1"
}
# What the database holds of the new study (imported, or made from the
# card): its files, and whether any file other than them names its patient.
# Whole: every file the import brings (a new study: its document and
# recording), and its patient named.
case $case in newstudy) patient=Tarjeta ;; studydata) patient=Editado ;; *) patient=Importada ;; esac
imported() {
    local files named whole
    files=$(cd "$REAL" && ls 00000002.* 2>/dev/null | paste -sd' ')
    named=$(cd "$REAL" && grep -l -a "$patient" -- * 2>/dev/null | grep -v '^00000002\.' | paste -sd' ')
    if [ "$case" = newstudy ]; then
        whole=$([[ " $files " == *" 00000002.ecg "* && " $files " == *" 00000002.study "* ]] && echo yes)
    else
        whole=$([ "$(echo "$files" | wc -w)" -eq "$(ls "$dir/src"/00000001.* | wc -l)" ] && echo yes)
    fi
    if [ -z "$files" ] && [ -z "$named" ]; then
        echo nothing
    elif [ "$whole" = yes ] && [ -n "$named" ]; then
        echo "whole ($files; named in $named)"
    else
        echo "PART ($files; named in ${named:-none})"
    fi
}

# In DIR/home, where the archive's file dialog opens.
(cd "$dir/home" && HOME=$dir/home exec "$bin/app/reridavo-zuvoru") >"$out/program.out" 2>&1 &
program=$!
# The main window, not the start's (a slow share shows it first).
main=$(main_window 150) || verdict FAIL "no main window"
xdotool windowsize "$main" 1200 800
sleep 1
dialog=""
case $case in
import)
    # Archivo: the Importar submenu is second from the end; its second item.
    xdotool windowfocus --sync "$main" key "$(menu_key '&Archivo')" && sleep 0.7
    xdotool key Up Up Right && sleep 0.5 && xdotool key Down Return
    dialog=$(window "$(caption "Importar grabaciones de Reridavo Zuvoru 3")" 10) || verdict FAIL "no import dialog"
    sleep 1
    xdotool mousemove --window "$dialog" 60 65 click 1 && sleep 0.5
    shot "$dialog" "$out/0-dialog.png"
    ;;
newstudy)
    # Ctrl+N; the card's prompt answered (Aceptar); the study data dialog.
    # The main window is shot first: the dialog closes at the click, and
    # the move is compared with the main window as it was with none open.
    shot "$main" "$out/0-main.png"
    xdotool windowfocus --sync "$main" key ctrl+n
    prompt=$(window "^$(caption 'Reridavo Zuvoru')\$" 10 "$main") || verdict FAIL "no card prompt"
    sleep 0.5
    xdotool windowfocus --sync "$prompt" key Return
    dialog=$(window "^$(caption 'Datos del estudio')\$" 10) || verdict FAIL "no study data dialog"
    sleep 1
    xdotool windowfocus --sync "$dialog" type "$patient"
    sleep 0.5
    shot "$dialog" "$out/0-dialog.png"
    ;;
studydata)
    # Study 1 opened; the main window shot (as for the new study); F2.
    xdotool windowfocus --sync "$main" key ctrl+a
    chooser=$(window "^$(caption 'Abrir estudio')\$" 10) || verdict FAIL "no study chooser"
    sleep 1
    xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
    window "$(caption 'Estudio: ')" 30 >/dev/null || verdict FAIL "the study did not open"
    sleep 2
    shot "$main" "$out/0-main.png"
    xdotool windowfocus --sync "$main" key F2
    dialog=$(window "^$(caption 'Datos del estudio')\$" 10) || verdict FAIL "no study data dialog"
    sleep 1
    xdotool windowfocus --sync "$dialog" key End type "$patient"
    sleep 0.5
    shot "$dialog" "$out/0-dialog.png"
    ;;
delete | archive)
    xdotool windowfocus --sync "$main" key ctrl+o
    dialog=$(window "^$(caption 'Organizador de estudios')\$" 10) || verdict FAIL "no organizer"
    sleep 1
    xdotool mousemove --window "$dialog" 60 65 click 1 && sleep 0.5
    shot "$dialog" "$out/0-dialog.png"
    ;;
esac
# Guardar en archivo..., the second button from the left.
choose_archive_save() {
    local w
    files=""
    click_from_corner "$dialog" 150 20 left
    for _ in $(seq 1 100); do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            [ "$w" = "$main" ] || [ "$w" = "$dialog" ] || files=$w
        done
        [ -n "$files" ] && return 0
        sleep 0.1
    done
    return 1
}
if [ "$case" = archive ]; then
    choose_archive_save || verdict FAIL "no file dialog"
    sleep 1
    shot "$files" "$out/0-files.png"
fi
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ') boxes=0 first_box=""
# STOP_AFTER (import): the click first, the folder answering; the hang
# STOP_AFTER seconds later (the acquisition's Iniciar answered meanwhile).
if [ "$case" = import ] && [ -n "${STOP_AFTER:-}" ]; then
    click_from_corner "$dialog" 140 20
    early=$(now)
    log "import: clicked with the folder answering"
    while awk -v t="$(since "$early")" -v s="$STOP_AFTER" 'BEGIN {exit !(t < s)}'; do
        answer_new_windows "$out/early-box" "$out/log" "$early"
        sleep 0.1
    done
    case=import-late
fi
# SECONDS 0: no hang, a control of the case with the folder answering.
[ "$seconds" -gt 0 ] && [ -z "${DELAY_MS:-}" ] && kill -STOP "$SSHD_M1" "$SFTP_M1" &&
    log "mount hung: the sshd and sftp-server serving m1 stopped"
shot "$main" "$out/main-before.png"
fds_before=$(files_open before)
stopped=$(now)
stamp_new_windows "$out/stamps" &
stamper=$!
sleep "$click_at"
case $case in
import) click_from_corner "$dialog" 140 20 ;;
newstudy | studydata) click_from_corner "$dialog" 140 20 ;;
import-late) ;;
open) xdotool windowfocus --sync "$main" key ctrl+a ;;
delete) click_from_corner "$dialog" 40 20 left ;;
archive) xdotool windowfocus --sync "$files" key Return ;;
esac
clicked=$(now)
log "$case: clicked $(since "$stopped" "$clicked") s into the hang"
cancel_at=""
if [ -n "${CANCEL:-}" ]; then
    /usr/bin/python3 "$here/wait_seen.py" "$out/seen" "$seconds" --pace 0.1 &
    seer=$!
fi
if [ "$case" = open ]; then
    chooser=$(window "^$(caption 'Abrir estudio')\$" "$seconds") && {
        log "open: the chooser shown $(since "$clicked") s after Ctrl+A"
        seen="$seen $chooser"
        shot "$chooser" "$out/0-chooser.png"
        xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
        clicked=$(now)
    }
fi
# 8 s into the wait, the window in front is moved away and back: is what
# the move uncovered painted again?
# The study data dialog closes on Aceptar: the main window is in front then.
case $case in newstudy | studydata) dialog="" ;; esac
front=${dialog:-$main} front_before=$out/$([ -n "$dialog" ] && echo 0-dialog || echo main-before).png
case $case in newstudy | studydata) front_before=$out/0-main.png ;; esac
moved=""
questions=$([ "$case" = delete ] && echo 1 || echo 0)  # boxes before the wait
painted=0
while awk -v t="$(since "$stopped")" -v s="$seconds" 'BEGIN {exit !(t < s)}'; do
    # Cancelar on offer now (the notice's last news), after SINCE.
    offered=$([ -n "${CANCEL:-}" ] && [ -z "$cancel_at" ] &&
        { [[ ! $CANCEL =~ ^[0-9.]+$ ]] || awk -v t="$(since "$clicked")" -v s="$CANCEL" 'BEGIN {exit !(t >= s)}'; } &&
        awk -v s="$([ "$CANCEL" = late ] && echo "${first_box:-9e99}" || echo 0)" '
            $1 >= s && ($2 == "cancelar" || $2 == "notice" || $2 == "gone") {last = $2; at = $3 " " $4}
            END {if (last == "cancelar") print at}' "$out/seen/log" 2>/dev/null)
    if [ -n "$offered" ]; then
        read -r X Y <<<"$offered"
        xdotool mousemove "$X" "$Y" click 1
        cancel_at=$(since "$clicked")
        log "$case: Cancelar clicked $cancel_at s after the click"
        touch "$out/seen/stop"
    fi
    answer_new_windows "$out/box" "$out/log" "$clicked"
    t=$(since "$clicked")
    if [ "${t%.*}" -ge $((painted * 2)) ]; then
        shot "$main" "$out/main-$((painted * 2))s.png"
        [ -n "$dialog" ] && shot "$dialog" "$out/dialog-$((painted * 2))s.png"
        painted=$((painted + 1))
    fi
    # The chooser opened once the import's box was answered: is what the
    # import left offered?
    if [ "${CANCEL:-}" = late ] && [ -z "${started_acquisition:-}" ] && [ "$boxes" -gt 0 ] &&
        awk -v t="$(since "$first_box")" 'BEGIN {exit !(t >= 3)}'; then
        started_acquisition=$(window "^$(caption 'Adquisición de ECG')\$" 1) &&
            click_from_corner "$started_acquisition" 224 22 && log "$case: Iniciar clicked"
    fi
    # (Not with CANCEL: a chooser over the acquisition is no matter of it.)
    if [ "$case" = import ] && [ -z "${CANCEL:-}" ] && [ -z "${looked:-}" ] && [ "$boxes" -gt 0 ] &&
        awk -v t="$(since "$first_box")" 'BEGIN {exit !(t >= 3)}'; then
        looked=yes
        xdotool windowfocus --sync "$main" key ctrl+a
        if in_hang_chooser=$(window "^$(caption 'Abrir estudio')\$" 5); then
            seen="$seen $in_hang_chooser"
            sleep 1
            shot "$in_hang_chooser" "$out/0-chooser-in-hang.png"
            log "import: the chooser shown in the hang (0-chooser-in-hang.png)"
            xdotool windowfocus --sync "$in_hang_chooser" key Escape
        else
            log "import: no chooser within 5 s of Ctrl+A in the hang"
        fi
    fi
    if [ -z "$moved" ] && [ "$boxes" -eq "$questions" ] && [ "${t%.*}" -ge 8 ]; then
        moved=$(painted_after_move "$front" "$front_before" "$out/moved.png")
        log "moved away and back $(since "$clicked") s after the click: $moved"
    fi
    sleep 0.1
done
[ -n "${CANCEL:-}" ] && touch "$out/seen/stop" && wait "$seer"
kill -CONT "$SSHD_M1" "$SFTP_M1"
answered=$(now)
log "mount answers again, $(since "$clicked") s after the click"
# The roads finish; every window shown till 10 s after is answered.
while awk -v t="$(since "$answered")" 'BEGIN {exit !(t < 10)}'; do
    answer_new_windows "$out/box" "$out/log" "$clicked"
    sleep 0.1
done
kill "$stamper"
shot "$main" "$out/main-after.png"
fds_after=$(files_open after)
running=$(kill -0 "$program" 2>/dev/null && echo running || echo "NOT running")
held_then=$(case $case in import | import-late | newstudy) imported ;; esac)
log "10 s after the folder answered: the program $running, $fds_after files open ($fds_before" \
    "before the stop; all descriptors: $(wc -l <"$out/fds-after"), $(wc -l <"$out/fds-before") before)${held_then:+," \
    "the database holds $held_then}"
diff "$out/fds-before" "$out/fds-after" >>"$out/log"
if [ "$case" = archive ]; then
    left=$(cd "$dir/home" && ls -- *.zip* 2>/dev/null | paste -sd' ')
    log "archive: left in DIR/home after the hang: ${left:-nothing}"
    # The same save again: study 1 selected anew (a save clears the
    # selection), its file dialog and the box that tells the archive saved
    # answered with Return.
    xdotool mousemove --window "$dialog" 60 65 click 1 && sleep 0.5
    again=$(now) boxes_before=$boxes
    click_from_corner "$dialog" 150 20 left
    while [ $((boxes - boxes_before)) -lt 2 ] &&
        awk -v t="$(since "$again")" 'BEGIN {exit !(t < 30)}'; do
        answer_new_windows "$out/again-box" "$out/log" "$again"
        sleep 0.1
    done
    sleep 1
    saved=$(archived)
fi
[ -n "$dialog" ] && xdotool windowfocus --sync "$dialog" key Escape 2>/dev/null && sleep 0.5
# Archivo -> Salir.
xdotool windowfocus --sync "$main" key "$(menu_key '&Archivo')" && sleep 0.7 && xdotool key Up Return
answer_until_end "$program" "$out/end-box" "$out/log" "$clicked"
code=$?
program=""
log "program ended with exit code $code"
# The first box after the click (after the delete's question).
box_line=$(grep -E '^[0-9.]+ s: window' "$out/log" | grep -v -e 'end-box' -e 'early-box' -e 'again-box' |
    { [ "$case" = delete ] && sed -n 2p || sed -n 1p; })
# From the click, or for the delete from the answer to its question (the
# seconds the trial logged as it answered, the moment the deletion begins).
from=$clicked
[ "$case" = delete ] &&
    from=$(awk -v c="$clicked" '/^[0-9.]+ s: window/ {printf "%.3f", c + $1; exit}' "$out/log")
box_at=$(awk -v c="$from" -v skip="${chooser:-none}" -v n=$([ "$case" = delete ] && echo 2 || echo 1) '
    $2 != skip && ++k == n {printf "%.2f", $1 - c}' "$out/stamps")
log "first box: ${box_line:-none}; it showed ${box_at:-never} s after the $([ "$case" = delete ] && echo answer || echo click)"
in_time=$(awk -v t="${box_at:-999}" 'BEGIN {print (t <= 17) ? "yes" : "no"}')
[ "$moved" = "not painted" ] && in_time=no
case $case in
import | import-late | newstudy)
    now_held=$(imported)
    next_start "$out/next"
    next=$?
    then_held=$(imported)
    log "$case: the database holds $now_held; after the next start (exit $next) $then_held"
    # One box, within 17 s of the click, the window painted meanwhile
    # (the late import's boxes came before the hang: only the database
    # counts there).
    told="box ${box_at:-none} s after the click, $boxes window(s) in all, ${moved:-not moved} after a move"
    [ "$case" != import-late ] && { [ "$in_time" = yes ] && [ "$boxes" -eq 1 ] || told="$told (WANTED: one box within 17 s, painted)"; }
    told="$told; 10 s after the folder answered the program $running and the database holds $held_then; after Exit $now_held"
    case "$running/$held_then/$now_held/$then_held/$told" in
    *WANTED*) verdict FAIL "$told, after the next start $then_held" ;;
    running/nothing/nothing/nothing/* | running/whole*/whole*/whole*/*)
        verdict PASS "$told, also after the next start" ;;
    *) verdict FAIL "$told, after the next start $then_held" ;;
    esac
    ;;
open)
    [ "$in_time" = yes ] && [ "$fds_after" -eq "$fds_before" ] &&
        verdict PASS "box $box_at s after the double click, $boxes window(s) in all, ${moved:-not moved} after a move," \
            "$fds_after files open 10 s after the folder answered, as before the stop"
    verdict FAIL "box ${box_at:-none} s after the double click, $boxes window(s) in all, ${moved:-not moved} after a move," \
        "$fds_after files open 10 s after the folder answered, $fds_before before the stop"
    ;;
studydata)
    edited=$(cd "$REAL" && grep -l -a "$patient" -- * 2>/dev/null | paste -sd' ')
    log "studydata: once the folder answers, the change is in ${edited:-no file}"
    told="box ${box_at:-none} s after the click, $boxes window(s) in all, ${moved:-not moved} after a move; the change in ${edited:-no file}"
    [ "$in_time" = yes ] && [ "$boxes" -eq 1 ] && verdict PASS "$told"
    verdict FAIL "$told"
    ;;
delete)
    after=$(study1)
    kept=$([ "$before" = "$after" ] && echo whole || echo CHANGED)
    log "delete: study 1 $kept once the folder answers"
    [ "$in_time" = yes ] && [ "$kept" = whole ] &&
        verdict PASS "box $box_at s after the question's answer, study 1 whole, ${moved:-not moved} after a move"
    verdict FAIL "box ${box_at:-none} s after the question's answer, study 1 $kept, ${moved:-not moved} after a move"
    ;;
archive)
    after=$(study1)
    kept=$([ "$before" = "$after" ] && echo whole || echo CHANGED)
    full=$([ -n "$saved" ] && [ "$saved" = "$after" ] && echo "in full" || echo "NOT in full")
    log "archive: study 1 $kept once the folder answers; saved again $full"
    [ "$in_time" = yes ] && [ -z "$left" ] && [ "$kept" = whole ] && [ "$full" = "in full" ] &&
        verdict PASS "box $box_at s after the click, nothing left, study 1 whole, saved again in full, ${moved:-not moved} after a move"
    verdict FAIL "box ${box_at:-none} s after the click, left: ${left:-nothing}, study 1 $kept, saved again $full, ${moved:-not moved} after a move"
    ;;
esac
