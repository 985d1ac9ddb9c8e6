#!/bin/bash
# Trial: the restore of a 24-hour study's archive and the import of a
# current .ecg with its study files, on one folder mounted twice with sshfs
# (sshfs_pair.sh), stopped 10 times (inside the extraction, inside the
# recording's copy, between the renames that put a study in place), each time
# taken over from the other mount after a Yes and resumed
# (archive_stop_takeover.sh).
#   restore_import_takeovers.sh DIR [LOGDIR]
# DIR holds pair.env (sshfs_pair.sh up DIR PORT). BIN names the build folder
# (default build/ of this tree). Prints one line per stop, then the verdict.
set -u
dir=$1 logdir=${2:-$1/logs}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$dir/pair.env"
work=$dir/work
mkdir -p "$work" "$logdir"
export M1 M2 REAL
export ROADS_TRIAL=$bin/bench/archive_roads_trial HOLD_TRIAL=$bin/bench/hold_trial
export CFG1=$work/cfg1 CFG2=$work/cfg2 BASE=$work/base ARCHIVE=$work/day.zip
export MASK="$work/import/recording.*"

. "$here/day_study.sh"
day_study "$work"

# Archive order: .study, .ecg, .beats ...; import order: .beats, .class, .ecg ...
# The extraction writes 256 KiB a call, the copy 1 MiB; each study is put in
# place by seven renames (the restore's first, the import's second). The
# copy's writes are told by writeChunks, under writeAt: an optimised build
# has writeAt inlined into copyFile, where a breakpoint on it never stops.
stops=(
    "extract-ecg-6     TZipFile::extract:1 platform::writeAt:5"
    "extract-ecg-81    TZipFile::extract:1 platform::writeAt:80"
    "extract-ecg-161   TZipFile::extract:1 platform::writeAt:160"
    "extract-beats-21  TZipFile::extract:2 platform::writeAt:20"
    "copy-ecg-4        platform::copyFile:2 writeChunks:3"
    "copy-ecg-31       platform::copyFile:2 writeChunks:30"
    "copy-beats-8      platform::copyFile:0 writeChunks:7"
    "rename-restore-2  TStudyArchive::moveIntoPlace:0 platform::renameFile:1"
    "rename-restore-5  TStudyArchive::moveIntoPlace:0 platform::renameFile:4"
    "rename-import-4   TStudyArchive::moveIntoPlace:1 platform::renameFile:3"
)
: >"$logdir/summary"
for stop in "${stops[@]}"; do
    read -r tag stages <<<"$stop"
    # shellcheck disable=SC2086
    "$here/archive_stop_takeover.sh" "$tag" "$logdir" $stages | tee -a "$logdir/summary"
done
passed=$(grep -c ': PASS ' "$logdir/summary")
echo "restore/import stopped and taken over: $passed of ${#stops[@]} unchanged after the resume"
[ "$passed" -eq "${#stops[@]}" ]
