#!/bin/bash
# Trial: one write operation over a folder that answers now and then. The
# database is one mount of an sshfs pair whose server fails every open of
# HOLD (hold_fault.sh) but for 0.4 s in every PERIOD seconds, from 1 s after
# hold_trial took the hold; 3 s after taking it, hold_trial makes one
# operation of WRITES saves, 2.1 s apart (each confirms the hold anew: a confirmation holds for a renewal, 2 s).
# Wanted: the operation refused once its waits add up to the bound (15 s,
# a tenth of a second of each wait not counted), however many writes it
# has left (one bound in all, not one per wait): within 17 s of its first
# wait but for the work between its saves (the pauses). PERIOD 0: no
# outage, a control (every save written).
#   answering_now_and_then.sh DIR [PERIOD] [WRITES]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2372).
# PERIOD: 14; WRITES: 8. BIN names the build folder (build/ of this tree).
# Prints hold_trial's account, the verdict last; exit 0 when it passes.
set -u
dir=$1 period=${2:-14} writes=${3:-8}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/hold_fault.sh"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
hold_fault_up "$dir" "${PORT:-2372}" || { echo "answering now and then: FAIL no sshfs pair"; exit 1; }
flicker=""
trap '[ -n "$flicker" ] && kill "$flicker" 2>/dev/null; hold_fault_down "$dir"' EXIT
if [ ! -e "$dir/base/00000001.ecg" ]; then
    rm -rf "$dir/base"
    "$bin/bench/process_recording" --make-synthetic 0.5 2 "$dir/half.raw" 2>/dev/null
    RERIDAVO_DATA_DIR=$dir/base RERIDAVO_CONFIG_DIR=$dir/cfg0 \
        "$bin/tools/make-demo-study" "$dir/half.raw" 2 250 Prueba Uno 20261214080000 >/dev/null 2>&1
fi
rm -rf "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/
coproc TRIAL { "$bin/bench/hold_trial" "$M1" 3 no "$writes" 2100 2>&1; }
trial=$TRIAL_PID
read -r held <&"${TRIAL[0]}"
echo "$held"
if [ "$period" -gt 0 ]; then
    (
        sleep 1
        while :; do
            touch "$HOLD_FAULT_FLAG"
            sleep "$period"
            rm -f "$HOLD_FAULT_FLAG"
            sleep 0.4
        done
    ) &
    flicker=$!
fi
account=$(cat <&"${TRIAL[0]}")
wait "$trial"
code=$?
[ -n "$flicker" ] && kill "$flicker" 2>/dev/null
flicker=""
rm -f "$HOLD_FAULT_FLAG"
echo "$account"
after=$(echo "$account" | sed -n 's/^refused after \([0-9.]*\) s:.*/\1/p')
waited=$(echo "$account" | sed -n 's/.*waited \([0-9.]*\) s in all$/\1/p')
if [ "$period" -eq 0 ]; then
    [ "$code" -eq 0 ] && echo "$account" | grep -q "^written $writes " &&
        { echo "answering now and then (control): PASS"; exit 0; }
    echo "answering now and then (control): FAIL"
    exit 1
fi
if [ -n "$after" ] && awk -v w="$waited" 'BEGIN {exit !(w <= 15.5)}'; then
    echo "answering now and then (every $period s): PASS, refused $after s after its first wait, $waited s of it waiting"
    exit 0
fi
echo "answering now and then (every $period s): FAIL${after:+, refused $after s after its first wait, $waited s of it waiting}"
exit 1
