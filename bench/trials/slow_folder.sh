#!/bin/bash
# Trial: a database folder that answers every call late. The database is one
# mount of an sshfs pair (sshfs_pair.sh) whose sftp server hands on each
# request DELAY_MS after it came (sftp_delay.py), holding the processed
# 24-hour study (day_study.sh). The program, under Xvfb, opens it: Ctrl+A,
# a double click on it in the chooser. The main window is shot every second
# and, until the study window shows, moved away and back every 2 s from 1 s
# after the double click (is its menu bar painted again?); any
# other window that shows is a box, shot and answered with Return. Then the
# same open without a window (RERIDAVO_UNATTENDED, --screenshots main
# study), whose notices come on stderr: is the folder told as slow? Wanted:
# the study opened, not refused (no box), the window painted meanwhile, and
# the folder told as answering slowly.
#   slow_folder.sh DIR [DISPLAY] [DELAY_MS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2420).
# DELAY_MS: how late each request is answered (60; 0 for a control through
# the same server, whose study window may show before the first move). LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the
# build folder (build/ of this tree). Keeps the shots in DIR/out/; prints
# the verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:83}
delay=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
. "$here/day_study.sh"
trial_folders
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
verdict() { # PASS|FAIL TEXT
    echo "slow folder ($delay ms a request): $*"
    [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && cp "$out"/*.png "$out/log" "$SHOTS/" 2>/dev/null
    [ "$1" = PASS ]
    exit
}

display_up "$dir"
day_study "$dir/work" >/dev/null 2>&1 || verdict FAIL "no day study"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
SFTP_DELAY_MS=$delay "$here/sshfs_pair.sh" up "$dir" "${PORT:-2420}" >/dev/null ||
    verdict FAIL "no sshfs pair"
program_on_pair
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/work/base"/. "$REAL"/
# One call the mount must send: a name never looked at.
began=$(now)
stat "$M1/absent-$RANDOM$RANDOM" >/dev/null 2>&1
log "one look at a name on the mount: $(awk -v a="$began" -v b="$(now)" 'BEGIN {printf "%.0f", (b - a) * 1000}') ms"

began=$(now)
"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
# The main window, not the start's window (a small window of the same name).
main=$(main_window) || verdict FAIL "no main window"
log "main window shown $(since "$began") s after the start"
started_up=$(now)
xdotool windowsize "$main" 1200 800
sleep 1
shot "$main" "$out/main-before.png"
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window "^$(caption 'Abrir estudio')\$" 60) || verdict FAIL "no study chooser"
log "chooser shown $(since "$started_up") s after Ctrl+A"
sleep 1
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
clicked=$(now)
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ') boxes=0 first_box=""
opened="" settled="" second=0 previous="" moves=0 unpainted=0 next_move=1
# The main window moved two thirds of its width past the screen's left
# edge and back: whether 0.7 s later its menu bar's left part, which the
# window shows alike until a study window opens, is painted as before the
# open ("painted"
# or "not painted"); the shot kept as SHOT.
menu_painted_after_move() { # SHOT
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    xdotool windowmove "$main" $((X - WIDTH * 2 / 3)) "$Y"
    sleep 0.3
    xdotool windowmove "$main" "$X" "$Y"
    sleep 0.7
    shot "$main" "$1"
    menu() { pngtopnm "$1" | ppmtoppm | pamcut -left 0 -top 0 -width $((WIDTH / 5)) -height 18; }
    if cmp -s <(menu "$out/main-before.png") <(menu "$1"); then echo painted; else echo "not painted"; fi
}
while awk -v t="$(since "$clicked")" 'BEGIN {exit !(t < 300)}'; do
    answer_new_windows "$out/box" "$out/log" "$clicked"
    t=$(since "$clicked")
    if [ -z "$opened" ] && [[ $(xdotool getwindowname "$main" 2>/dev/null) == *"$(caption 'Estudio: ')"* ]]; then
        opened=$t
        log "the study window shown $opened s after the double click"
    fi
    if [ -z "$opened" ] && [ "${t%.*}" -ge "$next_move" ]; then
        moves=$((moves + 1))
        look=$(menu_painted_after_move "$out/moved-$moves.png")
        # A study window that opened during the move changed the menu bar
        # (its icon and buttons): that look tells nothing.
        if [ "$look" != painted ] &&
            [[ $(xdotool getwindowname "$main" 2>/dev/null) == *"$(caption 'Estudio: ')"* ]]; then
            look="the study window opened during the move (not counted)"
            moves=$((moves - 1))
        fi
        [ "$look" = painted ] || [ "${look#the study}" != "$look" ] || unpainted=$((unpainted + 1))
        log "moved away and back $(since "$clicked") s after the double click: $look"
        next_move=$((next_move + 2))
    fi
    if [ "${t%.*}" -ge "$second" ]; then
        shot "$main" "$out/main-$(printf %03d "$second").png"
        # Settled: the study shown, and the window the same as a second ago.
        if [ -n "$opened" ] && [ -n "$previous" ] && cmp -s "$previous" "$out/main-$(printf %03d "$second").png"; then
            settled=$(since "$clicked")
            break
        fi
        previous=$out/main-$(printf %03d "$second").png
        second=$((second + 1))
    fi
    sleep 0.1
done
log "settled (the window unchanged for a second) ${settled:-never} s after the double click; $boxes box(es)"
xdotool windowfocus --sync "$main" key "$(menu_key '&Archivo')" && sleep 0.7 && xdotool key Up Return
answer_until_end "$program" "$out/end-box" "$out/log" "$clicked"
program=""

# The same open without a window: the notices on stderr.
began=$(now)
RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" --screenshots "$out/unattended" main study \
    >"$out/unattended.out" 2>&1
code=$?
unattended=$(since "$began")
slow_words="responde con lentitud\|answering slowly"
told=$(grep -c "$slow_words" "$out/unattended.out")
refused=$(grep -c -E '^(error|warning|question):' "$out/unattended.out")
log "unattended start and open: exit $code in $unattended s; told slow $told time(s), $refused box(es)"
grep -E '^(information|error|warning|question):' "$out/unattended.out" | cut -c1-160 | sed 's/^/    /' >>"$out/log"

said="study window ${opened:-never} s and settled ${settled:-never} s after the double click, $boxes box(es),"
said="$said painted after $((moves - unpainted)) of $moves move(s) while it opened; unattended: exit $code after $unattended s, told slow $told time(s)"
if [ -n "$opened" ] && [ -n "$settled" ] && [ "$boxes" -eq 0 ] && [ "$unpainted" -eq 0 ] && { [ "$moves" -gt 0 ] || [ "$delay" -eq 0 ]; } &&
    [ "$code" -eq 0 ] && [ "$refused" -eq 0 ] && [ -s "$out/unattended/study.png" ] &&
    { [ "$delay" -eq 0 ] || [ "$told" -gt 0 ]; }; then
    verdict PASS "$said"
fi
verdict FAIL "$said"
