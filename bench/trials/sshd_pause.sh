#!/bin/bash
# Trial: the sshd serving the writer's sshfs mount stopped (SIGSTOP) for a
# while and continued, while the restore and import roads
# (archive_roads_trial, as restore_import_takeovers.sh sets them up) work on
# that mount: they go on, nothing is lost or asked, and the folder ends
# byte for byte as after an undisturbed run. Then SIGTERM to the writer while
# that sshd is stopped: how long it takes to end.
# The sshd is stopped when the writer reaches a chosen place (gdb_stages.sh),
# and the writer is let go on at once.
#   sshd_pause.sh DIR [SECONDS]
# DIR holds pair.env (sshfs_pair.sh) and work/ (restore_import_takeovers.sh);
# SECONDS the stop (10). BIN as there. Prints one line per run, the verdict last.
set -u
dir=$1 seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/gdb_stages.sh"
bin=${BIN:-$here/../../build}
. "$dir/pair.env"
work=$dir/work out=$dir/pause
rm -rf "$out" && mkdir -p "$out"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.2f", b - a}'; }
export RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$work/cfg1
roads=("$bin/bench/archive_roads_trial" restore "$work/day.zip" "$work/import/recording.*")

# No other program holds the folder here: a hold left is a dead writer's.
fresh() {
    rm -rf "${M1:?}"/* && cp -a "$work/base"/. "$M1"/
}
hashes() { # FILE: every file of the real folder but the hold
    (cd "$REAL" && find . -type f ! -name 'HOLD*' -print0 | sort -z | xargs -0 -r sha256sum) >"$1"
}
# Runs the roads under gdb to the STAGEs, stops the sshd there and lets the
# writer go on; sets writer (its pid) and start.
run_to() { # TAG STAGE...
    local tag=$1
    shift
    { gdb_stages "$@"
      echo "python import os,signal; os.kill($SSHD_M1, signal.SIGSTOP)"
      echo "python open('$out/$tag.pid','w').write(str(gdb.selected_inferior().pid))"
      echo "detach"
      echo "quit"; } >"$out/$tag.gdb"
    start=$(now)
    gdb -q -batch -x "$out/$tag.gdb" --args "${roads[@]}" >"$out/$tag.out" 2>"$out/$tag.err"
    writer=$(cat "$out/$tag.pid" 2>/dev/null)
}
# The states of the process's threads still alive (a dead leader stays a
# zombie while another thread of it runs; its parent, gdb, is gone).
alive() { # PID
    local t
    for t in /proc/"$1"/task/*/status; do awk '/^State/ && $2 != "Z" && $2 != "X" {print $2}' "$t"; done 2>/dev/null
}
gone() { # PID SECONDS: waits for the process to end; false if it did not
    for _ in $(seq 1 $(($2 * 10))); do [ -z "$(alive "$1")" ] && return 0; sleep 0.1; done
    return 1
}
said() { grep -a -h '^held\|^restored\|^imported\|^lost\|^error\|^question\|^refused\|^waiting' "$@" | tr '\n' ' '; }

fresh
start=$(now)
"${roads[@]}" >"$out/undisturbed.out" 2>"$out/undisturbed.err"
echo "undisturbed: exit $? in $(since "$start") s: $(said "$out/undisturbed.out")"
hashes "$out/undisturbed.sha"

bad=0 runs=0
pauses=(
    "extract-ecg-41    TZipFile::extract:1 platform::writeAt:40"
    "extract-ecg-151   TZipFile::extract:1 platform::writeAt:150"
    "copy-ecg-11       platform::copyFile:2 writeChunks:10"
    "rename-restore-3  TStudyArchive::moveIntoPlace:0 platform::renameFile:2"
    "rename-import-6   TStudyArchive::moveIntoPlace:1 platform::renameFile:5"
)
for pause in "${pauses[@]}"; do
    read -r tag stages <<<"$pause"
    fresh
    # shellcheck disable=SC2086
    run_to "$tag" $stages
    stopped=$(now)
    sleep "$seconds"
    kill -CONT "$SSHD_M1"
    echo "$tag: sshd stopped for $(since "$stopped") s with the writer in $(stopped_in "$out/$tag.out")"
    gone "$writer" 120 || echo "$tag: writer still running 120 s after"
    hashes "$out/$tag.sha"
    same=$(cmp -s "$out/undisturbed.sha" "$out/$tag.sha" && echo identical || echo DIFFERENT)
    echo "$tag: writer done $(since "$start") s after its start: $(said "$out/$tag.out" "$out/$tag.err")" \
         "folder $same to the undisturbed run"
    runs=$((runs + 1))
    grep -q '^imported' "$out/$tag.out" && [ "$same" = identical ] &&
        ! grep -q '^question\|^refused\|^waiting\|^lost\|^error' "$out/$tag.err" || bad=$((bad + 1))
done

# SIGTERM to the writer one second after its sshd stopped. A thread inside a
# call the kernel has sent to the stopped server keeps the whole process
# (uninterruptible, state D) until the server answers (README): such a
# writer is expected still there, and gone within 5 s of the sshd going on;
# one still there with no thread in such a call is not.
terms=(
    "term-extract  TZipFile::extract:1 platform::writeAt:60"
    "term-copy     platform::copyFile:2 writeChunks:20"
    "term-rename   TStudyArchive::moveIntoPlace:1 platform::renameFile:3"
)
for term in "${terms[@]}"; do
    read -r tag stages <<<"$term"
    fresh
    # shellcheck disable=SC2086
    run_to "$tag" $stages
    sleep 1
    terminated=$(now)
    kill -TERM "$writer"
    if gone "$writer" 15; then
        ending="ended after $(since "$terminated") s"
    else
        threads=$(alive "$writer" | sort | uniq -c | paste -sd' ')
        ending="still there after 15 s (threads: $threads)"
        alive "$writer" | grep -q '^D$' || bad=$((bad + 1))
    fi
    hold=$(sed -n 's/^stamp=\([0-9]*\).*/of pid \1/p' "$REAL/HOLD" 2>/dev/null)
    kill -CONT "$SSHD_M1"
    continued=$(now)
    if gone "$writer" 5; then
        ending="$ending, gone $(since "$continued") s after the sshd went on"
    else
        ending="$ending, still there 5 s after the sshd went on"
        bad=$((bad + 1))
        gone "$writer" 55
    fi
    echo "$tag: SIGTERM 1 s after the sshd stopped with the writer in $(stopped_in "$out/$tag.out"):" \
         "$ending; HOLD on the server then: ${hold:-none}; it said: $(said "$out/$tag.out" "$out/$tag.err")"
    runs=$((runs + 1))
done

echo "sshd stopped $seconds s: $((runs - bad)) of $runs runs as expected"
[ "$bad" -eq 0 ]
