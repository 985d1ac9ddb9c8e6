#!/bin/bash
# Trial: the user's first click, made as soon as the main window shows, is
# taken. The program starts on a database holding one study, under Xvfb
# with a window manager (metacity), driven by xdotool; CLICK_AT seconds
# (1.5) after its main window is on the screen, "Abrir estudio" on its home
# page is clicked. Wanted, in each run: the study chooser shown and drawn
# within WITHIN seconds of the click (10; over a share 60), once. Then the
# chooser is left (Escape) and the program ended (SIGTERM). WHERE:
#   local   the database on the local disk;
#   share   on one mount of an sshfs pair (sshfs_pair.sh) whose every
#           request is answered DELAY_MS (400) late (sftp_delay.py).
#   first_click.sh DIR WHERE [DISPLAY] [RUNS]
# DIR: a scratch folder (made; over a share its sshd listens on $PORT,
# default 2441). RUNS: how many starts (50). LANG_OF_TRIAL: the locale
# (es_AR.UTF-8). BIN names the build folder (build/ of this tree). Keeps the
# shots and log in DIR/out/; prints one line a run and the verdict last (a
# miss also names the window the click fell on and the one the window
# manager had focused); exit 0 when every run passes.
set -u
dir=$1 where=$2
export DISPLAY=${3:-:193}
runs=${4:-50}
click_at=${CLICK_AT:-1.5}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
case $where in
local) within=${WITHIN:-10} ;;
share) within=${WITHIN:-60} ;;
*) echo "first_click.sh: no place $where" >&2; exit 2 ;;
esac
trial_folders
say() { echo "$*" | tee -a "$out/log"; }

program=""
cleanup() {
    [ -n "$program" ] && kill -KILL "$program" 2>/dev/null
    [ "$where" = share ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
}
start_x_with_wm "$dir" 1280x900 cleanup
demo_study_once half.raw 0.5 "$out/log" Prueba Uno
if [ "$where" = share ]; then
    [ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
    SFTP_DELAY_MS=${DELAY_MS:-400} "$here/sshfs_pair.sh" up "$dir" "${PORT:-2441}" >/dev/null ||
        { echo "first click: FAIL no sshfs pair"; exit 1; }
    . "$dir/pair.env"
    database=$M1 served=$REAL
else
    database=$dir/db served=$dir/db
fi
program_env "$database"

# The main window, once on the screen within SECONDS: a window of the
# program's name wider than the start's own window (560 pixels), which
# bears the same name.
main_window() { # SECONDS
    local w width
    for _ in $(seq 1 $(($1 * 10))); do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $main_name ]] || continue
            width=$(LC_ALL=C xwininfo -id "$w" | awk '/^ *Width/ {print $NF}')
            [ "${width:-0}" -gt 600 ] && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# Whether WINDOW shows something drawn: more than a few colours.
drawn() { # WINDOW SHOT
    shot "$1" "$2" 2>/dev/null && [ "$(pngtopnm "$2" 2>/dev/null | ppmhist -noheader 2>/dev/null | wc -l)" -gt 8 ]
}

# A window's id, name and size, for the log.
named() { # WINDOW
    [ -n "$1" ] || { echo "no window"; return; }
    echo "$1 \"$(xdotool getwindowname "$1" 2>/dev/null)\" $(LC_ALL=C xwininfo -id "$1" 2>/dev/null |
        awk '/^ *(Width|Height)/ {printf "%s ", $NF}')"
}

chooser_name="^$(caption 'Abrir estudio')\$" main_name="^$(caption 'Reridavo Zuvoru')\$"
passed=0
for run in $(seq 1 "$runs"); do
    rm -rf "$RERIDAVO_CONFIG_DIR" && mkdir -p "$served" && rm -rf "${served:?}"/* && cp -a "$dir/base"/. "$served"/
    started=$(now)
    "$bin/app/reridavo-zuvoru" >"$out/program-$run.out" 2>&1 &
    program=$!
    main=$(main_window 120) || {
        say "run $run: FAIL no main window"
        kill -KILL "$program" 2>/dev/null
        wait "$program" 2>/dev/null
        program=""
        continue
    }
    shown=$(now)
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')
    until awk -v t="$(since "$shown")" -v s="$click_at" 'BEGIN {exit !(t >= s)}'; do sleep 0.02; done
    # "Abrir estudio": the home page's second button, on the card (500 by
    # 375) in the middle of the window's central area (below the menu bar
    # and the toolbar, 64 pixels, above the status bar, 20).
    read -r X Y WIDTH HEIGHT <<<"$(placed "$main")"
    xdotool mousemove --sync $((X + WIDTH / 2 - 100)) $((Y + 64 + (HEIGHT - 84) / 2 - 22))
    # What the click falls on, and the window the window manager has
    # focused, told with a miss.
    under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
    active=$(xdotool getactivewindow 2>/dev/null)
    xdotool click 1
    clicked=$(now)
    chooser="" choosers=0 drawn_at=""
    until awk -v t="$(since "$clicked")" -v s="$within" 'BEGIN {exit !(t >= s)}'; do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            case " $seen " in *" $w "*) continue ;; esac
            seen="$seen $w"
            [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $chooser_name ]] &&
                { chooser=$w; choosers=$((choosers + 1)); }
        done
        if [ -n "$chooser" ] && drawn "$chooser" "$out/chooser-$run.png"; then
            drawn_at=$(since "$clicked")
            break
        fi
        sleep 0.1
    done
    # Shown once: no second chooser a moment later.
    sleep 0.5
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        case " $seen " in *" $w "*) continue ;; esac
        [[ $(xdotool getwindowname "$w" 2>/dev/null) =~ $chooser_name ]] && choosers=$((choosers + 1))
    done
    verdict=FAIL
    [ -n "$drawn_at" ] && [ "$choosers" -eq 1 ] && verdict=PASS && passed=$((passed + 1))
    say "run $run: $verdict main window $(since "$started" "$shown") s after the start; the chooser" \
        "$([ -n "$drawn_at" ] && echo "drawn $drawn_at s after the click" || echo "NOT DRAWN within $within s")" \
        "($choosers shown)"
    [ "$verdict" = PASS ] || {
        say "run $run: at the click the pointer was over $(named "$under"), the focus on" \
            "$(named "$active"); the main window is $main"
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/failed-$run.png"
    }
    [ -n "$chooser" ] && xdotool windowfocus --sync "$chooser" key Escape 2>/dev/null
    kill -TERM "$program" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=""
done
[ "$passed" -eq "$runs" ] && verdict=PASS || verdict=FAIL
echo "first click ($where, the click $click_at s after the main window, $LANG): $verdict the chooser" \
     "drawn in $passed of $runs starts"
[ "$verdict" = PASS ]
