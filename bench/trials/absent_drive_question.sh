#!/bin/bash
# Trial: a drive mounted by hand at a folder of its own (not in /etc/fstab,
# not under the removable-media folders: an exFAT image through a loop
# device and exfat-fuse), its database used by the program, then the drive
# taken out. The next start, under Xvfb in Spanish and in English, asks
# about the missing database: the question (kept as PNG, and its text from
# an unattended start) must say that the drive is not plugged in and that a
# Yes makes the database on this computer's own disk, where the drive could
# no longer be mounted; answered No, nothing is made.
# Two databases: a folder on the drive ("sub") and the drive's mount point
# itself ("root").
#   absent_drive_question.sh DIR [DISPLAY]
# BIN names the build folder (default build/ of this tree). Prints the
# verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:57}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
drive_dir=$dir/drive image=$dir/drive.img out=$dir/out
export RERIDAVO_LOCALE_DIR=$bin/locale XDG_RUNTIME_DIR=$dir/run
rm -rf "$out" && mkdir -p "$drive_dir" "$out" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
log() { echo "$*" | tee -a "$out/log"; }

display_up "$dir"
mountpoint -q "$drive_dir" && fusermount3 -u -z "$drive_dir"
rm -f "$image" && truncate -s 64M "$image" && mkfs.exfat "$image" >/dev/null
drive=$(losetup -f --show "$image") || { echo "absent drive: FAIL no loop device"; exit 1; }
trap 'mountpoint -q "$drive_dir" && fusermount3 -u -z "$drive_dir"; losetup -d "$drive"' EXIT
"$bin/bench/process_recording" --make-synthetic 0.1 2 "$dir/short.raw" 2>/dev/null

failed=0
for where in sub root; do
    db=$drive_dir && [ "$where" = sub ] && db=$drive_dir/estudios
    export RERIDAVO_CONFIG_DIR=$dir/cfg-$where RERIDAVO_DATA_DIR=$db
    rm -rf "$RERIDAVO_CONFIG_DIR"
    mount.exfat-fuse "$drive" "$drive_dir" || { echo "absent drive: FAIL cannot mount"; exit 1; }
    "$bin/tools/make-demo-study" "$dir/short.raw" 2 250 Prueba Unidad 20261214080000 >>"$out/log"
    LANG=es_AR.UTF-8 "$bin/app/reridavo-zuvoru" --screenshots "$out/used-$where" main \
        >>"$out/log" 2>&1
    log "$where: database $db used; remembered: $(grep -h 'Folder\|Drive' "$RERIDAVO_CONFIG_DIR"/Ravudu/*.ini | tr '\n' ' ')"
    fusermount3 -u -z "$drive_dir"
    log "$where: drive taken out; $drive_dir holds: $(ls -A "$drive_dir" | tr '\n' ' ')"
    for lang in es_AR en_US; do
        LANG=$lang.UTF-8 RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" \
            >"$out/$where-$lang.unattended" 2>&1
        code=$?
        log "$where $lang unattended: exit $code; said: $(tr '\n' ' ' <"$out/$where-$lang.unattended")"
        LANG=$lang.UTF-8 "$bin/app/reridavo-zuvoru" >"$out/$where-$lang.out" 2>&1 &
        program=$!
        if box=$(window '.' 20); then
            sleep 1
            shot "$box" "$out/$where-$lang-question.png"
            log "$where $lang: window \"$(xdotool getwindowname "$box")\" kept as $out/$where-$lang-question.png"
            xdotool windowfocus --sync "$box" key Return   # No, the default
        fi
        wait "$program"
        log "$where $lang: answered No, exit $?; $drive_dir holds: $(ls -A "$drive_dir" | tr '\n' ' ')"
        case $lang in
            es_AR) words=("no está conectada" "disco propio de este equipo" "podrá montarse en $drive_dir") ;;
            en_US) words=("is not connected" "this computer's own disk" "mounted at $drive_dir") ;;
        esac
        for word in "${words[@]}"; do
            tr '\n' ' ' <"$out/$where-$lang.unattended" | grep -qF "$word" ||
                { log "$where $lang: the question lacks \"$word\""; failed=$((failed + 1)); }
        done
        [ -z "$(ls -A "$drive_dir")" ] || failed=$((failed + 1))
    done
done
if [ "$failed" -eq 0 ]; then
    echo "absent drive: PASS the question names the absent drive and where a Yes puts the database (es, en; a folder on the drive and its mount point); nothing made on No"
    exit 0
fi
echo "absent drive: FAIL $failed checks"
exit 1
