#!/bin/bash
# Trial: a server whose reads of HOLD fail for a while (every open of a file
# named HOLD answers an I/O error, injected into the sftp-server of an sshfs
# pair of its own; every other call works) while the restore and import roads
# (archive_roads_trial) work on the mount. Each outage starts as the roads have
# taken the hold. Wanted: the roads refused within 18 s of the outage's start (the
# last confirmation's 2 s, then one 15-s wait), the refusal told once, the
# folder's studies as they were, and the roads done in full once the server
# answers again.
#   hold_outage.sh DIR [SECONDS...]
# DIR: a scratch folder (made; its sshd listens on port 2297 or $PORT).
# SECONDS: the outages (20 40 60). BIN names the build folder (build/ of this
# tree). Prints one line per outage, the verdict last.
set -u
dir=$1
shift
outages=("$@")
[ $# -eq 0 ] && outages=(20 40 60)
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
. "$here/hold_fault.sh"
hold_fault_up "$dir" "${PORT:-2297}" || exit 2
trap 'hold_fault_down "$dir"' EXIT
flag=$HOLD_FAULT_FLAG

work=$dir/work
. "$here/day_study.sh"
day_study "$work"
export RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$work/cfg1
roads=("$bin/bench/archive_roads_trial" restore "$work/day.zip" "$work/import/recording.*")
now() { date +%s.%N; }
studies() { # the base study's files on the server, as hashes
    (cd "$REAL" && sha256sum 00000001.* 2>/dev/null)
}
fresh() { rm -rf "${M1:?}"/* && cp -a "$work/base"/. "$M1"/; }

bad=0
for seconds in "${outages[@]}"; do
    fresh
    before=$(studies)
    out=$dir/run-$seconds
    rm -f "$out.end"
    # Each line the roads write to stderr, with the time it came.
    { "${roads[@]}" >"$out.out" 2> >(while IFS= read -r line; do echo "$(now) $line"; done >"$out.err")
      echo $? >"$out.code"; now >"$out.end"; } &
    runner=$!
    # The roads here take about a second, less than the hold's 2-s
    # confirmation: they are held still for that long as the outage starts, so
    # that they meet it with their confirmation lapsed, as a longer road does.
    for _ in $(seq 1 1000); do grep -q '^held' "$out.out" && break; sleep 0.01; done
    writer=$(sed -n 's/^held //p' "$out.out")
    kill -STOP "$writer"
    touch "$flag"
    started=$(now)
    sleep 2.2
    kill -CONT "$writer"
    sleep "$(awk -v n="$seconds" 'BEGIN {print n - 2.2}')"
    rm -f "$flag"
    wait "$runner"
    code=$(cat "$out.code")
    ended=$(awk -v a="$started" -v b="$(cat "$out.end")" 'BEGIN {printf "%.2f", b - a}')
    refused=$(awk -v a="$started" '$2 == "error:" || $2 == "lost:" {printf "%.2f", $1 - a; exit}' "$out.err")
    told=$(grep -c '^[0-9.]* \(error\|lost\): ' "$out.err")
    after=$(studies)
    same=$([ "$before" = "$after" ] && echo "as they were" || echo CHANGED)
    "${roads[@]}" >"$out.again" 2>&1
    again=$?
    echo "outage $seconds s: roads refused ${refused:-never} s after its start, ended after $ended s, exit $code," \
         "told $told time(s) ($(grep -a -h '^[0-9.]* \(error\|lost\): ' "$out.err" | cut -d' ' -f2- | cut -c1-60 | paste -sd'|'));" \
         "it said: $(grep -a -h '^held\|^restored\|^imported' "$out.out" | cut -d' ' -f1 | paste -sd' ');" \
         "studies $same; roads run again after: exit $again"
    ok=$(awk -v e="${refused:-0}" 'BEGIN {exit !(e + 0 > 0 && e + 0 <= 18)}' && echo yes)
    [ "$ok" = yes ] && [ "$code" -eq 1 ] && [ "$told" -eq 1 ] && [ "$same" = "as they were" ] &&
        [ "$again" -eq 0 ] || bad=$((bad + 1))
done
echo "reads of HOLD failing for ${outages[*]} s: $((${#outages[@]} - bad)) of ${#outages[@]} refused within 18 s, told once, nothing lost"
[ "$bad" -eq 0 ]
