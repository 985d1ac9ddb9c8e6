# A processed 24-hour study for the trials (sourced), made once in WORK:
# WORK/base, a database with the study (number 1); WORK/day.zip, its archive
# as the program writes it; WORK/import/recording.*, its files as a current
# recording with its study to import. BIN names the build folder.
day_study() { # WORK
    local work=$1 f
    [ -e "$work/day.zip" ] && return 0
    mkdir -p "$work/import"
    "$bin/bench/process_recording" --make-synthetic 24 2 "$work/day.raw" >/dev/null
    RERIDAVO_CONFIG_DIR=$work/cfg0 RERIDAVO_DATA_DIR=$work/base \
        "$bin/tools/make-demo-study" "$work/day.raw" 2 250 Jornada Entera 20261214080000
    RERIDAVO_CONFIG_DIR=$work/cfg0 RERIDAVO_DATA_DIR=$work/base \
        "$bin/bench/archive_roads_trial" save 1 "$work/day.zip" >/dev/null
    for f in "$work/base"/00000001.*; do cp "$f" "$work/import/recording.${f##*.}"; done
}
