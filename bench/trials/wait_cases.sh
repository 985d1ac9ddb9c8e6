# What the trials of bench/wait_served_trial share (wait_served.sh under an
# X server, wait_served_wayland.sh under weston): sourced after each defines
#   start NAME            starts the tool, setting $program and $log;
#   cancelar_place LINE   prints Cancelar's centre on the X server's screen
#                         ("X Y") from the tool's "cancelar" line;
#   input_ready           readies the window for the input (focus, pointer).
# Counts the failed cases in $failures.

. "$(dirname "${BASH_SOURCE[0]}")/gui.sh"
failures=0

# Starts the tool under the X server with the ARGs after its folder
# ($dir/folder-NAME), its log $dir/NAME.log; sets $program, $log and $win
# (its window, once shown within 10 s).
start_on_x() { # NAME ARG...
    log=$dir/$1.log
    QT_QPA_PLATFORM=xcb "$bin/bench/wait_served_trial" "$dir/folder-$1" "${@:2}" >"$log" 2>&1 &
    program=$!
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name '^Reridavo Zuvoru$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
}

# The seconds from A to B (now), two decimals.
after() { awk -v a="$1" -v b="${2:-$(now)}" 'BEGIN {printf "%.2f", b - a}'; }
# Waits for a line matching PATTERN in the log, up to SECONDS; prints it.
seen() { # PATTERN SECONDS
    for _ in $(seq 1 $(($2 * 20))); do
        grep -m1 -E "$1" "$log" && return 0
        sleep 0.05
    done
    return 1
}
stop() { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; }

# Cancelar taken by INPUT (an xdotool command line, with $X and $Y
# Cancelar's centre), run once Cancelar is offered: prints how long after
# the input's end (a button's release) the tool told the cancel, and when
# the input and the click came in the tool.
cancel_case() { # NAME INPUT...
    local name=$1 offered place sent
    shift
    start "$name"
    offered=$(seen '^[0-9.]+ cancelar ' 20) || {
        echo "$name: FAIL Cancelar never offered"
        failures=$((failures + 1))
        stop
        return
    }
    place=$(cancelar_place "$offered")
    sleep 0.5
    input_ready
    X=${place% *} Y=${place#* } bash -c "$*"
    sent=$(now)
    if seen ' cancelled$' 3 >/dev/null; then
        echo "$name: taken within $(after "$sent") s (in the program: $(grep -E ' (input|clicked)$' "$log" | cut -d' ' -f1-2 | paste -sd' '))"
    else
        echo "$name: FAIL not taken"
        failures=$((failures + 1))
    fi
    stop
    held_check "$name"
}

cancel_cases() {
    cancel_case Escape 'xdotool key Escape'
    cancel_case Tab+Space 'xdotool key Tab space'
    cancel_case Tab+Return 'xdotool key Tab Return'
    cancel_case click 'xdotool mousemove $X $Y click 1'
    cancel_case 300ms-click 'xdotool mousemove $X $Y mousedown 1 sleep 0.3 mouseup 1'
}

# What of the program the tool told run inside the wait (none wanted), and
# with an "after" line, whether all that was held came after it, none lost,
# the held calls in the order they came due and the close after them (what
# comes due at the loop's passes, a timer, a notifier, may come after the
# close).
held_check() { # NAME
    local inside after
    inside=$(grep -E '^[0-9.]+ inside ' "$log" | cut -d' ' -f3- |
        sort | uniq -c | sed 's/^ *//' | paste -sd',')
    if [ -n "$inside" ]; then
        echo "$1: FAIL ran inside the wait: $inside"
        failures=$((failures + 1))
    else
        echo "$1: nothing of the program ran inside the wait"
    fi
    after=$(grep -m1 -E '^[0-9.]+ after ' "$log" | cut -d' ' -f3-)
    [ -n "$after" ] || return 0
    echo "$1: after the wait: $after"
    local what
    for what in timer afterWaits 'socket notifier' 'file watcher' 'posted event' "a worker's deleted" \
        QFutureWatcher "worker's signal" "worker's invokeMethod" "worker's blocking call" hand-off \
        close; do
        case ", $after," in *", $what,"*) ;; *)
            echo "$1: FAIL $what lost"
            failures=$((failures + 1))
            ;;
        esac
    done
    # The calls held keep the order they came due, the close asked after them.
    if ! awk -v line="$after" 'BEGIN {
            n = split(line, ran, ", "); for (i = 1; i <= n; i++) at[ran[i]] = i
            exit !(at["afterWaits"] < at["posted event"] && at["posted event"] < at["QFutureWatcher"] &&
                   at["QFutureWatcher"] < at["worker\047s signal"] &&
                   at["worker\047s signal"] < at["worker\047s invokeMethod"] &&
                   at["worker\047s invokeMethod"] < at["hand-off"] &&
                   at["worker\047s blocking call"] < at["close"] && at["hand-off"] < at["close"]) }'; then
        echo "$1: FAIL out of order"
        failures=$((failures + 1))
    fi
}
