#!/usr/bin/env bash
# Runs every road that writes files with two builds (build folders as
# scripts/run makes them, e.g. an older commit's and this one's) over the
# same inputs, and compares what each wrote, byte for byte:
#
#   bench/trials/compare_roads.sh OLD_BUILD NEW_BUILD [RAW_FILE...]
#
# RAW_FILEs: 2-channel 250 Hz recordings of signed 8-bit samples (MIT-BIH
# records), processed beside the synthetic 2 h 3-channel one. The roads: the
# synthetic recording, the recording files of make-recordings (cut to no whole
# number of blocks, and once more with a stray byte at the end of each), every
# study-creation road of the program on both sets (study_creation_screens: USB,
# memory card, import, 2.xx import, each pre-processed and processed, with the
# dialogs' pictures), process_recording's beats, make-demo-study's database,
# an archive's save and its restore with an import of loose study files,
# make-report-pdf (apart from /CreationDate, and its pages as pictures) and
# the program's screenshots of every screen in Spanish and English. The clock
# stands still (faketime) so that a study made "now" is made at the same time
# on both sides. Needs faketime, xvfb, poppler-utils, python3. The screenshots
# run on an Xvfb display of their own, :$DISPLAY_NUMBER (default 76). Prints
# one line per comparison, "same" or "DIFFERS" with what differs; exits with
# 1 when anything differs. Work folder: $COMPARE_WORK, else a temporary one.
# With COMPARE_REAL_CLOCK set the clock runs: what is stamped "now" differs.
set -uo pipefail

OLD="$(realpath "${1:?usage: compare_roads.sh OLD_BUILD NEW_BUILD [RAW_FILE...]}")"
NEW="$(realpath "${2:?usage: compare_roads.sh OLD_BUILD NEW_BUILD [RAW_FILE...]}")"
shift 2
RAWS=("$@")
WORK="${COMPARE_WORK:-$(mktemp -d)}"
IN="$WORK/in" RUN="$WORK/run"
SCREENS=(main chooser study end ecg data compressedEcg classification arrhythmia average graphics
  tables events conclusion pr hrv qt report dataView about)
export QT_HASH_SEED=0 QT_QPA_PLATFORM=offscreen FAKETIME_DONT_FAKE_MONOTONIC=1
STILL=(faketime -f "2026-03-10 09:00:00")
[ -z "${COMPARE_REAL_CLOCK:-}" ] || STILL=(env)

# A database folder of its own for what follows: FOLDER under $RUN.
database() {
  export RERIDAVO_DATA_DIR="$RUN/$1" RERIDAVO_CONFIG_DIR="$RUN/config-$1" XDG_RUNTIME_DIR="$RUN/xdg"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# Every road with the build in $1; what it writes lands in $RUN.
roads() {
  local build="$1" raw name
  rm -rf "$RUN" && mkdir -p "$RUN"
  "$build/bench/process_recording" --make-synthetic 2 3 "$RUN/synth.raw" >/dev/null 2>&1
  "$build/tools/make-recordings" "$IN/synth.raw" 3 250 "$RUN/recordings" 1921.337 >/dev/null
  "$build/bench/process_recording" --raw 250 3 --beats "$RUN/beats-synth.txt" "$IN/synth.raw" 2>/dev/null
  for raw in "${RAWS[@]}"; do
    "$build/bench/process_recording" --raw 250 2 --beats "$RUN/beats-$(basename "$raw").txt" "$raw" 2>/dev/null
  done
  for name in recordings recordings-odd; do
    database "roads-$name"
    LANG=es_AR.UTF-8 LC_ALL=es_AR.UTF-8 "${STILL[@]}" "$build/bench/study_creation_screens" \
      "$RUN/shots-$name" "$IN/$name" >"$RUN/roads-$name.log" 2>/dev/null
  done
  database demo
  "${STILL[@]}" "$build/tools/make-demo-study" "$IN/cut.raw" 3 250 Sintetico Corte 20260310083000 >/dev/null 2>&1
  for raw in "${RAWS[@]}"; do
    "${STILL[@]}" "$build/tools/make-demo-study" "$raw" 2 250 Moody "$(basename "$raw")" 20260310083000 >/dev/null 2>&1
  done
  cp -a "$RUN/demo" "$RUN/demo-made"
  "${STILL[@]}" "$build/bench/archive_roads_trial" save 1 "$RUN/study1.zip" >/dev/null
  mkdir -p "$RUN/loose" && cp "$RUN/demo/00000002."* "$RUN/loose/" 2>/dev/null
  database restored
  "${STILL[@]}" "$build/bench/archive_roads_trial" restore "$RUN/study1.zip" "$RUN/loose/00000002.*" >/dev/null
  database demo
  LANG=es_AR.UTF-8 LC_ALL=es_AR.UTF-8 "${STILL[@]}" "$build/tools/make-report-pdf" 1 "$RUN/report.pdf" 600 30 >/dev/null 2>&1
  sed -i 's|/CreationDate ([^)]*)|/CreationDate ()|' "$RUN/report.pdf"
  pdftoppm -r 60 -png "$RUN/report.pdf" "$RUN/report-page"
  declare -A locales=([es]=es_AR.UTF-8 [en]=en_US.UTF-8)
  for lang in es en; do
    cp -a "$RUN/demo-made" "$RUN/screens-db-$lang" && database "screens-db-$lang"
    DISPLAY=":${DISPLAY_NUMBER:-76}" QT_QPA_PLATFORM=xcb LANG="${locales[$lang]}" LC_ALL="${locales[$lang]}" \
      RERIDAVO_UNATTENDED=1 "${STILL[@]}" "$build/app/reridavo-zuvoru" --screenshots "$RUN/screens-$lang" \
      "${SCREENS[@]}" >/dev/null 2>&1
  done
  RERIDAVO_BENCH_SMOKE=1 "$build/bench/usb_download_bench" --benchmark_min_time=0 2>/dev/null |
    grep -o 'delivered_hours=[^ ]*' >"$RUN/usb-download.txt"
  python3 - "$RUN/study1.zip" >"$RUN/archive-entries.txt" <<'EOF'
import sys, zipfile
for e in zipfile.ZipFile(sys.argv[1]).infolist():
    print(e.filename, e.file_size, e.compress_size, e.CRC, e.compress_type, e.date_time)
EOF
}

# Inputs both sides read: the synthetic recording, a cut of it that ends in
# the middle of a frame, and the recording files written from it.
mkdir -p "$IN"
"$OLD/bench/process_recording" --make-synthetic 2 3 "$IN/synth.raw" >/dev/null 2>&1
head -c 3602003 "$IN/synth.raw" >"$IN/cut.raw"
"$OLD/tools/make-recordings" "$IN/synth.raw" 3 250 "$IN/recordings" 1921.337 >/dev/null
cp -a "$IN/recordings" "$IN/recordings-odd"
for f in "$IN"/recordings-odd/{sim/data.bin,card/HOLTER.ECG,import/recording.ecg,legacy/recording.dat}; do
  printf '\x11' >>"$f"
done

Xvfb ":${DISPLAY_NUMBER:-76}" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB' EXIT
for side in old new; do
  build="$OLD" && [ "$side" = new ] && build="$NEW"
  roads "$build"
  rm -rf "${WORK:?}/$side" && mv "$RUN" "$WORK/$side"
done

status=0
compare() {
  local what="$1" differs
  shift
  differs="$(cd "$WORK" && for p in "$@"; do
    if [ ! -e "old/$p" ] && [ ! -e "new/$p" ]; then echo "$p missing on both sides"; fi
    diff -rq --exclude='HOLD*' "old/$p" "new/$p" 2>&1
  done)"
  if [ -z "$differs" ]; then
    printf '%-44s same (%s files)\n' "$what" "$(cd "$WORK/old" && find "$@" -type f ! -name 'HOLD*' | wc -l)"
  else
    printf '%-44s DIFFERS\n%s\n' "$what" "$differs"
    status=1
  fi
}
compare "synthetic recording" synth.raw
compare "make-recordings files" recordings
compare "process_recording beats" $(cd "$WORK/old" && ls beats-*.txt)
for name in recordings recordings-odd; do
  compare "creation roads ($name): database" "roads-$name" "config-roads-$name"
  compare "creation roads ($name): dialogs, log" "shots-$name" "roads-$name.log"
done
compare "make-demo-study database" demo-made config-demo
compare "archive entries (name size crc method time)" archive-entries.txt
compare "archive file" study1.zip
compare "restored and imported database" restored
compare "database after save and report" demo
compare "report PDF (without /CreationDate)" report.pdf
compare "report pages as pictures" $(cd "$WORK/old" && ls report-page-*.png)
compare "screenshots es" screens-es
compare "screenshots en" screens-en
compare "database and settings after the screenshots" screens-db-es config-screens-db-es \
  screens-db-en config-screens-db-en
compare "USB download (hours delivered)" usb-download.txt
echo "work folder: $WORK"
exit $status
