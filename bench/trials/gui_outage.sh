#!/bin/bash
# Trial: the program under Xvfb (driven by xdotool) with its database on an
# sshfs mount whose server fails every read of HOLD for a while
# (hold_fault.sh), saving the report's options (Aceptar of "Opciones
# avanzadas de informe": the study's report data and the database's default
# options, written on the user-interface thread) 2.2 s into each outage, once
# the last confirmation of the hold has lapsed. While the save waits, the
# dialog and the main window are shot every second, and the dialog is moved
# away twice, so that the main window shows what it paints where the dialog
# was. Wanted: refused within 18 s of the outage's start, told once (one
# box), the study's files on the server as they were, the notice inside the
# dialog while the save waits and gone after, the main window painted again
# where the dialog was; once the server answers, the same Aceptar saves (the
# dialog closes, no box) and the program ends from its menu.
#   gui_outage.sh DIR [DISPLAY] [SECONDS...]
# DIR: a scratch folder (made; its sshd listens on port 2301 or $PORT).
# SECONDS: the outages (20 40 60). BIN names the build folder (build/ of this
# tree). Keeps the shots in DIR/run-N-SECONDS/; prints one line per outage,
# the verdict last.
set -u
dir=$1
export DISPLAY=${2:-:74}
shift $(($# >= 2 ? 2 : 1))
outages=("$@")
[ ${#outages[@]} -eq 0 ] && outages=(20 40 60)
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
. "$here/gui.sh"
. "$here/hold_fault.sh"
. "$here/day_study.sh"
display_up "$dir"
hold_fault_up "$dir" "${PORT:-2301}" || exit 2
program=""
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; hold_fault_down "$dir"' EXIT
work=$dir/work
day_study "$work"
export RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$work/cfg1
export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
export XDG_RUNTIME_DIR=$dir/xdg
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
now() { date +%s.%N; }
after() { awk -v a="$1" -v b="${2:-$(now)}" 'BEGIN {printf "%.2f", b - a}'; }
studies() { (cd "$REAL" && sha256sum 00000001.* 2>/dev/null); }
fresh() { rm -rf "${M1:?}"/* && cp -a "$work/base"/. "$M1"/; }
geometry() { # WINDOW: "X Y WIDTH HEIGHT"
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    echo "$X $Y $WIDTH $HEIGHT"
}
crop() { # PNG X Y W H OUT: the region of a shot, as PNM
    pngtopnm "$1" | pamcut -left "$2" -top "$3" -width "$4" -height "$5" >"$6"
}
# The largest strip of the OLD rectangle, inside MAIN, that NEW leaves
# uncovered: "X Y W H" (none when under 16 pixels either way).
uncovered() { # OLD NEW MAIN (each "X Y W H")
    awk -v o="$1" -v n="$2" -v m="$3" 'BEGIN {
        split(o, O, " "); split(n, N, " "); split(m, M, " ")
        ox2 = O[1] + O[3]; oy2 = O[2] + O[4]; nx2 = N[1] + N[3]; ny2 = N[2] + N[4]
        # top, bottom, left, right strips of O outside N
        c[1] = O[1] " " O[2] " " ox2 " " (N[2] < oy2 ? N[2] : oy2)
        c[2] = O[1] " " (ny2 > O[2] ? ny2 : O[2]) " " ox2 " " oy2
        c[3] = O[1] " " O[2] " " (N[1] < ox2 ? N[1] : ox2) " " oy2
        c[4] = (nx2 > O[1] ? nx2 : O[1]) " " O[2] " " ox2 " " oy2
        best = 0
        for (i = 1; i <= 4; i++) {
            split(c[i], r, " ")
            x1 = r[1] > M[1] ? r[1] : M[1]; y1 = r[2] > M[2] ? r[2] : M[2]
            x2 = r[3] < M[1] + M[3] ? r[3] : M[1] + M[3]; y2 = r[4] < M[2] + M[4] ? r[4] : M[2] + M[4]
            if (x2 - x1 >= 16 && y2 - y1 >= 16 && (x2 - x1) * (y2 - y1) > best) {
                best = (x2 - x1) * (y2 - y1); out = x1 " " y1 " " (x2 - x1) " " (y2 - y1)
            }
        }
        if (best > 0) print out
    }'
}

# Moves the dialog to X Y while the save waits; shows whether the main
# window, 0.5 s later, shows there what it showed before the dialog opened
# ("painted"), or still the dialog's picture ("not painted").
move_and_look() { # X Y TAG
    local old new strip main_at
    old=$(geometry "$dialog")
    xdotool windowmove "$dialog" "$1" "$2"
    sleep 0.5
    new=$(geometry "$dialog")
    main_at=$(geometry "$main")
    strip=$(uncovered "$old" "$new" "$main_at")
    shot "$main" "$out/$3-main.png"
    [ -z "$strip" ] && { echo "no strip"; return; }
    read -r sx sy sw sh <<<"$strip"
    read -r mx my _ _ <<<"$main_at"
    crop "$out/$3-main.png" $((sx - mx)) $((sy - my)) "$sw" "$sh" "$out/$3-now.pnm"
    crop "$out/main-before.png" $((sx - mx)) $((sy - my)) "$sw" "$sh" "$out/$3-then.pnm"
    if cmp -s "$out/$3-now.pnm" "$out/$3-then.pnm"; then
        echo "painted (${sw}x$sh)"
    else
        echo "not painted (${sw}x$sh)"
    fi
}

# The notice: the middle of the dialog differs from its picture before the
# save.
notice_in() { # PNG
    local W H
    read -r _ _ W H <<<"$(geometry "$dialog")"
    crop "$1" $((W / 2 - 150)) $((H / 2 - 30)) 300 60 "$out/mid-now.pnm" 2>/dev/null
    crop "$out/dialog-before.png" $((W / 2 - 150)) $((H / 2 - 30)) 300 60 "$out/mid-then.pnm"
    cmp -s "$out/mid-now.pnm" "$out/mid-then.pnm" && echo 0 || echo 1
}

bad=0 round=0
for seconds in "${outages[@]}"; do
    round=$((round + 1))
    out=$dir/run-$round-$seconds
    rm -rf "$out" && mkdir -p "$out"
    : >"$out/log"
    fresh
    before=$(studies)
    "$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
    program=$!
    main=$(window '^Reridavo Zuvoru$') || { echo "outage $seconds s: FAIL no main window"; bad=$((bad + 1)); continue; }
    xdotool windowfocus --sync "$main" key ctrl+a
    chooser=$(window '^Abrir estudio$')
    xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
    window 'Estudio: ' >/dev/null
    sleep 0.5
    xdotool windowfocus --sync "$main" key F9
    sleep 3
    shot "$main" "$out/main-before.png"
    xdotool mousemove --window "$main" 361 80 click 1   # Opciones avanzadas (the gear)
    dialog=$(window '^Opciones avanzadas' 10) || { echo "outage $seconds s: FAIL no options dialog"; bad=$((bad + 1)); kill "$program"; continue; }
    sleep 0.5
    xdotool mousemove --window "$dialog" 40 58 click 1  # Sumario 24 hs.: a change to save
    sleep 0.3
    shot "$dialog" "$out/dialog-before.png"
    seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | paste -sd' ')

    names=$(ls "$REAL")
    touch "$HOLD_FAULT_FLAG"
    started=$(now)
    sleep 2.2
    click_from_corner "$dialog" 138 23   # Aceptar
    pressed=$(now)
    boxes=0 first_box="" shots=0 notices=0 moves=""
    next_shot=1
    # Until the box (20 s at most): shots every second up to 14 s (the wait
    # ends at 15 s), the dialog moved at 4 s and 9 s into the wait.
    while [ -z "$first_box" ] && awk -v t="$(after "$pressed")" 'BEGIN {exit !(t < 20)}'; do
        t=$(after "$pressed")
        if [ "$next_shot" -le 14 ] && awk -v t="$t" -v n="$next_shot" 'BEGIN {exit !(t >= n)}'; then
            shots=$((shots + 1))
            shot "$dialog" "$out/wait-$(printf %02d "$shots")-dialog.png"
            shot "$main" "$out/wait-$(printf %02d "$shots")-main.png"
            notices=$((notices + $(notice_in "$out/wait-$(printf %02d "$shots")-dialog.png")))
            case $shots in
                4) moves="$moves at 4 s: $(move_and_look 515 392 move-1);" ;;
                9) moves="$moves at 9 s: $(move_and_look 0 392 move-2);" ;;
            esac
            next_shot=$((next_shot + 1))
        fi
        answer_new_windows "$out/box-wait" "$out/log" "$started"
        sleep 0.1
    done
    refused=$([ -n "$first_box" ] && after "$started" "$first_box")
    answered=$([ -n "$first_box" ] && after "$pressed" "$first_box")
    shot "$dialog" "$out/after-box-dialog.png"
    after_box=$(notice_in "$out/after-box-dialog.png")
    # The rest of the outage: any other box is counted.
    while awk -v t="$(after "$started")" -v s="$seconds" 'BEGIN {exit !(t < s)}'; do
        answer_new_windows "$out/box-outage" "$out/log" "$started"
        sleep 0.2
    done
    rm -f "$HOLD_FAULT_FLAG"
    middle=$(studies)
    same=$([ "$before" = "$middle" ] && echo "as they were" || echo CHANGED)
    left=$(ls "$REAL" | grep -vxF -f <(echo "$names") | paste -sd' ')
    told=$boxes

    # The server answers again: the same Aceptar saves.
    sleep 3
    click_from_corner "$dialog" 138 23
    saved=no
    for _ in $(seq 1 200); do
        xdotool search --onlyvisible --name '^Opciones avanzadas' >/dev/null 2>&1 || { saved=yes; break; }
        answer_new_windows "$out/box-again" "$out/log" "$started"
        sleep 0.1
    done
    again_boxes=$((boxes - told))
    report_changed=$([ "$(studies | grep report)" != "$(echo "$before" | grep report)" ] && echo yes || echo no)
    xdotool windowfocus --sync "$main" key alt+a
    sleep 0.5
    xdotool key Up Return                      # Archivo -> Salir
    ended=no
    for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || { ended=yes; break; }; sleep 0.1; done
    [ $ended = no ] && kill "$program"
    wait "$program"
    code=$?
    program=""
    echo "outage $seconds s (round $round): Aceptar 2.2 s in; refused ${refused:-never} s after the outage's start" \
         "(${answered:-no} s after Aceptar), told $told time(s); notice in $notices of $shots shots during the wait," \
         "$([ "$after_box" = 0 ] && echo gone || echo "still there") after the box;$moves" \
         "studies $same${left:+ (new in the folder: $left)}; after the outage: saved $saved ($again_boxes boxes," \
         "report changed: $report_changed), program ended from its menu: $ended, exit $code" | tee -a "$out/log"
    ok=$(awk -v e="${refused:-0}" 'BEGIN {exit !(e + 0 > 0 && e + 0 <= 18)}' && echo yes)
    [ "$ok" = yes ] && [ "$told" -eq 1 ] && [ "$same" = "as they were" ] && [ "$notices" -eq "$shots" ] &&
        [ "$after_box" = 0 ] && [[ "$moves" != *"not painted"* ]] && [ "$saved" = yes ] &&
        [ "$again_boxes" -eq 0 ] && [ "$ended" = yes ] && [ "$code" -eq 0 ] || bad=$((bad + 1))
done
echo "GUI save with reads of HOLD failing for ${outages[*]} s: $((${#outages[@]} - bad)) of ${#outages[@]}" \
     "refused within 18 s, told once, notice shown, windows painted, nothing lost, saved after"
[ "$bad" -eq 0 ]
