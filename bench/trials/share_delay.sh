#!/bin/bash
# Trial: the roads that write a database over a share answering every request
# DELAY_MS late (sftp_delay.py between sshd and the sftp server of an sshfs
# pair, sshfs_pair.sh). Each ROAD begins on a fresh copy of its database,
# copied into the served folder beside the mount (no request of the copy is
# delayed):
#   start    the program, without a window of the user's (offscreen,
#            RERIDAVO_UNATTENDED, --screenshots main): the hold taken and the
#            database opened; its notices come on its standard error
#   classes  a beat class added to the 24-hour study and the change saved
#            (archive_roads_trial classes, as the class page's edit is saved)
#   import   the 24-hour study's files imported as a recording
#   save     the 24-hour study's archive saved beside the trial (off the share)
#   save48   the same of a processed 48-hour 4-channel study (made once in
#            WORK48, default DIR/work48: minutes)
#   save48x2 one archive of two such studies (the second restored from the
#            first's archive, made once in WORK48/base2)
#   restore48 the 48-hour study's archive (made once off the share) restored
#            into the 24-hour study's database
#   stop     the 24-hour archive save with the share's sftp server stopped
#            (SIGSTOP) STOP_AFTER seconds in (default 5): how long until it
#            is refused (its operation ended), the server then let go on
# Every road but start runs archive_roads_trial --waits: the door's calls made
# as the window's thread makes them, what it tells of the waits printed. Per
# road one line: exit, seconds, what was told ("waits told: slow N, not
# answering N, in use N; door calls N"). Wanted: each done (exit 0),
# told slow at most, never "not answering" ("no responde"), and, for stop,
# refused (exit 1) within 17 s of the stop (the bound, 15 s, and lateAnswer).
#   share_delay.sh DIR DELAY_MS ROAD...
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2430). BIN
# names the build folder (build/ of this tree). Prints the verdict last; exit
# 0 when every road passes.
set -u
dir=$1 delay=$2
shift 2
roads=("$@")
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
out=$dir/out-$delay
mkdir -p "$out"
. "$here/day_study.sh"
. "$here/gui.sh"
log() { echo "$(date +%T) $*" | tee -a "$out/log"; }

day_study "$dir/work" >/dev/null 2>&1 || { echo "share delay: FAIL no day study"; exit 1; }
work48=${WORK48:-$dir/work48}
if [[ " ${roads[*]} " == *" "*48*" "* ]] && [ ! -s "$work48/base/STUDIES" ]; then
    mkdir -p "$work48"
    "$bin/bench/process_recording" --make-synthetic 48 4 "$work48/two.raw" >/dev/null
    RERIDAVO_CONFIG_DIR=$work48/cfg0 RERIDAVO_DATA_DIR=$work48/base \
        "$bin/tools/make-demo-study" "$work48/two.raw" 4 250 Sintetico Dos-dias 20260310083000 \
        >/dev/null
    rm -f "$work48/two.raw"
fi
if [[ " ${roads[*]} " == *" "*48*" "* ]] && [ ! -s "$work48/two.zip" ]; then
    RERIDAVO_CONFIG_DIR=$work48/cfg0 RERIDAVO_DATA_DIR=$work48/base \
        "$bin/bench/archive_roads_trial" save 1 "$work48/two.zip" >/dev/null
fi
if [[ " ${roads[*]} " == *" save48x2 "* ]] && [ ! -s "$work48/base2/STUDIES" ]; then
    cp -a "$work48/base" "$work48/base2"
    RERIDAVO_CONFIG_DIR=$work48/cfg0 RERIDAVO_DATA_DIR=$work48/base2 \
        "$bin/bench/archive_roads_trial" restore "$work48/two.zip" >/dev/null
fi

[ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
SFTP_DELAY_MS=$delay "$here/sshfs_pair.sh" up "$dir" "${PORT:-2430}" >/dev/null ||
    { echo "share delay: FAIL no sshfs pair"; exit 1; }
. "$dir/pair.env"
cleanup() {
    [ -n "${SFTP_M1:-}" ] && kill -CONT "$SFTP_M1" 2>/dev/null
    "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
}
trap cleanup EXIT
export RERIDAVO_DATA_DIR=$M1 RERIDAVO_CONFIG_DIR=$dir/cfg
export RERIDAVO_LOCALE_DIR=$bin/locale LANG=${LANG_OF_TRIAL:-es_AR.UTF-8}
export XDG_RUNTIME_DIR=$dir/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

fresh() { # BASE
    rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$1"/. "$REAL"/
}
failed=0 said=""
for road in "${roads[@]}"; do
    base=$dir/work/base
    [ "$road" = save48 ] && base=$work48/base
    [ "$road" = save48x2 ] && base=$work48/base2
    fresh "$base"
    rm -f "$dir"/archive.zip
    began=$(now)
    case $road in
    start)
        RERIDAVO_UNATTENDED=1 QT_QPA_PLATFORM=offscreen "$bin/app/reridavo-zuvoru" \
            --screenshots "$out/start" main >"$out/$road.out" 2>&1
        code=$?
        slow=$(grep -c "responde con lentitud\|answering slowly" "$out/$road.out")
        silent=$(grep -c "no responde\|not answering\|does not answer" "$out/$road.out")
        told="told slow $slow time(s), not answering $silent time(s), main window $([ -s "$out/start/main.png" ] && echo shown || echo "not shown")"
        ;;
    stop)
        "$bin/bench/archive_roads_trial" --waits save 1 "$dir/archive.zip" >"$out/$road.out" 2>&1 &
        writer=$!
        sleep "${STOP_AFTER:-5}"
        stopped=$(now)
        kill -STOP "$SFTP_M1"
        # The refusal: the counts printed as the road's operation ends (the
        # tool itself ends only once the share answers: its hold's renewal
        # is held in the kernel meanwhile).
        for _ in $(seq 1 600); do grep -q '^waits told' "$out/$road.out" && break; sleep 0.1; done
        refused=$(since "$stopped")
        kill -CONT "$SFTP_M1"
        wait "$writer"
        code=$?
        told="refused $refused s after the stop; $(grep '^waits told' "$out/$road.out")"
        ;;
    *)
        case $road in
        classes) args=(classes 1) ;;
        import) args=(import "$dir/work/import/recording.*") ;;
        save | save48) args=(save 1 "$dir/archive.zip") ;;
        save48x2) args=(save 1,2 "$dir/archive.zip") ;;
        restore48) args=(restore "$work48/two.zip") ;;
        *) echo "unknown road $road" >&2 && exit 2 ;;
        esac
        "$bin/bench/archive_roads_trial" --waits "${args[@]}" >"$out/$road.out" 2>&1
        code=$?
        told="$(grep '^waits told' "$out/$road.out")"
        ;;
    esac
    took=$(since "$began")
    grep -E '^(error|lost|question|refused):' "$out/$road.out" | cut -c1-200 | sed 's/^/    /' >>"$out/log"
    if [ "$road" = stop ]; then
        ok=$([ "$code" -eq 1 ] && awk -v t="${told#refused }" 'BEGIN {exit !(t + 0 <= 17)}' && echo yes)
    else
        ok=$([ "$code" -eq 0 ] && ! grep -q "not answering [1-9]" <<<"$told" && echo yes)
    fi
    [ -n "$ok" ] || failed=$((failed + 1))
    log "$delay ms, $road: $([ -n "$ok" ] && echo pass || echo FAIL), exit $code in $took s; $told"
    said="$said $road:$([ -n "$ok" ] && echo pass || echo FAIL)"
done
if [ "$failed" -eq 0 ]; then
    echo "share delay ($delay ms a request): PASS$said"
    exit 0
fi
echo "share delay ($delay ms a request): FAIL$said"
exit 1
