#!/bin/bash
# Trial: the database on an exFAT drive through FUSE (mount.exfat-fuse, an
# image file through a loop device) whose mount point is the database folder
# itself, pulled out (fusermount3 -u -z) while the program, under Xvfb and
# driven by xdotool, waits on a dialog or a question. Checks: the loss told
# in one box within 5 s (every window that shows is kept as PNG), the
# program ends, nothing is written under the now empty mount point, the
# drive mounts back there and the next start opens the database and its
# study.
#   exfat_st_pull.sh DIR [DISPLAY] [MODE]
# MODE, where the program waits when the drive is pulled:
#   idle (default)     the manual ST measurement that ends a study's
#                      processing (Estudio -> Reprocesar);
#   started            the same, just after its Iniciar, while it measures;
#   pre, process       earlier on that road, at the pre-processing or the
#                      processing dialog;
#   processing         the processing dialog just after its Iniciar, while it
#                      runs (the study opened is a 24-hour one here);
#   import             the question whether to process now, asked once a
#                      recording file is imported (Archivo -> Importar ->
#                      Grabaciones de Reridavo Zuvoru 3);
#   acquisition        the acquisition dialog of a new study (Ctrl+N) from a
#                      memory card (a folder, RERIDAVO_CARD), before its
#                      Iniciar;
#   organizer-delete   the study organizer's (Ctrl+O) question whether to
#                      delete a study;
#   organizer-chooser  the study organizer opened from the study chooser
#                      (Ctrl+A).
# The program speaks the language of LANG_OF_TRIAL (default es_AR.UTF-8).
# BIN names the build folder (default build/ of this tree). Prints the
# verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:57}
when=${3:-idle}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
db=$dir/db image=$dir/drive.img out=$dir/out recordings=$dir/recordings
export RERIDAVO_CONFIG_DIR=$dir/cfg RERIDAVO_DATA_DIR=$db RERIDAVO_CARD=$recordings/card
export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
export XDG_RUNTIME_DIR=$dir/run
mkdir -p "$dir" "$out" "$db" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.1f", b - a}'; }
log() { echo "$(date +%T.%N | cut -c1-12) $*" | tee -a "$out/log"; }
fail() { # WHY; the windows open then go to the log
    windows >>"$out/log"
    echo "exFAT: FAIL ($when) $*"
    exit 1
}
: >"$out/log"
case $when in
    idle | started | pre | process | processing | import | acquisition | organizer-delete | organizer-chooser) ;;
    *) echo "exFAT: unknown mode $when" >&2 && exit 2 ;;
esac

display_up "$dir"

# A fresh drive with two processed half-hour studies (the first a 24-hour
# one when the processing is to run long enough); the same half hour as a
# recording file to import and on a memory card, off the drive.
mountpoint -q "$db" && fusermount3 -u -z "$db"
rm -rf "$RERIDAVO_CONFIG_DIR" "$image" "$recordings"
truncate -s 256M "$image" && mkfs.exfat -L TRIAL "$image" >/dev/null
# Run as root, exfat-fuse mounts block devices only: the image through a loop device.
drive=$(losetup -f --show "$image") || fail "no loop device"
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    mountpoint -q "$db" && fusermount3 -u -z "$db"
    losetup -d "$drive"
}
trap cleanup EXIT
mount.exfat-fuse "$drive" "$db" || fail "cannot mount"
"$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
first_raw=$dir/half.raw
if [ "$when" = processing ]; then
    first_raw=$dir/day.raw
    "$bin/bench/process_recording" --make-synthetic 24 2 "$first_raw" 2>/dev/null
fi
"$bin/tools/make-demo-study" "$first_raw" 2 250 Prueba Uno 20261214080000 >>"$out/log"
"$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Dos 20261214080000 >>"$out/log"
"$bin/tools/make-recordings" "$dir/half.raw" 2 250 "$recordings" 1800 >>"$out/log"
# The import dialog lists the folder it last listed.
printf '\n[FormImport]\nLastLocation=%s\n' "$recordings/import" \
    >>"$RERIDAVO_CONFIG_DIR/Ravudu/Reridavo Zuvoru 3.ini"

# Each road up to where the drive is pulled; `st` is the window open there.
reprocessing_road() {
    xdotool windowfocus --sync "$main" key ctrl+a
    chooser=$(window "^$(caption 'Abrir estudio')\$") || fail "no study chooser"
    xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
    window "$(caption 'Estudio: ')" >/dev/null || fail "study 1 did not open"
    # Estudio -> (Datos del estudio) -> Reprocesar, and its question's Yes.
    xdotool windowfocus --sync "$main" key "$(menu_key '&Estudio')" Down Return
    question=$(window "^$(caption 'Reridavo Zuvoru')\$" 10 "$main") && sleep 0.5 &&
        xdotool windowfocus --sync "$question" key Return
    st=$(window "^$(caption 'Pre-procesamiento de ECG')") || fail "no pre-processing"
    if [ "$when" != pre ]; then
        sleep 0.5 && click_from_corner "$st" 137 23 # Continuar
        st=$(window "^$(caption 'Procesamiento de ECG')") || fail "no processing"
    fi
    if [ "$when" = idle ] || [ "$when" = started ]; then
        sleep 0.5 && click_from_corner "$st" 139 23 # Iniciar
        st=$(window "^$(caption 'Medición manual de parámetros ST')" 120) ||
            fail "no ST measurement"
    fi
}

# Archivo -> Importar (the last submenu but one, above Salir) -> its second
# entry; the listed file's row double-clicked, then the acquisition's
# Iniciar; the question follows the acquisition.
import_road() {
    xdotool windowfocus --sync "$main" key "$(menu_key '&Archivo')" Up Up Right Down Return
    list=$(window "^$(caption 'Importar grabaciones de Reridavo Zuvoru 3')\$") ||
        fail "no import dialog"
    sleep 0.5 && xdotool mousemove --window "$list" 60 65 click --repeat 2 1
    acquisition=$(window "^$(caption 'Adquisición de ECG')\$") || fail "no acquisition"
    sleep 0.5 && click_from_corner "$acquisition" 224 23 # Iniciar
    st=$(window "^$(caption 'Reridavo Zuvoru')\$" 60 "$main") || fail "no question to process"
}

# Nuevo estudio: the card prompt's Aceptar, the study data's Aceptar.
acquisition_road() {
    xdotool windowfocus --sync "$main" key ctrl+n
    prompt=$(window "^$(caption 'Reridavo Zuvoru')\$" 30 "$main") || fail "no card prompt"
    sleep 0.5 && xdotool windowfocus --sync "$prompt" key Return
    data=$(window "^$(caption 'Datos del estudio')\$") || fail "no study data"
    sleep 0.5 && xdotool windowfocus --sync "$data" key Return
    st=$(window "^$(caption 'Adquisición de ECG')\$") || fail "no acquisition"
}

# The first study's row, then Eliminar.
organizer_delete_road() {
    xdotool windowfocus --sync "$main" key ctrl+o
    organizer=$(window "^$(caption 'Organizador de estudios')\$") || fail "no organizer"
    sleep 0.5 && xdotool mousemove --window "$organizer" 100 65 click 1
    sleep 0.3 && click_from_corner "$organizer" 50 23 left # Eliminar
    st=$(window "^$(caption 'Reridavo Zuvoru')\$" 30 "$main") || fail "no question to delete"
}

# The chooser's "Organizador de estudios...".
organizer_chooser_road() {
    xdotool windowfocus --sync "$main" key ctrl+a
    chooser=$(window "^$(caption 'Abrir estudio')\$") || fail "no study chooser"
    sleep 0.5 && click_from_corner "$chooser" 50 23 left
    st=$(window "^$(caption 'Organizador de estudios')\$") || fail "no organizer"
}

"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window "^$(caption 'Reridavo Zuvoru')\$") || fail "no main window"
case $when in
    import) import_road ;;
    acquisition) acquisition_road ;;
    organizer-delete) organizer_delete_road ;;
    organizer-chooser) organizer_chooser_road ;;
    *) reprocessing_road ;;
esac
# The pull comes at any moment of the period of the hold's looks (2 s).
sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.2f", 1 + 2 * r / 32768}')"
shot "$st" "$out/1-$when.png"
log "$(xdotool getwindowname "$st") shown; drive contents: $(ls "$db" | tr '\n' ' ')"

if [ "$when" = started ]; then
    click_from_corner "$st" 309 23 # Iniciar
    sleep 0.2
elif [ "$when" = processing ]; then
    click_from_corner "$st" 139 23 # Iniciar
    log "processing $(windows | grep -q "$(caption 'Medición manual de parámetros ST')" &&
        echo 'ended already' || echo 'runs') at the pull"
fi
# Every window open now was opened before the pull.
seen=$(xdotool search --onlyvisible --name "." 2>/dev/null | tr '\n' ' ')
pulled=$(now)
fusermount3 -u -z "$db"
log "drive pulled ($when) (fusermount3 -u -z); mounted now: $(mountpoint -q "$db" && echo yes || echo no)"

# Every window that shows from here on is kept and answered with Return,
# until the program ends (60 s at most).
boxes=0 first_box=""
answer_until_end "$program" "$out/after-pull" "$out/log" "$pulled"
code=$?
program=""
first=$([ -n "$first_box" ] && awk -v a="$pulled" -v b="$first_box" 'BEGIN {printf "%.1f", b - a}')
log "program ended with exit code $code, $(since "$pulled") s after the pull; $boxes windows shown"
left=$(find "$db" -mindepth 1 | wc -l)
log "under the empty mount point: $left entries $(find "$db" -mindepth 1 | head -5 | tr '\n' ' ')"

if mount.exfat-fuse "$drive" "$db" 2>>"$out/log"; then
    log "drive mounted back: $(ls "$db" | tr '\n' ' ')"
else
    log "the drive does not mount back at $db"
fi
next_start "$out/next"
next=$?
log "next start: exit $next, pictures: $(ls "$out/next" | tr '\n' ' ')"

in_time=$(awk -v t="${first:-99}" 'BEGIN {print (t <= 5) ? "yes" : "no"}')
if [ "$boxes" -eq 1 ] && [ "$in_time" = yes ] && [ "$left" -eq 0 ] && [ "$next" -eq 0 ] &&
    [ -s "$out/next/study.png" ] && [ "$code" -ne 0 ]; then
    echo "exFAT: PASS pulled ($when): one box after $first s, the program ended (exit $code), nothing under the mount point, the drive mounts back and the next start opens its study"
    exit 0
fi
fail "$boxes windows, the first after ${first:-no} s, exit $code, $left entries under the mount point, next start exit $next"
