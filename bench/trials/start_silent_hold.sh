#!/bin/bash
# Trial: a start whose new HOLD cannot be read. The database is one mount of
# an sshfs pair whose server fails every open of a file named HOLD
# (hold_fault.sh) for SECONDS from before the start: the start makes its HOLD
# (a link from its own name, which the fault leaves alone) and then cannot
# read it back to confirm it. The program runs under Xvfb; every window that
# shows is shot and answered with Return (its default button); the notice of
# the wait may show first. Then the
# same start unattended (RERIDAVO_UNATTENDED: every message on stderr), for
# the words. Wanted, both times: no question about an unreadable hold (that
# hold is the start's own); one box telling the server's error, or, when it
# answers nothing, saying the folder does not answer right now; the program
# ended; no HOLD naming it left in the folder once the
# server answers (one it could not remove names an ended process); and the
# next start, with the server answering, opens the database without a box
# (a passing notice while it waits for the folder is no box).
# HOLD_FAULT_MODE=hang: the server answers nothing while HOLD is unreadable
# (hold_fault.sh), rather than an error.
#   start_silent_hold.sh DIR [DISPLAY] [SECONDS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2370).
# SECONDS: how long HOLD cannot be read (20). LANG_OF_TRIAL: the locale
# (es_AR.UTF-8). BIN names the build folder (build/ of this tree). Keeps the
# shots and outputs in DIR/out/ (SHOTS: also copied there); prints the
# verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:84}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
. "$here/hold_fault.sh"
trial_folders
log() { echo "$*" | tee -a "$out/log"; }
fail=""
failed() { fail="$fail; $*"; log "  FAIL: $*"; }

display_up "$dir"
hold_fault_up "$dir" "${PORT:-2370}" || { echo "start silent hold: FAIL no sshfs pair"; exit 1; }
program=""
trap '[ -n "$program" ] && kill -KILL "$program" 2>/dev/null; hold_fault_down "$dir"' EXIT
program_env "$M1"
demo_study_once half.raw 0.5 "$out/log" Prueba Uno
unreadable=$(caption "El archivo")  # the question's first words
holds() { (cd "$REAL" && ls -a | grep '^HOLD' | paste -sd' '); }

# One start with HOLD unreadable for SECONDS; MODE: gui or unattended.
start_once() { # MODE
    local mode=$1 started ended="" boxes=0 first_box="" seen="" lifted=no code
    rm -rf "${REAL:?}"/* "$RERIDAVO_CONFIG_DIR" && cp -a "$dir/base"/. "$REAL"/
    touch "$HOLD_FAULT_FLAG"
    started=$(now)
    if [ "$mode" = gui ]; then
        "$bin/app/reridavo-zuvoru" >"$out/$mode.out" 2>&1 &
    else
        RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" >"$out/$mode.out" 2>&1 &
    fi
    program=$!
    seen=""
    while awk -v t="$(since "$started")" 'BEGIN {exit !(t < 90)}'; do
        if [ $lifted = no ] && awk -v t="$(since "$started")" -v s="$seconds" 'BEGIN {exit !(t >= s)}'; then
            rm -f "$HOLD_FAULT_FLAG"
            lifted=yes
            log "  $(since "$started") s: HOLD readable again"
        fi
        if ! kill -0 "$program" 2>/dev/null; then
            [ -z "$ended" ] && ended=$(now)
            [ $lifted = yes ] && break
        fi
        [ "$mode" = gui ] && [ -z "$ended" ] && answer_new_windows "$out/$mode-box" "$out/log" "$started"
        sleep 0.1
    done
    rm -f "$HOLD_FAULT_FLAG"
    if [ -n "$ended" ]; then
        wait "$program"
        code=$?
        log "  ended $(since "$started" "$ended") s after the start (exit $code)"
    else
        kill -KILL "$program"
        failed "$mode: still running 90 s after the start"
    fi
    program=""
    [ "$mode" = gui ] && log "  boxes: $boxes, the first $([ -n "$first_box" ] && since "$started" "$first_box") s after the start"
    # The wait's notice (a window without buttons) may come first, at once.
    [ "$mode" = gui ] && { [ "$boxes" -lt 1 ] || [ "$boxes" -gt 2 ] ||
        { [ "$boxes" -eq 2 ] && awk -v t="$(since "$started" "$first_box")" 'BEGIN {exit !(t > 3)}'; }; } &&
        failed "$mode: $boxes windows"
    if [ "$mode" = unattended ]; then
        sed 's/^/    | /' "$out/$mode.out" | tee -a "$out/log"
        grep -qF "$unreadable" "$out/$mode.out" && failed "$mode: asked about an unreadable hold"
        # A server that answers an error is told by it; one that answers
        # nothing, as a folder that does not answer right now.
        if [ "${HOLD_FAULT_MODE:-}" = hang ]; then
            grep -qE "no responde en este momento|does not answer right now" "$out/$mode.out" ||
                failed "$mode: no word that the folder does not answer"
        else
            grep -qE "^error: " "$out/$mode.out" || failed "$mode: no error told"
        fi
    fi
    sleep 1
    local left
    left=$(holds)
    log "  left in the folder: ${left:-nothing of the hold}"
    [ -e "$REAL/HOLD" ] && log "  HOLD: $(tr '\n' ' ' <"$REAL/HOLD")"
    # The next start, the server answering: it opens without a word.
    next_start "$out/$mode-next" || failed "$mode: the next start failed (exit $?)"
    sed 's/^/    next | /' "$out/$mode-next.out" | tee -a "$out/log"
    grep -qE '^(error|warning|question):' "$out/$mode-next.out" && failed "$mode: the next start showed a box"
    [ -n "$(holds)" ] && failed "$mode: $(holds) left after the next start"
}

log "start with HOLD unreadable for $seconds s (${LANG_OF_TRIAL:-es_AR.UTF-8})"
for mode in gui unattended; do
    log "$mode:"
    start_once "$mode"
done
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$out"/*.png "$out"/*.out "$out/log" "$SHOTS/" 2>/dev/null
if [ -z "$fail" ]; then
    echo "start silent hold: PASS"
else
    echo "start silent hold: FAIL${fail}"
    exit 1
fi
