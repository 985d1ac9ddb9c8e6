#!/bin/bash
# Trial: Exit while the database's mount hangs. The database is one mount of
# an sshfs pair (sshfs_pair.sh); the program, under Xvfb and driven by
# xdotool, opens a study, the user turns off the toolbar and the automatic
# update of results, then the sshd serving that mount is stopped (SIGSTOP:
# every call on the mount is held by the kernel) and Archivo -> Salir is
# chosen. Wanted: both settings, which live on this computer's own disk, on
# that disk within a few seconds of the Exit, before anything waits on the
# hung mount; once the sshd goes on, the program ends and its study opens
# as it was.
#   exit_during_hang.sh DIR [DISPLAY] [SECONDS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2310).
# SECONDS: how long the mount hangs after the Exit (20). BIN names the build
# folder (build/ of this tree). Prints the verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:78}
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }

display_up "$dir"
[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir" "${PORT:-2310}" >/dev/null || { echo "exit: FAIL no sshfs pair"; exit 1; }
program_on_pair
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/*
"$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
"$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >>"$out/log"
studies() { (cd "$REAL" && find . -type f ! -name 'HOLD*' -print0 | sort -z | xargs -0 -r sha256sum); }
settings() {
    find "$RERIDAVO_CONFIG_DIR" -name '*.ini' -exec cat {} + 2>/dev/null |
        grep -E '^(ShowToolbar|AutoUpdateResults)=' | sort | paste -sd' '
}

"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window "^$(caption 'Reridavo Zuvoru')\$") || { echo "exit: FAIL no main window"; exit 1; }
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window "^$(caption 'Abrir estudio')\$") || { echo "exit: FAIL no study chooser"; exit 1; }
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
window "$(caption 'Estudio: ')" >/dev/null || { echo "exit: FAIL the study did not open"; exit 1; }
sleep 1
# Ver -> Barra de herramientas, Configurar -> Actualizar resultados automáticamente.
xdotool windowfocus --sync "$main" key "$(menu_key '&Ver')" && sleep 0.5 && shot "$main" "$out/1-view-menu.png"
xdotool key Up Return && sleep 0.5
xdotool windowfocus --sync "$main" key "$(menu_key '&Configurar')" && sleep 0.5 && shot "$main" "$out/2-config-menu.png"
xdotool key Up Return && sleep 0.5
shot "$main" "$out/3-changed.png"
log "settings before the Exit: $(settings)"

# The study as the open program left it: nothing may change from here on.
before=$(studies)
kill -STOP "$SSHD_M1" "$SFTP_M1"
log "mount hung: the sshd and sftp-server serving m1 stopped"
xdotool windowfocus --sync "$main" key "$(menu_key '&Archivo')" && sleep 0.5 && shot "$main" "$out/4-file-menu.png"
xdotool key Up Return
exited=$(now)
kept="" told=""
for i in $(seq 1 "$((seconds * 10))"); do
    case "$(settings)" in *AutoUpdateResults=0*ShowToolbar=0*) [ -z "$kept" ] && kept=$(since "$exited") ;; esac
    [ -z "$told" ] && [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -gt 1 ] &&
        told=$(since "$exited")
    if [ $((i % 20)) -eq 0 ]; then
        w=$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -1)
        [ -n "$w" ] && shot "$w" "$out/5-hung-$((i / 10))s.png"
    fi
    sleep 0.1
done
log "settings $([ -n "$kept" ] && echo "on disk $kept s after the Exit" || echo "NOT on disk") while the mount hung: $(settings)"
log "a second window shown ${told:-never} s after the Exit"
log "program $(kill -0 "$program" 2>/dev/null && echo 'still running' || echo ended) $(since "$exited") s after the Exit; windows: $(windows | cut -d' ' -f2- | paste -sd'|')"
kill -CONT "$SSHD_M1" "$SFTP_M1"
log "mount answers again"
# A warning shown by then, or later, is kept and answered.
seen=$main boxes=0 first_box=""
answer_until_end "$program" "$out/6-box" "$out/log" "$exited"
code=$?
program=""
log "program ended with exit code $code, $(since "$exited") s after the Exit"
after=$(studies)
same=$([ "$before" = "$after" ] && echo "as it was" ||
    echo "CHANGED: $(diff <(echo "$before") <(echo "$after") | grep '^>' | awk '{print $3}' | paste -sd' ')")
log "study files on the server: $same"
next_start "$out/next"
next=$?
log "next start: exit $next, settings: $(settings), pictures: $(ls "$out/next" | tr '\n' ' ')"
if [ -n "$kept" ] && [ "$same" = "as it was" ] && [ "$next" -eq 0 ] && [ -s "$out/next/study.png" ] &&
    [ "$(settings)" = "AutoUpdateResults=0 ShowToolbar=0" ]; then
    echo "exit: PASS settings on disk ${kept} s after an Exit with the mount hung, program exit $code, the study as it was and opening"
    exit 0
fi
echo "exit: FAIL settings ${kept:-not kept} ($(settings)), program exit $code, study $same, next start $next"
exit 1
