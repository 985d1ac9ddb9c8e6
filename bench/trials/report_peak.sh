#!/usr/bin/env bash
# The report's peak memory: make-report-pdf of a 24-hour 4-channel study,
# made once from an MIT-BIH record of two channels at 250 Hz (its two
# channels twice, the record repeated to 24 hours), run RUNS times (default
# 3) on three cores ($REPORT_CORES, default 0-2); prints each run's maximum
# resident set and their median against the 120,000 KB the report is held
# to, and exits 1 above it. The PDF of the last run is left in the work
# folder ($PEAK_WORK, else a temporary one) to compare between builds
# (its bytes are the same but for the creation date, with QT_HASH_SEED=0).
#
#   bench/trials/report_peak.sh BUILD [RAW_FILE] [RUNS]
set -euo pipefail
BIN="$(realpath "${1:?usage: report_peak.sh BUILD [RAW_FILE] [RUNS]}")"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RAW="${2:-$HERE/../../../shared/data/mitdb/100.raw}"
RUNS="${3:-3}"
WORK="${PEAK_WORK:-$(mktemp -d)}"
mkdir -p "$WORK"
export QT_HASH_SEED=0 QT_QPA_PLATFORM=offscreen RERIDAVO_DATA_DIR="$WORK/db" \
    RERIDAVO_CONFIG_DIR="$WORK/config"
if [ ! -s "$WORK/db/STUDIES" ]; then
  python3 - "$RAW" "$WORK/day4.raw" <<'PY'
import sys
two = open(sys.argv[1], "rb").read()
four = b"".join(two[i:i + 2] * 2 for i in range(0, len(two) - 1, 2))
wanted = 24 * 3600 * 250 * 4
with open(sys.argv[2], "wb") as out:
    while wanted > 0:
        out.write(four[:wanted])
        wanted -= min(wanted, len(four))
PY
  "$BIN/tools/make-demo-study" "$WORK/day4.raw" 4 250 Cien Dia 20260310083000 >/dev/null
  rm -f "$WORK/day4.raw"
fi
peaks=()
for run in $(seq 1 "$RUNS"); do
  /usr/bin/time -f %M -o "$WORK/peak.txt" taskset -c "${REPORT_CORES:-0-2}" \
    "$BIN/tools/make-report-pdf" 1 "$WORK/report.pdf" >/dev/null
  peaks+=("$(tail -1 "$WORK/peak.txt")")
  echo "run $run: ${peaks[-1]} KB"
done
median=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
echo "median of $RUNS: $median KB (held to 120000 KB); work folder: $WORK"
[ "$median" -le 120000 ]
