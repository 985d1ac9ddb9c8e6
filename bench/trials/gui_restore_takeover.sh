#!/bin/bash
# Trial: the program under Xvfb (driven by xdotool) restores an archive of a
# processed 24-hour study from the study organizer ("Recuperar de
# archivo..."), its database on sshfs mount m1 of a pair (sshfs_pair.sh); it
# is stopped under gdb at a chosen place of the restore (gdb_stages.sh), then
# with SIGSTOP; the folder is taken over from mount m2 by hold_trial under
# another host name, after its Yes (as archive_stop_takeover.sh does); then
# the program runs on. Every window that shows from then on is shot and
# answered with Return, nothing else is pressed. Wanted: one box (that the
# folder was taken over: look at the pictures), the organizer closed, the
# program gone by itself; once the other program has let go, the folder's
# study opens from m2.
#   gui_restore_takeover.sh DIR [DISPLAY] [RUNS]
# DIR: a scratch folder (made; its sshd listens on port 2303 or $PORT).
# RUNS (8) go through the places below in turn. BIN names the build folder
# (build/ of this tree). Keeps each run's pictures and logs in DIR/run-N/;
# prints one line per run, the verdict last.
set -u
dir=$1
export DISPLAY=${2:-:74}
runs=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
. "$here/gui.sh"
. "$here/gdb_stages.sh"
. "$here/day_study.sh"
display_up "$dir"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2303}" >/dev/null || exit 2
trap '"$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1' EXIT
. "$dir/pair.env"
work=$dir/work
day_study "$work"
export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
export XDG_RUNTIME_DIR=$dir/xdg
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
now() { date +%s.%N; }
after() { awk -v a="$1" -v b="${2:-$(now)}" 'BEGIN {printf "%.1f", b - a}'; }

# The archive holds .study, .ecg, .beats ... in this order; the extraction
# writes 256 KiB a call; the restored study is put in place by seven renames.
places=(
    "extract-ecg-6     TZipFile::extract:1 platform::writeAt:5"
    "extract-ecg-81    TZipFile::extract:1 platform::writeAt:80"
    "extract-ecg-161   TZipFile::extract:1 platform::writeAt:160"
    "extract-beats-21  TZipFile::extract:2 platform::writeAt:20"
    "extract-study-1   TZipFile::extract:0 platform::writeAt:0"
    "rename-restore-1  TStudyArchive::moveIntoPlace:0 platform::renameFile:0"
    "rename-restore-2  TStudyArchive::moveIntoPlace:0 platform::renameFile:1"
    "rename-restore-5  TStudyArchive::moveIntoPlace:0 platform::renameFile:4"
)

bad=0
for run in $(seq 1 "$runs"); do
    read -r tag stages <<<"${places[$(((run - 1) % ${#places[@]}))]}"
    out=$dir/run-$run
    rm -rf "$out" && mkdir -p "$out"
    : >"$out/log"
    # The other program of the run before lets go first.
    for _ in $(seq 1 600); do [ -e "$REAL/HOLD" ] || break; sleep 0.2; done
    rm -rf "${M1:?}"/* && cp -a "$work/base"/. "$M1"/
    # shellcheck disable=SC2086
    gdb_stop_at "$out" $stages >"$out/gdb.cmd"
    RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$work/cfg1 gdb -q -batch -x "$out/gdb.cmd" \
        --args "$bin/app/reridavo-zuvoru" >"$out/program.out" 2>"$out/program.err" &
    gdbpid=$!
    fail() { echo "run $run ($tag): FAIL $*" | tee -a "$out/log"; bad=$((bad + 1)); touch "$out/continued"; }
    main=$(window '^Reridavo Zuvoru$' 60) || { fail "no main window"; continue; }
    xdotool windowfocus --sync "$main" key ctrl+o
    organizer=$(window '^Organizador de estudios$') || { fail "no organizer"; continue; }
    sleep 0.5
    xdotool mousemove --window "$organizer" 310 397 click 1   # Recuperar de archivo...
    chooser=$(window '^Abrir$') || { fail "no file dialog"; continue; }
    sleep 0.5
    xdotool windowfocus --sync "$chooser" type --delay 5 "$work/day.zip"
    xdotool key Return
    xdotool mousemove 1270 890
    restore=$(now)
    pid=$(stopped_pid "$out" "$gdbpid")
    [ -z "$pid" ] && { fail "never stopped"; continue; }
    stopped=$(now)
    echo "stopped in $(stopped_in "$out/program.out") $(after "$restore" "$stopped") s after the restore's start" >>"$out/log"
    shot "$main" "$out/1-stopped-main.png"

    take_over "$out" "$M2" "$work/cfg2" 20
    held=$(now)
    echo "taken over from m2 $(after "$stopped" "$held") s after the stop: $(head -1 "$out/taker.out")" >>"$out/log"

    # Every window that shows once the program runs on (the box may come
    # at once) is shot and answered with Return, until the program ends (60
    # s at most).
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
    kill -CONT "$pid"
    touch "$out/continued"
    resumed=$(now)
    boxes=0 first_box="" organizer_gone="" ended=""
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || { ended=$(now) organizer_gone=${organizer_gone:-$ended}; break; }
        [ -z "$organizer_gone" ] && ! xdotool search --onlyvisible --name '^Organizador de estudios$' >/dev/null 2>&1 &&
            organizer_gone=$(now)
        answer_new_windows "$out/box" "$out/log" "$resumed"
        sleep 0.1
    done
    if [ -z "$ended" ]; then
        windows >>"$out/log"
        kill -TERM "$pid"
    fi
    wait "$gdbpid"
    wait "$taker"
    taker_code=$?
    # The other program has let go: the folder's study opens from m2.
    RERIDAVO_DATA_DIR=$M2 RERIDAVO_CONFIG_DIR=$work/cfg3 next_start "$out/next"
    next=$?
    studies=$(cd "$REAL" && ls | paste -sd' ')
    echo "run $run ($tag): stopped $(after "$restore" "$stopped") s into the restore;" \
         "taken over $(after "$stopped" "$held") s later (hold_trial exit $taker_code);" \
         "after the resume: $boxes box(es), the first after ${first_box:+$(after "$resumed" "$first_box")} s," \
         "organizer closed $([ -n "$organizer_gone" ] && echo "after $(after "$resumed" "$organizer_gone") s" || echo never)," \
         "program ended $([ -n "$ended" ] && echo "by itself after $(after "$resumed" "$ended") s" || echo "NOT (sent SIGTERM)");" \
         "from m2 afterwards: exit $next, $(ls "$out/next" | paste -sd' '); folder: $studies" | tee -a "$out/log"
    [ "$boxes" -eq 1 ] && [ -n "$organizer_gone" ] && [ -n "$ended" ] && [ "$next" -eq 0 ] &&
        [ -s "$out/next/study.png" ] || bad=$((bad + 1))
done
echo "GUI restore stopped and taken over: $((runs - bad)) of $runs told once, organizer closed, program ended by itself, study opens from m2"
[ "$bad" -eq 0 ]
