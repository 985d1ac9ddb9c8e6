#!/bin/bash
# Pairs two builds (build folders, e.g. an older commit's and this one's) on
# the program's own archive save of a processed 24-hour study whose database
# is on an sshfs mount (sshfs_pair.sh; every request DELAY_MS late through
# sftp_delay.py when DELAY_MS is above 0), with the wait's notice shown over
# the study organizer. The real program under Xvfb, driven by xdotool, in
# turns (old, new, old, new ...), pinned to $CORES: the organizer (Ctrl+O),
# the study's row chosen with a right click, its menu's "Guardar en
# archivo...", the archive's path typed into the file dialog and Return
# pressed; the save is timed from that Return to the archive's rename into
# its folder (inotify; the archive is written off the share, on the local
# disk), and to the box that says it was saved; the program's CPU (utime +
# stime from /proc) over the same span, and its peak memory when the box
# shows (VmHWM: the start, the organizer and the save together). The organizer
# is shot 4 and 12 s in (the notice there: DIR/out/notice-TAG.png,
# notice12-TAG.png). Prints one line per save, then the medians, the ratios
# new/old and the middle half of the rounds' own ratios.
#   archive_notice_pair.sh OLD_BUILD NEW_BUILD [ROUNDS] [DIR]
# ROUNDS: 3 by default (each a save of each build). DIR: a scratch folder
# (made; default /tmp/archive-notice-pair); the 24-hour study is made there
# once with the old build's tools. DISPLAY_NUMBER (default 77), PORT (the
# sshd's, default 2533), DELAY_MS (default 0), CORES (default 4,5), ROW_Y
# (the height in the organizer, in pixels from its top, where the study's
# row is right-clicked; default 68), LANG_OF_TRIAL (es_AR.UTF-8).
set -u
old=$(realpath "${1:?usage: archive_notice_pair.sh OLD_BUILD NEW_BUILD [ROUNDS] [DIR]}")
new=$(realpath "${2:?usage: archive_notice_pair.sh OLD_BUILD NEW_BUILD [ROUNDS] [DIR]}")
rounds=${3:-3}
dir=${4:-/tmp/archive-notice-pair}
delay=${DELAY_MS:-0}
cores=${CORES:-4,5}
export DISPLAY=:${DISPLAY_NUMBER:-77}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gui.sh"
trial_folders
export LANG=${LANG_OF_TRIAL:-es_AR.UTF-8} XDG_RUNTIME_DIR=$dir/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
log() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$out/log"; }

# The processed 24-hour 2-channel study (day_study.sh), made once: what a
# making left unfinished is made again from the start.
. "$here/day_study.sh"
[ -e "$dir/day.zip" ] || rm -rf "$dir/base" "$dir/cfg0"
bin=$old day_study "$dir" >"$dir/make.log" 2>&1
rm -f "$dir/day.raw"
[ -s "$dir/base/STUDIES" ] || { echo "archive_notice_pair: FAIL no study"; exit 1; }

display_up "$dir"
if [ "$delay" -gt 0 ]; then export SFTP_DELAY_MS=$delay; fi
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2533}" >/dev/null ||
    { echo "archive_notice_pair: FAIL no sshfs pair"; exit 1; }
. "$dir/pair.env"
# The program of a save left by a failure, and its archive's watcher, go at
# the exit (save_once runs in a subshell: their ids are kept in files).
cleanup() {
    [ -s "$out/program.pid" ] && kill -KILL "$(cat "$out/program.pid")" 2>/dev/null
    [ -s "$out/watcher.pid" ] && kill -KILL "$(cat "$out/watcher.pid")" 2>/dev/null
    "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
cpu() { awk -v t="$ticks" '{printf "%.2f", ($14 + $15) / t}' "/proc/$1/stat"; }

# One save by the build BIN; prints "SECONDS_TO_RENAME SECONDS_TO_BOX CPU PEAK_MB".
save_once() { # BIN TAG
    local bin=$1 tag=$2 program main organizer chooser target stamp watcher began cpu0 renamed box cpu1 w
    rm -rf "$dir/cfg" "${REAL:?}"/* "$dir/archives" && cp -a "$dir/base"/. "$REAL"/
    mkdir -p "$dir/archives"
    target=$dir/archives/day-$tag.zip stamp=$out/renamed-$tag
    sync
    RERIDAVO_CONFIG_DIR=$dir/cfg RERIDAVO_DATA_DIR=$M1 RERIDAVO_LOCALE_DIR=$bin/locale \
        taskset -c "$cores" "$bin/app/reridavo-zuvoru" >"$out/program-$tag.out" 2>&1 &
    program=$!
    echo "$program" >"$out/program.pid"
    # The start's own waiting window may bear the main window's name: the
    # organizer is asked for again until it shows.
    organizer=""
    for _ in 1 2 3 4; do
        main=$(window "^$(caption 'Reridavo Zuvoru')\$" 60) || { log "$tag: no main window"; return 1; }
        sleep 2
        xdotool windowfocus --sync "$main" key ctrl+o 2>/dev/null
        organizer=$(window "^$(caption 'Organizador de estudios')\$" 20) && break
    done
    [ -n "$organizer" ] || { log "$tag: no organizer"; return 1; }
    sleep 1
    # The study's row (the list's first), its menu, the menu's second item.
    xdotool mousemove --window "$organizer" 150 "${ROW_Y:-68}" click 3
    sleep 0.7
    xdotool key Down Down Return
    chooser=""
    for _ in $(seq 1 100); do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null | tac); do
            [ "$w" = "$organizer" ] || [ "$w" = "$main" ] && continue
            [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$program" ] && { chooser=$w; break 2; }
        done
        sleep 0.1
    done
    [ -n "$chooser" ] || { log "$tag: no file dialog"; shot "$organizer" "$out/organizer-$tag.png"; return 1; }
    sleep 1
    xdotool windowfocus --sync "$chooser" key ctrl+a
    xdotool type --delay 5 "$target"
    sleep 0.5
    # The archive put in place in its folder (renamed there, or closed
    # where a build writes it in place), seen from outside.
    python3 - "$dir/archives" "$(basename "$target")" "$stamp" <<'EOF' &
import ctypes, os, struct, sys, time
folder, name, stamp = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
libc = ctypes.CDLL("libc.so.6", use_errno=True)
fd = libc.inotify_init1(0)
libc.inotify_add_watch(fd, folder.encode(), 0x80 | 0x08)  # IN_MOVED_TO, IN_CLOSE_WRITE
open(stamp + ".ready", "w").close()
while True:
    data, at = os.read(fd, 65536), 0
    when = time.time()
    while at < len(data):
        length = struct.unpack_from("iIII", data, at)[3]
        if data[at + 16:at + 16 + length].rstrip(b"\0") == name:
            open(stamp, "w").write("%.3f\n" % when)
            sys.exit(0)
        at += 16 + length
EOF
    watcher=$!
    echo "$watcher" >"$out/watcher.pid"
    for _ in $(seq 1 50); do [ -e "$stamp.ready" ] && break; sleep 0.1; done
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
    cpu0=$(cpu "$program")
    xdotool key Return
    began=$(now)
    ( sleep 4 && shot "$organizer" "$out/notice-$tag.png" && sleep 8 && shot "$organizer" "$out/notice12-$tag.png" ) >/dev/null 2>&1 &
    box="" cpu1="" peak=""
    for _ in $(seq 1 6000); do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            case " $seen " in *" $w "*) continue ;; esac
            [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$program" ] || continue
            # A window of the program's shown before the archive is in
            # place (none is expected) does not end the save.
            [ -e "$stamp" ] || { seen="$seen $w"; continue; }
            box=$(since "$began") cpu1=$(cpu "$program")
            peak=$(awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$program/status")
            sleep 0.3
            shot "$w" "$out/box-$tag.png"
            log "$tag: box \"$(xdotool getwindowname "$w")\""
            break 2
        done
        sleep 0.05
    done
    # The watcher has ended where the archive came (the box is looked for
    # only then); where it never came, it would wait on for ever.
    kill -KILL "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    : >"$out/watcher.pid"
    renamed=$(awk -v a="$began" '{printf "%.2f", $1 - a}' "$stamp" 2>/dev/null)
    kill -KILL "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    : >"$out/program.pid"
    [ -n "$renamed" ] && [ -n "$box" ] || { log "$tag: not saved (renamed ${renamed:-never}, box ${box:-never})"; return 1; }
    unzip -tq "$target" >>"$out/log" 2>&1 || { log "$tag: the archive is not whole"; return 1; }
    echo "$renamed $box $(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN {printf "%.2f", b - a}') $peak"
}

: >"$out/times"
for round in $(seq 1 "$rounds"); do
    for side in old new; do
        bin=$old
        [ $side = new ] && bin=$new
        got=$(save_once "$bin" "$side-$round") || { echo "archive_notice_pair: FAIL $side round $round (see $out/log)"; exit 1; }
        echo "$side $got" >>"$out/times"
        echo "round $round $side: renamed $(cut -d' ' -f1 <<<"$got") s after Return, box $(cut -d' ' -f2 <<<"$got") s, CPU $(cut -d' ' -f3 <<<"$got") s, peak $(cut -d' ' -f4 <<<"$got") MB"
    done
done
python3 - "$out/times" "$delay" <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
olds, news = [r for r in rows if r[0] == "old"], [r for r in rows if r[0] == "new"]
# The middle half of the rounds' own ratios, each round's new over its old.
for column, what, unit in ((1, "save (Return to rename)", "s"), (2, "save (Return to box)", "s"),
                           (3, "CPU", "s"), (4, "peak memory (VmHWM)", "MB")):
    o = statistics.median(float(r[column]) for r in olds)
    n = statistics.median(float(r[column]) for r in news)
    ratios = [float(b[column]) / float(a[column]) for a, b in zip(olds, news) if float(a[column]) > 0]
    spread = statistics.quantiles(ratios, n=4)[::2] if len(ratios) >= 2 else ratios * 2
    print("%s, %s ms a request: median old %.2f %s, new %.2f %s, new/old %.3f, rounds %.3f-%.3f"
          % (what, sys.argv[2], o, unit, n, unit, n / o, spread[0], spread[1]))
EOF
