# Helpers of the trials that drive the program under Xvfb with xdotool
# (sourced). Needs DISPLAY set to the Xvfb display.

# The trial's folder, DIR ($dir), made and made absolute; trial_folders
# adds a fresh DIR/out ($out) for its shots and log.
trial_dir() {
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
}
trial_folders() {
    trial_dir
    out=$dir/out
    rm -rf "$out" && mkdir -p "$out"
}

# Seconds since the epoch; the seconds from A to B (now), one decimal.
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="${2:-$(now)}" 'BEGIN {printf "%.1f", b - a}'; }

# The visible top-level window whose name matches the extended regular
# expression PATTERN (the newest) but for the window SKIP, or nothing after
# SECONDS (default 30). Names are matched here: xdotool's own search misses
# names with letters outside ASCII.
window() { # PATTERN [SECONDS] [SKIP]
    local tries=$(( ${2:-30} * 10 )) id
    for _ in $(seq 1 "$tries"); do
        for id in $(xdotool search --onlyvisible --name "." 2>/dev/null | tac); do
            [ "$id" = "${3:-}" ] && continue
            [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ $1 ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# The program's main window within SECONDS (default 60): a window of its
# name at least 600 pixels wide, not the start's window (TStartWindow, of the
# same name, smaller), which a slow start shows first.
main_window() { # [SECONDS]
    local id width
    for _ in $(seq 1 $(( ${1:-60} * 2 ))); do
        id=$(window "^$(caption 'Reridavo Zuvoru')\$" "${1:-60}") || return 1
        width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        [ "${width:-0}" -ge 600 ] && { echo "$id"; return 0; }
        sleep 0.5
    done
    return 1
}

# The window as PNG (a whole-screen picture leaves popups black).
shot() { # WINDOW FILE
    xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
}

# Moves the pointer to X, Y counted from the window's bottom right corner
# (where the dialogs keep their buttons, whatever their size), or with
# "left" from its bottom left corner; click_from_corner clicks there too.
point_from_corner() { # WINDOW X Y [left]
    local WIDTH HEIGHT x
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    x=$((WIDTH - $2))
    [ "${4:-}" = left ] && x=$2
    xdotool mousemove --window "$1" "$x" $((HEIGHT - $3))
}
click_from_corner() { # WINDOW X Y [left]
    point_from_corner "$@" && xdotool click 1
}

# The program's text MSGID (a window title, a menu caption) in the language
# it takes from the locale (LC_ALL, LC_MESSAGES, LANG; English for one it
# does not speak), read from this tree's catalogues: Spanish as it is.
caption() { # MSGID
    local lang=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}} po
    po=$(dirname "${BASH_SOURCE[0]}")/../../locale
    lang=${lang%%_*}
    if [ "$lang" = es ]; then
        printf '%s\n' "$1"
        return
    fi
    [ -d "$po/$lang" ] || lang=en
    awk -v id="msgid \"$1\"" -v text="$1" '
        $0 == id { getline; sub(/^msgstr "/, ""); sub(/"$/, ""); text = $0; exit }
        END { print text }' "$po/$lang"/default.d/*.po
}

# The key that opens the menu of caption MSGID ("&Archivo": alt+a).
menu_key() { # MSGID
    local text
    text=$(caption "$1")
    text=${text#*&}
    echo "alt+$(printf '%s' "${text:0:1}" | tr '[:upper:]' '[:lower:]')"
}

# The text on the display's clipboard (CLIPBOARD), or nothing.
clipboard() {
    python3 -c 'import tkinter
r = tkinter.Tk()
r.withdraw()
try:
    print(r.clipboard_get())
except tkinter.TclError:
    pass' 2>/dev/null
}

# Every visible top-level window: id, name, geometry.
windows() {
    local w
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        echo "$w $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tail -1)"
    done
}

# Starts Xvfb on DISPLAY unless a server answers there; its log in DIR.
# NICE, when set, is its niceness (a trial that times what the screen shows
# keeps the server ahead of a loaded machine's other work).
display_up() { # DIR
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    nice -n "${NICE:-0}" Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    for _ in $(seq 1 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# Starts Xvfb on DISPLAY with a screen of SIZE (WIDTHxHEIGHT) and metacity
# on it, their logs in DIR; sets $xvfb and $wm and the exit trap that kills
# them (wm_trap, with CLEANUP).
start_x_with_wm() { # DIR SIZE [CLEANUP]
    Xvfb "$DISPLAY" -screen 0 "$2x24" -nolisten tcp >"$1/xvfb.log" 2>&1 &
    xvfb=$! wm=""
    wm_trap "${3:-}"
    sleep 1
    metacity --replace >"$1/metacity.log" 2>&1 &
    wm=$!
    sleep 1
}
# Starts weston in a window of the X server on DISPLAY (its x11 backend),
# its socket WAYLAND_DISPLAY under DIR/run (XDG_RUNTIME_DIR, exported), its
# protocol logged to DIR/weston.log, at SIZE (WIDTHxHEIGHT) and NICE, with
# ARGs of weston's own; sets $compositor (its pid) and $ox $oy (where its
# output lies on the X screen). Fails when no weston window comes in 10 s.
weston_on_x() { # DIR SIZE ARG...
    local dir=$1 size=$2 output=""
    shift 2
    export XDG_RUNTIME_DIR=$dir/run
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    printf '[core]\nbackend=x11-backend.so\n[shell]\npanel-position=none\n' >"$dir/weston.ini"
    WAYLAND_DEBUG=server nice -n "${NICE:-0}" weston --config="$dir/weston.ini" --width="${size%x*}" \
        --height="${size#*x}" --socket="$WAYLAND_DISPLAY" "$@" >"$dir/weston.log" 2>&1 &
    compositor=$!
    for _ in $(seq 1 100); do
        output=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1)
        [ -n "$output" ] && break
        sleep 0.1
    done
    [ -n "$output" ] || return 1
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$output" | grep -E '^(X|Y)=')"
    ox=$X oy=$Y
}
# The exit trap: the shell command CLEANUP, then metacity and Xvfb killed.
# Set again by a trial whose later steps need more undone at the exit.
wm_trap() { # [CLEANUP]
    # shellcheck disable=SC2016 # expanded at the exit
    trap "${1:+$1; }"'kill $wm $xvfb 2>/dev/null' EXIT
}

# The program's environment: its settings in $dir/cfg, its database in DATA,
# its catalogues from $bin and its language (LANG_OF_TRIAL, es_AR.UTF-8).
program_env() { # DATA
    export RERIDAVO_CONFIG_DIR=$dir/cfg RERIDAVO_DATA_DIR=$1
    export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
    export XDG_RUNTIME_DIR=$dir/run
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# A database of one study, made once and kept in $dir/base for every run to
# copy: a synthetic recording of HOURS ($dir/RAW), study 1 of the patient
# NAME SURNAME; the tools' messages appended to LOG.
demo_study_once() { # RAW HOURS LOG NAME SURNAME
    [ -e "$dir/base/00000001.ecg" ] && return 0
    rm -rf "$dir/base"
    "$bin/bench/process_recording" --make-synthetic "$2" 2 "$dir/$1" >>"$3" 2>&1
    RERIDAVO_DATA_DIR=$dir/base RERIDAVO_CONFIG_DIR=$dir/cfg0 \
        "$bin/tools/make-demo-study" "$dir/$1" 2 250 "$4" "$5" 20261214080000 >>"$3" 2>&1
}

# Every visible window whose id is not in `seen` (ids, space-separated) is
# added to it, counted in `boxes` (the time of the first in `first_box`),
# shot as PREFIX-N.png, written in LOG with the seconds since SINCE, and
# answered with Return.
answer_new_windows() { # PREFIX LOG SINCE
    local w
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        case " $seen " in *" $w "*) continue ;; esac
        seen="$seen $w"
        boxes=$((boxes + 1))
        [ -z "$first_box" ] && first_box=$(date +%s.%N)
        sleep 0.3
        shot "$w" "$1-$boxes.png"
        echo "$(awk -v a="$3" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}') s:" \
             "window \"$(xdotool getwindowname "$w")\" ($1-$boxes.png)" >>"$2"
        xdotool windowfocus --sync "$w" key Return 2>/dev/null
    done
}

# Whether WINDOW paints again what a move uncovers: it is moved two thirds
# of its width past the screen's left edge and back, so that the X server
# keeps nothing of that part, and 0.7 s later the top twelfth of its left
# eighth is compared with the same part of BEFORE, a shot of it taken before
# (kept as SHOT): "painted" or "not painted". A wait's notice, shown in the
# window's middle, is about 400 pixels wide: the band is clear of it in any
# window wider than 540 (a fifth was not, in the study organizer's 620).
painted_after_move() { # WINDOW BEFORE SHOT
    local X Y WIDTH HEIGHT band
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    xdotool windowmove "$1" $((X - WIDTH * 2 / 3)) "$Y"
    sleep 0.3
    xdotool windowmove "$1" "$X" "$Y"
    sleep 0.7
    shot "$1" "$3"
    band() { pngtopnm "$1" | pamcut -left 0 -top 0 -width $((WIDTH / 8)) -height $((HEIGHT / 12)); }
    if cmp -s <(band "$2") <(band "$3"); then echo painted; else echo "not painted"; fi
}

# WINDOW's absolute place and size ("X Y WIDTH HEIGHT"), as the X server
# has it (xdotool's counts the window manager's frame twice).
placed() { # WINDOW
    LC_ALL=C xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}'
}

# Cancelar's centre on the screen ("X Y") in the program's WINDOW: the window
# shot once the notice is up ($out/notice.png) and again once Cancelar is
# ($out/cancelar.png), the lowest row that changed is the notice's frame,
# grown by Cancelar and its foot (12 pixels).
cancelar_at() { # WINDOW
    local X Y
    read -r X Y _ <<<"$(placed "$1")"
    shot "$1" "$out/notice.png"
    sleep 3.7
    shot "$1" "$out/cancelar.png"
    /usr/bin/python3 - "$out/notice.png" "$out/cancelar.png" "$X" "$Y" <<'EOF'
import subprocess, sys
def pixels(path):
    raw = subprocess.run(["pngtopnm", path], capture_output=True, check=True).stdout
    fields, rest = [], raw
    while len(fields) < 4:
        rest = rest.lstrip()
        if rest.startswith(b"#"):
            rest = rest.split(b"\n", 1)[1]
            continue
        field, rest = rest.split(None, 1) if len(fields) < 3 else (rest.split(b"\n", 1)[0], b"")
        fields.append(field)
    width, height = int(fields[1]), int(fields[2])
    return width, height, raw[len(raw) - width * height * 3:]
w, h, before = pixels(sys.argv[1])
_, _, after = pixels(sys.argv[2])
rows = [y for y in range(h) if before[y * w * 3:(y + 1) * w * 3] != after[y * w * 3:(y + 1) * w * 3]]
cols = [x for x in range(w) if any(before[(y * w + x) * 3:(y * w + x) * 3 + 3] != after[(y * w + x) * 3:(y * w + x) * 3 + 3] for y in rows[-40:])]
bottom = rows[-1]
print(int(sys.argv[3]) + (cols[0] + cols[-1]) // 2, int(sys.argv[4]) + bottom - 2 - 12 - 14)
EOF
}

# The study window's strip in the main window ($main): "Ir a horario" and
# its button on the strip's toolbar, a jump to HHMM; a band of the strip
# clear of a notice's text in the window's shot FILE, and how many colours
# it holds (one: no trace or grid drawn).
strip_go_to() { # HHMM
    xdotool mousemove --window "$main" 290 78 click 1 key Home type "$1"
    xdotool mousemove --window "$main" 342 78 click 1
}
strip_band() { pngtopnm "$1" | pamcut -left 10 -top 110 -width 290 -height 90; }
strip_colours() { strip_band "$1" | ppmhist -noheader | wc -l; }

# Writes to FILE the time (seconds since the epoch) and id of every visible
# window that shows after it starts, once each, looking every 0.1 s: when a
# box showed, apart from the trial's slower loop (its shots, its answers).
# Runs until killed.
stamp_new_windows() { # FILE
    local known w
    known=" $(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ') "
    while :; do
        for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
            case $known in *" $w "*) continue ;; esac
            known="$known$w "
            echo "$(date +%s.%N) $w" >>"$1"
        done
        sleep 0.1
    done
}

# Answers every new window as answer_new_windows does until the program PID
# ends (SIGTERM after 60 s); returns its exit code.
answer_until_end() { # PID PREFIX LOG SINCE
    for _ in $(seq 1 600); do
        kill -0 "$1" 2>/dev/null || break
        answer_new_windows "$2" "$3" "$4"
        sleep 0.1
    done
    if kill -0 "$1" 2>/dev/null; then
        echo "program still running 60 s on; windows: $(windows | paste -sd'|')" >>"$3"
        kill -TERM "$1"
    fi
    wait "$1"
}

# The program started again, unattended (a question is answered No, on
# stderr): its main window, its study and the study window's pages named
# (view names: "classification" ...) as PNG in DIR, its output in DIR.out;
# returns its exit code.
next_start() { # DIR [VIEW...]
    rm -rf "$1" && mkdir -p "$1"
    RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" --screenshots "$1" main study "${@:2}" >"$1.out" 2>&1
}

# A fresh sshfs pair in $dir (one left from an earlier run taken down first),
# its sshd on PORT, and the program on it (program_on_pair); without it the
# trial ends, "NAME: FAIL no sshfs pair".
pair_up() { # PORT NAME
    [ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
    "$here/sshfs_pair.sh" up "$dir" "$1" >/dev/null || { echo "$2: FAIL no sshfs pair"; exit 1; }
    program_on_pair
}

# After "sshfs_pair.sh up DIR": the pair's names (pair.env), the program's
# settings in DIR/cfg, its database on mount m1, its catalogues from BIN and
# its language, and a cleanup at the exit that lets m1 answer again, kills
# the program ($program) and takes the pair down. Uses $dir, $here and $bin.
program_on_pair() {
    . "$dir/pair.env"
    program=""
    trap program_on_pair_cleanup EXIT
    program_env "$M1"
}
program_on_pair_cleanup() {
    kill -CONT "$SSHD_M1" "$SFTP_M1" 2>/dev/null
    [ -n "$program" ] && kill -KILL "$program" 2>/dev/null
    "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
}
