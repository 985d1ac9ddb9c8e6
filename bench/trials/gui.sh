# Helpers of the trials that drive the program under Xvfb with xdotool
# (sourced). Needs DISPLAY set to the Xvfb display.

# The visible top-level window whose name matches PATTERN (the newest), or
# nothing after SECONDS (default 30).
window() { # PATTERN [SECONDS]
    local tries=$(( ${2:-30} * 10 )) id
    for _ in $(seq 1 "$tries"); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# The window as PNG (a whole-screen picture leaves popups black).
shot() { # WINDOW FILE
    xwd -id "$1" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$2"
}

# Clicks at X, Y counted from the window's bottom right corner (where the
# dialogs keep their buttons, whatever their size).
click_from_corner() { # WINDOW X Y
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}

# Every visible top-level window: id, name, geometry.
windows() {
    local w
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        echo "$w $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tail -1)"
    done
}

# Starts Xvfb on DISPLAY unless a server answers there; its log in DIR.
display_up() { # DIR
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    for _ in $(seq 1 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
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
