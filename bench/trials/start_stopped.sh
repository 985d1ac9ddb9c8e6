#!/bin/bash
# Trial: a start whose database folder stops answering. The database is one
# mount of an sshfs pair (sshfs_pair.sh) holding one study; the program
# starts on it under Xvfb; the sshd serving that mount is stopped (SIGSTOP:
# every call there waits) for SECONDS. One CASE:
#   beside  another computer (mount m2, another host name) holds the folder
#           with hold_trial, renewing its hold every 12 s
#           (RERIDAVO_HOLD_RENEWAL_MS, so that the start, begun just after a
#           renewal, sees none before the stop); the stop comes 2 s into the
#           start, while the start watches that hold. Wanted: the notice,
#           which first says that the start checks whether that program is
#           at work, saying other words (that the folder does not answer)
#           2.5 s after the stop; a box within 17 s of the stop.
#   during  the stop comes 0.5 s before the start. Wanted: the notice that
#           the start waits for the folder within 2 s of the start, a box
#           within 17 s of it; once the folder answers, the next start opens
#           the database without a word.
# Both: one box, the program ended after it (answered with Return), and the
# notice never still: while it shows, it is moved past the screen's left
# edge and back again and again, and each time the part the move uncovered
# must be painted again within 2 s. The first window that shows is taken
# for the notice, every later one for a box.
#   start_stopped.sh DIR CASE [DISPLAY] [SECONDS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2410).
# SECONDS: how long the mount hangs (beside 40, during 20). LANG_OF_TRIAL:
# the locale (es_AR.UTF-8). BIN names the build folder (build/ of this
# tree). Keeps the shots in DIR/out/; prints the verdict last; exit 0 when
# it passes.
set -u
dir=$1 case=$2
export DISPLAY=${3:-:83}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
case $case in
beside) seconds=${4:-40} ;;
during) seconds=${4:-20} ;;
*) echo "start_stopped.sh: no case $case" >&2; exit 2 ;;
esac
trial_folders
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
verdict() { # PASS|FAIL TEXT
    echo "start stopped ($case): $*"
    [ "$1" = PASS ]
    exit
}

display_up "$dir"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2410}" >/dev/null || verdict FAIL "no sshfs pair"
program_on_pair
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; program_on_pair_cleanup' EXIT
if [ ! -e "$dir/base/00000001.ecg" ]; then
    rm -rf "$dir/base"
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
    RERIDAVO_DATA_DIR=$dir/base RERIDAVO_CONFIG_DIR=$dir/cfg0 \
        "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >>"$out/log" 2>&1
fi
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/

if [ "$case" = beside ]; then
    RERIDAVO_HOLD_RENEWAL_MS=12000 unshare --uts /bin/sh -c 'hostname computer2 && exec "$@"' x \
        "$bin/bench/hold_trial" "$M2" 300 no >"$out/holder.out" 2>"$out/holder.err" &
    holder=$!
    for _ in $(seq 1 300); do grep -q '^held' "$out/holder.out" && break; sleep 0.1; done
    grep -q '^held' "$out/holder.out" || verdict FAIL "computer 2 did not take the hold"
    log "computer 2 holds the folder ($(head -1 "$out/holder.out"))"
    # Just after a renewal (HOLD changed on the server).
    renewed=$(sha256sum <"$REAL/HOLD")
    for _ in $(seq 1 300); do [ "$(sha256sum <"$REAL/HOLD")" != "$renewed" ] && break; sleep 0.05; done
    log "computer 2 renewed its hold"
fi

# The moment of the stop in DIR/out/stopped.
stop_mount() { kill -STOP "$SSHD_M1" "$SFTP_M1" && now >"$out/stopped" && log "mount hung"; }
[ "$case" = during ] && stop_mount && sleep 0.5
stamp_new_windows "$out/stamps" &
stamper=$!
started=$(now)
"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
log "program started"
stopper=""
[ "$case" = beside ] && { sleep 2; stop_mount; } &
[ "$case" = beside ] && stopper=$!
# The mount answers again SECONDS after the stop, whatever the program does.
{
    while [ ! -s "$out/stopped" ]; do sleep 0.1; done
    sleep "$(awk -v s="$seconds" -v t="$(since "$(cat "$out/stopped")")" 'BEGIN {print (s > t) ? s - t : 0}')"
    kill -CONT "$SSHD_M1" "$SFTP_M1"
    log "mount answers again"
} &
resumer=$!

# The notice moved two thirds of its width past the screen's left edge and
# back to where it first showed (home_x, home_y: not where it is now, which
# a resize the program makes during a move may leave elsewhere): the seconds until the top of its left fifth shows again what it
# showed before the move (plain background, whatever the words), or
# "never" when it is not back within 3 s (or the notice went meanwhile).
repaint_after_move() { # WINDOW TAG
    local X Y WIDTH HEIGHT back band_before t
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')" || return 1
    band() { pngtopnm "$1" 2>/dev/null | pamcut -left 2 -top 2 -width $((WIDTH / 5)) -height 12 2>/dev/null; }
    shot "$1" "$out/$2-before.png" || return 1
    band_before=$(band "$out/$2-before.png" | od -An -tx1 | tr -d ' \n' | md5sum)
    xdotool windowmove "$1" $((-WIDTH * 2 / 3)) "$Y" 2>/dev/null || return 1
    sleep 0.3
    xdotool windowmove "$1" "$home_x" "$home_y" 2>/dev/null || return 1
    back=$(now)
    for _ in $(seq 1 30); do
        shot "$1" "$out/$2-after.png" 2>/dev/null || break
        if [ "$(band "$out/$2-after.png" | od -An -tx1 | tr -d ' \n' | md5sum)" = "$band_before" ]; then
            since "$back"
            return 0
        fi
        sleep 0.1
    done
    echo never
}

notice="" notice_at="" box="" box_at="" boxes=0 probes=0 repaints="" slowest=0 reworded=""
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
while awk -v t="$(since "$started")" 'BEGIN {exit !(t < 60)}'; do
    kill -0 "$program" 2>/dev/null || break
    # Still there 2 s after its box was answered: what its threads wait in.
    if [ -n "${answered_at:-}" ] && [ -z "${lingering:-}" ] &&
        awk -v t="$(since "$answered_at")" 'BEGIN {exit !(t >= 2)}'; then
        lingering=$(for t in /proc/"$program"/task/*; do
            echo "$(awk '{print $3}' "$t/stat" 2>/dev/null)/$(cat "$t/wchan" 2>/dev/null)"
        done | sort | uniq -c | paste -sd' ')
        log "2 s after its box was answered the program still runs, its threads (state/wait): $lingering"
    fi
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        case " $seen " in *" $w "*) continue ;; esac
        seen="$seen $w"
        if [ -z "$notice" ]; then
            notice=$w notice_at=$(since "$started")
            sleep 0.3
            eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y)=')"
            home_x=$X home_y=$Y
            shot "$w" "$out/notice-first.png"
            log "notice shown $notice_at s after the start: \"$(xdotool getwindowname "$w")\" (notice-first.png)"
        else
            boxes=$((boxes + 1))
            [ -z "$box" ] && box=$w box_at=$(since "$started")
            sleep 0.3
            shot "$w" "$out/box-$boxes.png"
            log "box $boxes shown $(since "$started") s after the start (box-$boxes.png)"
            xdotool windowfocus --sync "$w" key Return 2>/dev/null
            answered_at=$(now)
        fi
    done
    # Beside: the notice's words 2.5 s after the stop, against its first.
    if [ "$case" = beside ] && [ -z "$reworded" ] && [ -n "$notice" ] && [ -z "$box" ] && [ -s "$out/stopped" ] &&
        awk -v t="$(since "$(cat "$out/stopped")")" 'BEGIN {exit !(t >= 2.5)}'; then
        shot "$notice" "$out/notice-stopped.png"
        reworded=$(cmp -s <(pngtopnm "$out/notice-first.png") <(pngtopnm "$out/notice-stopped.png") && echo no || echo yes)
        log "the notice $([ "$reworded" = yes ] && echo "says other words" || echo "says the SAME words") $(since "$(cat "$out/stopped")") s after the stop (notice-stopped.png)"
    fi
    if [ -n "$notice" ] && [ -z "$box" ] && xdotool getwindowname "$notice" >/dev/null 2>&1 &&
        xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$notice"; then
        probes=$((probes + 1))
        at=$(since "$started")
        took=$(repaint_after_move "$notice" "probe-$probes") || took=""
        # A notice gone meanwhile (the box came) tells nothing.
        [ "$took" = never ] && ! xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$notice" && took=""
        if [ -n "$took" ]; then
            repaints="$repaints $at:$took"
            [ "$took" = never ] && slowest=never
            [ "$slowest" != never ] && slowest=$(awk -v a="$slowest" -v b="$took" 'BEGIN {print (b > a) ? b : a}')
            cp "$out/probe-$probes-after.png" "$out/notice-$probes.png" 2>/dev/null
        fi
    fi
    sleep 0.1
done
ended=""
[ -n "$stopper" ] && wait "$stopper"
stopped=$(cat "$out/stopped")
kill -0 "$program" 2>/dev/null || ended=$(since "$started")
[ -z "$ended" ] && log "program still running 60 s after its start; windows: $(windows | paste -sd'|')" &&
    kill -TERM "$program"
wait "$program"
code=$?
program=""
if [ -n "$ended" ]; then
    log "program ended $ended s after its start, $(since "$stopped" "$(awk -v a="$started" -v e="$ended" 'BEGIN {printf "%.3f", a + e}')") s after the stop (exit $code)"
else
    log "program ended only by SIGTERM (exit $code)"
fi
wait "$resumer"
kill "$stamper" 2>/dev/null
# The box as a look every 0.1 s saw it (the second window that showed).
box_stamp=$(awk -v a="$started" 'NR == 2 {printf "%.2f", $1 - a; exit}' "$out/stamps")
notice_stamp=$(awk -v a="$started" 'NR == 1 {printf "%.2f", $1 - a; exit}' "$out/stamps")
from_stop=$(awk -v b="$box_stamp" -v s="$stopped" -v a="$started" 'BEGIN {if (b == "") print "never"; else printf "%.2f", a + b - s}')
log "notice at ${notice_stamp:-never} s, box at ${box_stamp:-never} s after the start (${from_stop} s after the stop), $boxes box(es)"
log "repaints after a move (s into the start:seconds to paint):${repaints:- none}"
next=""
if [ "$case" = during ]; then
    next_start "$out/next"
    nextcode=$?
    grep -qE '^(error|warning|question):' "$out/next.out" && next="the next start showed a box" ||
        { [ "$nextcode" -ne 0 ] && next="the next start failed (exit $nextcode)"; }
    log "next start: exit $nextcode $(grep -E '^(error|warning|question):' "$out/next.out" | paste -sd'|')"
fi
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$out"/*.png "$out/log" "$SHOTS/" 2>/dev/null
told="notice ${notice_stamp:-never} s and box ${box_stamp:-never} s after the start (${from_stop} s after the stop),"
told="$told $boxes box(es), ${probes} move(s) of the notice, the slowest painted again after ${slowest} s"
ok=yes
[ "$boxes" -eq 1 ] && [ -n "$ended" ] || ok=no
if [ "$slowest" = never ] || awk -v t="$slowest" 'BEGIN {exit !(t > 2)}'; then ok=no; fi
[ "$probes" -gt 0 ] || ok=no
if [ "$case" = beside ]; then
    awk -v t="$from_stop" 'BEGIN {exit !(t != "never" && t <= 17)}' || ok=no
    told="$told, the notice reworded after the stop: ${reworded:-not looked at}"
    [ "$reworded" = yes ] || ok=no
else
    awk -v n="${notice_stamp:-99}" -v b="${box_stamp:-99}" 'BEGIN {exit !(n <= 2 && b <= 17)}' || ok=no
    [ -z "$next" ] || { ok=no; told="$told; $next"; }
fi
[ "$ok" = yes ] && verdict PASS "$told"
verdict FAIL "$told"
