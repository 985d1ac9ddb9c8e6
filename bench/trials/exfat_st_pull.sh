#!/bin/bash
# Trial: the database on an exFAT drive through FUSE (mount.exfat-fuse, an
# image file) whose mount point is the database folder itself, pulled out
# (fusermount3 -u -z) while the program, under Xvfb and driven by xdotool,
# waits at the manual ST measurement that ends a study's processing
# (Estudio -> Reprocesar), the image file through a loop device. Checks: the loss told (every window that shows is
# kept as PNG), the program ends, nothing is written under the now empty
# mount point, the drive mounts back there and the next start opens the
# database and its study.
#   exfat_st_pull.sh DIR [DISPLAY] [idle|started|pre|process]
# idle (default): pulled while the ST dialog waits; started: pulled just
# after its Iniciar, while the measurement runs; pre or process: pulled
# earlier, while the pre-processing or the processing dialog waits.
# BIN names the build folder (default build/ of this tree). Prints the
# verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:57}
when=${3:-idle}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
db=$dir/db image=$dir/drive.img out=$dir/out
export RERIDAVO_CONFIG_DIR=$dir/cfg RERIDAVO_DATA_DIR=$db
export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
export XDG_RUNTIME_DIR=$dir/run
mkdir -p "$dir" "$out" "$db" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.1f", b - a}'; }
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
: >"$out/log"

display_up "$dir"

# A fresh drive with two processed half-hour studies.
mountpoint -q "$db" && fusermount3 -u -z "$db"
rm -rf "$RERIDAVO_CONFIG_DIR" "$image"
truncate -s 256M "$image" && mkfs.exfat -L TRIAL "$image" >/dev/null
# Run as root, exfat-fuse mounts block devices only: the image through a loop device.
drive=$(losetup -f --show "$image") || { echo "exFAT: FAIL no loop device"; exit 1; }
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    mountpoint -q "$db" && fusermount3 -u -z "$db"
    losetup -d "$drive"
}
trap cleanup EXIT
mount.exfat-fuse "$drive" "$db" || { echo "exFAT: FAIL cannot mount"; exit 1; }
"$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
for name in Uno Dos; do
    "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba "$name" 20261214080000 >>"$out/log"
done

"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window '^Reridavo Zuvoru$') || { echo "exFAT: FAIL no main window"; exit 1; }
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window '^Abrir estudio$') || { echo "exFAT: FAIL no study chooser"; exit 1; }
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
window 'Estudio: ' >/dev/null || { echo "exFAT: FAIL study 1 did not open"; exit 1; }
# Estudio -> (Datos del estudio) -> Reprocesar, and its question's Yes.
xdotool windowfocus --sync "$main" key alt+e Down Return
question=$(window '^Reridavo Zuvoru$' 10) && sleep 0.5 && xdotool key alt+s
# The dialog open when the drive is pulled.
st=$(window '^Pre-procesamiento') || { echo "exFAT: FAIL no pre-processing"; exit 1; }
if [ "$when" != pre ]; then
    sleep 0.5 && click_from_corner "$st" 137 23     # Continuar
    st=$(window '^Procesamiento de ECG') || { echo "exFAT: FAIL no processing"; exit 1; }
fi
if [ "$when" = idle ] || [ "$when" = started ]; then
    sleep 0.5 && click_from_corner "$st" 139 23  # Iniciar
    st=$(window '^Medici' 120) || { echo "exFAT: FAIL no ST measurement"; exit 1; }
fi
sleep 1
shot "$st" "$out/1-$when.png"
log "$(xdotool getwindowname "$st") shown; drive contents: $(ls "$db" | tr '\n' ' ')"

if [ "$when" = started ]; then
    click_from_corner "$st" 309 23  # Iniciar
    sleep 0.2
fi
pulled=$(now)
fusermount3 -u -z "$db"
log "drive pulled ($when) (fusermount3 -u -z); mounted now: $(mountpoint -q "$db" && echo yes || echo no)"

# Every window that shows from here on is kept and answered with Return,
# until the program ends (60 s at most).
boxes=0 seen="$main $st"
for _ in $(seq 1 600); do
    kill -0 "$program" 2>/dev/null || break
    for w in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
        case " $seen " in *" $w "*) continue ;; esac
        name=$(xdotool getwindowname "$w")
        seen="$seen $w"
        boxes=$((boxes + 1))
        sleep 0.5
        shot "$w" "$out/$((boxes + 1))-after-pull.png"
        log "after $(since "$pulled") s: window \"$name\" ($out/$((boxes + 1))-after-pull.png)"
        xdotool windowfocus --sync "$w" key Return 2>/dev/null
    done
    sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
    log "program still running 60 s after the pull"
    kill -TERM "$program"
fi
wait "$program"
code=$?
program=""
log "program ended with exit code $code, $(since "$pulled") s after the pull; $boxes windows shown"
left=$(find "$db" -mindepth 1 | wc -l)
log "under the empty mount point: $left entries $(find "$db" -mindepth 1 | head -5 | tr '\n' ' ')"

if mount.exfat-fuse "$drive" "$db" 2>>"$out/log"; then
    log "drive mounted back: $(ls "$db" | tr '\n' ' ')"
else
    log "the drive does not mount back at $db"
fi
rm -rf "$out/next" && mkdir -p "$out/next"
# Unattended: a question (no database there) is answered No, on stderr.
RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" --screenshots "$out/next" main study \
    >"$out/next.out" 2>&1
next=$?
log "next start: exit $next, pictures: $(ls "$out/next" | tr '\n' ' ')"

if [ "$left" -eq 0 ] && [ "$next" -eq 0 ] && [ -s "$out/next/study.png" ] && [ "$code" -ne 0 ]; then
    echo "exFAT: PASS pulled ($when): program ended (exit $code) after $boxes windows, nothing under the mount point, the drive mounts back and the next start opens its study"
    exit 0
fi
echo "exFAT: FAIL ($when) exit $code, $left entries under the mount point, next start exit $next"
exit 1
