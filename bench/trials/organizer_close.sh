#!/bin/bash
# Trial: the main window's close button (the window manager's) clicked while
# the study organizer is up is not lost. The program, on a database on the
# local disk holding one study, under Xvfb with a window manager (metacity),
# driven by xdotool: the organizer opened (Ctrl+O), the main window's close
# button clicked 1 s later, the organizer closed (Escape) 1.5 s after that.
# Wanted, in each run: the program still running and its main window shown
# while the organizer is up, and the close asked once the organizer is gone
# (no study is open: the program ends), within 5 s.
#   organizer_close.sh DIR [DISPLAY] [RUNS]
# DIR: a scratch folder (made). RUNS: how many runs (3). LANG_OF_TRIAL: the
# locale (es_AR.UTF-8). BIN names the build folder (build/ of this tree).
# Keeps its shots and log in DIR/out/; prints one line a run and the verdict
# last; exit 0 when every run passes.
set -u
dir=$1
export DISPLAY=${2:-:191}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders
say() { echo "$*" | tee -a "$out/log"; }

program=""
# shellcheck disable=SC2016 # expanded at the exit
start_x_with_wm "$dir" 1280x900 '[ -n "$program" ] && kill -KILL "$program" 2>/dev/null'
program_env "$dir/db"
demo_study_once half.raw 0.5 "$out/log" Prueba Uno
visible() { xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$1"; }

passed=0
for run in $(seq 1 "$runs"); do
    rm -rf "$RERIDAVO_CONFIG_DIR" "$RERIDAVO_DATA_DIR" && cp -a "$dir/base" "$RERIDAVO_DATA_DIR"
    "$bin/app/reridavo-zuvoru" >"$out/program-$run.out" 2>&1 &
    program=$!
    main=$(window "^$(caption 'Reridavo Zuvoru')\$") || { say "run $run: FAIL no main window"; continue; }
    xdotool windowsize "$main" 1100 750
    sleep 1
    xdotool windowfocus --sync "$main" key ctrl+o
    organizer=$(window "^$(caption 'Organizador de estudios')\$" 10) ||
        { say "run $run: FAIL no organizer"; kill -KILL "$program"; wait "$program"; program=""; continue; }
    sleep 1
    # metacity's close button: at the right end of its title bar, 19 pixels
    # above the window.
    read -r X Y WIDTH _ <<<"$(placed "$main")"
    xdotool mousemove $((X + WIDTH - 19)) $((Y - 19)) click 1
    sleep 1.5
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/organizer-up-$run.png"
    meanwhile="running, main window $(visible "$main" && echo shown || echo GONE)"
    kill -0 "$program" 2>/dev/null || meanwhile="ENDED"
    closed=$(now)
    xdotool windowfocus --sync "$organizer" key Escape 2>/dev/null
    # The close asked: the program ends, or asks something (a box, answered
    # with Return).
    asked="" boxes=0 first_box=""
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
    for _ in $(seq 1 50); do
        kill -0 "$program" 2>/dev/null || { asked="ended $(since "$closed") s"; break; }
        answer_new_windows "$out/box-$run" "$out/log" "$closed"
        [ -n "$first_box" ] && { asked="a box $(since "$closed" "$first_box") s"; break; }
        sleep 0.1
    done
    gone=$(visible "$organizer" && echo "STILL UP" || echo gone)
    verdict=FAIL
    [ "$meanwhile" = "running, main window shown" ] && [ "$gone" = gone ] && [ -n "$asked" ] && verdict=PASS
    [ "$verdict" = PASS ] && passed=$((passed + 1))
    say "run $run: $verdict while the organizer was up: $meanwhile; the organizer $gone after Escape;" \
        "then the close: ${asked:-NOT ASKED in 5 s}"
    if kill -0 "$program" 2>/dev/null; then
        shot "$main" "$out/after-$run.png" 2>/dev/null
        kill -KILL "$program"
    fi
    wait "$program" 2>/dev/null
    program=""
done
[ "$passed" -eq "$runs" ] && verdict=PASS || verdict=FAIL
echo "organizer close ($LANG): $verdict the close asked once the organizer closed in $passed of $runs runs"
[ "$verdict" = PASS ]
