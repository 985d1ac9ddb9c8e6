#!/bin/bash
# Trial: a writer killed (SIGKILL) at the last step of a store, and at random
# earlier moments, then the program started again. Three roads, each on a
# local folder and on one mount of an sshfs pair (sshfs_pair.sh), over a
# database that holds study 1 (a processed half-hour study):
#   demo     make-demo-study makes study 2 from a raw recording;
#   restore  archive_roads_trial restores an archive of study 1 (study 2);
#   import   archive_roads_trial restores it, then imports study 1's files
#            as loose study files (study 3).
# Last step: the writer is stopped under gdb (gdb_stages.sh) at the call that
# ends the study's creation mark (TPendingStudies::end, the first after the
# mark notes the study stored), once its .study, its table row and its whole
# recording are written, and killed there. Wanted: at the stop, the mark
# notes the stored recording's size, which the recording has, and the table
# lists the study; after the kill, the program's next start (unattended,
# opening the highest-numbered processed study) ends with exit 0, keeps the
# study (listed, its recording as it was) and leaves no mark, and every
# listed study opens with nothing left over (kill_roads check).
# Random: KILLS times per road and folder, the writer killed after a delay
# drawn between 0 and the time an undisturbed run takes; wanted: the next
# start ends with exit 0 and every study that remains opens with nothing
# left over.
#   store_kill.sh DIR [KILLS]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2460).
# KILLS: 3. LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN names the build
# folder (build/ of this tree). Keeps each run's logs in DIR/out/; prints one
# line per run, the verdict last; exit 0 when it passes.
set -u
dir=$1 kills=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
bin=$(cd "$bin" && pwd)
. "$here/gdb_stages.sh"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
out=$dir/out
rm -rf "$out" && mkdir -p "$out"
export LANG=${LANG_OF_TRIAL:-es_AR.UTF-8} RERIDAVO_LOCALE_DIR=$bin/locale
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$dir/run RERIDAVO_CONFIG_DIR=$dir/cfg
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
failures=0 runs=0
say() { echo "$*" | tee -a "$out/log"; }
cleanup() { [ -e "$dir/pair/pair.env" ] && "$here/sshfs_pair.sh" down "$dir/pair" >/dev/null 2>&1; }
trap cleanup EXIT

# The inputs, made once: a database with study 1, its archive, its files as
# loose study files to import.
inputs=$dir/inputs
if [ ! -e "$inputs/study.zip" ]; then
    rm -rf "$inputs" && mkdir -p "$inputs/import"
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$inputs/half.raw" >/dev/null 2>&1
    RERIDAVO_DATA_DIR=$inputs/base "$bin/tools/make-demo-study" "$inputs/half.raw" 2 250 \
        Prueba Uno 20261214080000 >>"$out/log" 2>&1
    RERIDAVO_DATA_DIR=$inputs/base "$bin/bench/archive_roads_trial" save 1 "$inputs/study.zip" \
        >>"$out/log" 2>&1
    for f in "$inputs/base"/00000001.*; do cp "$f" "$inputs/import/recording.${f##*.}"; done
    rm -f "$inputs/base/HOLD"
fi
[ -e "$inputs/study.zip" ] || { echo "store kill: FAIL no inputs"; exit 1; }

[ -e "$dir/pair/pair.env" ] && "$here/sshfs_pair.sh" down "$dir/pair" >/dev/null 2>&1
"$here/sshfs_pair.sh" up "$dir/pair" "${PORT:-2460}" >/dev/null || { echo "store kill: FAIL no sshfs pair"; exit 1; }
. "$dir/pair/pair.env"

# The database folder of PLACE (local or sshfs), and where its files really
# are (the server's side for the mount).
folder_of() { [ "$1" = local ] && echo "$dir/local" || echo "$M1"; }
real_of() { [ "$1" = local ] && echo "$dir/local" || echo "$REAL"; }
# Laid down through the mount: sshfs keeps what it saw of a name for a while,
# and a file removed behind its back would still be there for the writer.
fresh() { # PLACE
    local db
    db=$(folder_of "$1")
    mkdir -p "$db" && rm -rf "${db:?}"/* "$db"/.[!.]* 2>/dev/null
    cp -a "$inputs/base"/. "$db"/
    rm -rf "$RERIDAVO_CONFIG_DIR"
}
# The writer of ROAD, as a command line (the array `writer`).
writer_of() { # ROAD
    case $1 in
    demo) writer=("$bin/tools/make-demo-study" "$inputs/half.raw" 2 250 Nuevo Paciente 20261216100000) ;;
    restore) writer=("$bin/bench/archive_roads_trial" restore "$inputs/study.zip") ;;
    import) writer=("$bin/bench/archive_roads_trial" restore "$inputs/study.zip" "$inputs/import/recording.*") ;;
    esac
}
# The study each road stores last, and the stages that stop its writer at
# the end of that study's mark.
number_of() { [ "$1" = import ] && echo 3 || echo 2; }
stages_of() {
    case $1 in
    demo) echo "TPendingStudies::noteStored:0 TPendingStudies::end:0" ;;
    restore) echo "TStudyArchive::loadArchive:0 TPendingStudies::noteStored:0 TPendingStudies::end:0" ;;
    import) echo "TStudyArchive::importStudyFiles:0 TPendingStudies::noteStored:0 TPendingStudies::end:0" ;;
    esac
}
# The numbers the study table lists, one a line.
listed() { # DB
    grep -o '<study id="[0-9]*"' "$1/STUDIES" 2>/dev/null | grep -o '[0-9][0-9]*'
}
# The program started again on DB: its log in FILE.out; then every study
# checked (kill_roads check, its account in FILE.check); sets next_code and
# check_code.
start_again() { # DB FILE
    rm -rf "$2" && mkdir -p "$2"
    RERIDAVO_DATA_DIR=$1 RERIDAVO_UNATTENDED=1 "$bin/app/reridavo-zuvoru" --screenshots "$2" main study \
        >"$2.out" 2>&1
    next_code=$?
    RERIDAVO_DATA_DIR=$1 "$bin/bench/kill_roads" check >"$2.check" 2>&1
    check_code=$?
}

# Last step: stopped at the mark's end, checked there, killed.
last_step() { # ROAD PLACE
    local road=$1 place=$2 o=$out/$1-$2-last db real n gdbpid pid at mark noted ecg size before after
    mkdir -p "$o"
    db=$(folder_of "$place") real=$(real_of "$place") n=$(printf '%08d' "$(number_of "$road")")
    fresh "$place"
    writer_of "$road"
    # shellcheck disable=SC2046
    gdb_stop_at "$o" $(stages_of "$road") >"$o/gdb.cmd"
    RERIDAVO_DATA_DIR=$db gdb -q -batch -nx -x "$o/gdb.cmd" --args "${writer[@]}" >"$o/gdb.out" 2>&1 &
    gdbpid=$!
    pid=$(stopped_pid "$o" "$gdbpid") || { say "$road on $place, last step: FAIL never stopped"; touch "$o/continued"; failures=$((failures + 1)); return; }
    at=$(stopped_in "$o/gdb.out")
    mark=$real/temp/$n.pending
    noted=$(sed -n 's/^stored //p' "$mark" 2>/dev/null)
    size=$(stat -c %s "$real/$n.ecg" 2>/dev/null)
    ecg=$(sha256sum <"$real/$n.ecg" 2>/dev/null | cut -c1-16)
    before="mark $([ -n "$noted" ] && echo "notes $noted bytes" || echo "NOTES NOTHING"), recording ${size:-MISSING} bytes,"
    before="$before .study $([ -s "$real/$n.study" ] && echo written || echo MISSING),"
    before="$before table $(listed "$real" | grep -qx "$((10#$n))" && echo "lists it" || echo "DOES NOT list it")"
    kill -KILL "$pid"
    touch "$o/continued"
    wait "$gdbpid"
    start_again "$db" "$o/next"
    after="next start exit $next_code; study $((10#$n))"
    after="$after $(listed "$real" | grep -qx "$((10#$n))" && echo kept || echo "TAKEN OUT"),"
    after="$after recording $([ "$(sha256sum <"$real/$n.ecg" 2>/dev/null | cut -c1-16)" = "$ecg" ] && echo "as it was" || echo CHANGED),"
    after="$after marks left: $(ls "$real/temp" 2>/dev/null | grep -c 'pending$'),"
    after="$after check: $(tail -1 "$o/next.check")"
    runs=$((runs + 1))
    local verdict=PASS
    [ -n "$noted" ] && [ "$noted" = "$size" ] && [[ $before == *"lists it"* ]] && [[ $before == *"written"* ]] &&
        [ "$next_code" -eq 0 ] && [[ $after == *" kept,"* ]] && [[ $after == *"as it was"* ]] &&
        [[ $after == *"marks left: 0,"* ]] && [ "$check_code" -eq 0 ] && [ -s "$o/next/study.png" ] || verdict=FAIL
    [ $verdict = PASS ] || failures=$((failures + 1))
    say "$road on $place, killed in $at: $verdict at the stop $before; $after"
}

# The seconds one undisturbed run of ROAD takes on PLACE.
run_time() { # ROAD PLACE
    local started
    fresh "$2"
    writer_of "$1"
    started=$(date +%s.%N)
    RERIDAVO_DATA_DIR=$(folder_of "$2") "${writer[@]}" >"$out/$1-$2-time.out" 2>&1
    awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}'
}

# Random: killed DELAY seconds into the run.
random_kill() { # ROAD PLACE DELAY K
    local road=$1 place=$2 delay=$3 o=$out/$1-$2-random-$4 db real pid
    mkdir -p "$o"
    db=$(folder_of "$place") real=$(real_of "$place")
    fresh "$place"
    writer_of "$road"
    RERIDAVO_DATA_DIR=$db "${writer[@]}" >"$o/writer.out" 2>&1 &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    start_again "$db" "$o/next"
    runs=$((runs + 1))
    local verdict=PASS
    [ "$next_code" -eq 0 ] && [ "$check_code" -eq 0 ] || verdict=FAIL
    [ $verdict = PASS ] || failures=$((failures + 1))
    say "$road on $place, killed $delay s in: $verdict next start exit $next_code; studies $(listed "$real" | paste -sd,);" \
        "check: $(tail -1 "$o/next.check")"
}

for place in local sshfs; do
    for road in demo restore import; do
        last_step "$road" "$place"
        took=$(run_time "$road" "$place")
        say "$road on $place: an undisturbed run takes $took s"
        for k in $(seq 1 "$kills"); do
            random_kill "$road" "$place" "$(awk -v t="$took" -v r="$RANDOM" 'BEGIN {printf "%.2f", t * r / 32768}')" "$k"
        done
    done
done
if [ "$failures" -eq 0 ]; then
    echo "store kill ($LANG): PASS $runs runs, every study kept or taken out whole"
else
    echo "store kill ($LANG): FAIL $failures of $runs runs (see above)"
fi
[ "$failures" -eq 0 ]
