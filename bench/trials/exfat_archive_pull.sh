#!/bin/bash
# Trial: an exFAT drive (mount.exfat-fuse on an image through a loop device)
# that is the database folder itself, holding the processed 24-hour study
# (day_study.sh), pulled out (fusermount3 -u -z) PULL_AFTER seconds (default
# 3) into the study's archive save (archive_roads_trial --waits save, the
# archive written off the drive). Wanted: the save stopped and the loss told
# ("lost: ...", exit 3) within 5 s of the pull, no archive left, and the
# drive mounting back with the study whole. RUNS (default 3) pulls.
#   exfat_archive_pull.sh DIR [RUNS]
# BIN names the build folder (build/ of this tree). One line per run, the
# verdict last; exit 0 when every run passes.
set -u
dir=$1 runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
db=$dir/db image=$dir/drive.img
export RERIDAVO_CONFIG_DIR=$dir/cfg RERIDAVO_DATA_DIR=$db
. "$here/day_study.sh"
. "$here/gui.sh"
day_study "$dir/work" >/dev/null 2>&1 || { echo "exFAT archive pull: FAIL no day study"; exit 1; }
mkdir -p "$db"
mountpoint -q "$db" && fusermount3 -u -z "$db"
truncate -s 256M "$image" && mkfs.exfat -L TRIAL "$image" >/dev/null
drive=$(losetup -f --show "$image") || { echo "exFAT archive pull: FAIL no loop device"; exit 1; }
cleanup() {
    mountpoint -q "$db" && fusermount3 -u -z "$db"
    losetup -d "$drive"
}
trap cleanup EXIT
mount.exfat-fuse "$drive" "$db" 2>/dev/null || { echo "exFAT archive pull: FAIL cannot mount"; exit 1; }
cp -r "$dir/work/base"/. "$db"/ && sync
sums() { (cd "$db" && sha256sum 00000001.*); }
before=$(sums)
failed=0
for run in $(seq 1 "$runs"); do
    rm -f "$dir/archive.zip" "$dir"/archive.zip.*
    "$bin/bench/archive_roads_trial" --waits save 1 "$dir/archive.zip" >"$dir/run-$run.out" 2>&1 &
    saver=$!
    sleep "${PULL_AFTER:-3}"
    pulled=$(now)
    fusermount3 -u -z "$db"
    wait "$saver"
    code=$?
    told=$(since "$pulled")
    left=$(ls "$dir" | grep -c '^archive\.zip')
    mount.exfat-fuse "$drive" "$db" 2>/dev/null
    whole=$([ "$(sums)" = "$before" ] && echo whole || echo changed)
    rm -f "$db"/HOLD*
    ok=$([ "$code" -eq 3 ] && awk -v t="$told" 'BEGIN {exit !(t <= 5)}' && [ "$left" -eq 0 ] &&
        [ "$whole" = whole ] && echo yes)
    [ -n "$ok" ] || failed=$((failed + 1))
    echo "run $run: $([ -n "$ok" ] && echo pass || echo FAIL), exit $code $told s after the pull;" \
        "$left archive file(s) left; study $whole; $(grep -c '^lost' "$dir/run-$run.out") loss told"
done
[ "$failed" -eq 0 ] && echo "exFAT archive pull: PASS ($runs runs)" && exit 0
echo "exFAT archive pull: FAIL ($failed of $runs runs)"
exit 1
