#!/bin/bash
# Trial: the ECG strip asked for a stretch it never read while the database's
# mount hangs. The database is one mount of an sshfs pair holding a 2-hour
# study; the program opens it under Xvfb and shows its first seconds. The
# kernel's page cache is dropped (so the mount must ask its server), the
# server is stopped, and "Ir a horario" jumps to 09:30. Wanted: the window
# painted with the wait's notice; once the bound is past, the strip says in
# place of its picture that the folder does not answer (no grid or trace
# drawn from a read that never came: a flat line reads as asystole), and
# says it again a few seconds later; once the server answers, the strip
# shows 09:30 as a jump made with the folder answering shows it.
# Then keys typed during a wait: the cache dropped again, the server stopped
# for 20 s, a jump to 08:50 (the wait begins), and 4 s into the stop "0825"
# typed into "Ir a horario" (a click there, Home, the four digits 0.2 s
# apart). Wanted: once the server answers, the field holds all of them in
# order (08:25) or none of them (08:50), never a part; its text is read
# with Ctrl+C (the clipboard) and logged.
#   page_in_hang.sh DIR [DISPLAY]
# DIR: a scratch folder (made; its sshd listens on $PORT, default 2390).
# Needs root (drop_caches). LANG_OF_TRIAL: the locale (es_AR.UTF-8). BIN
# names the build folder (build/ of this tree). Keeps the shots in DIR/out/;
# prints the verdict last; exit 0 when it passes.
set -u
dir=$1
export DISPLAY=${2:-:88}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BIN:-$here/../../build}
. "$here/gui.sh"
trial_folders
fail=""
failed() { fail="$fail; $*"; echo "  FAIL: $*"; }

display_up "$dir"
pair_up "${PORT:-2390}" "page in a hang"
demo_study_once long.raw 2 /dev/null Prueba Largo
rm -rf "$RERIDAVO_CONFIG_DIR" "${REAL:?}"/* && cp -a "$dir/base"/. "$REAL"/
"$bin/app/reridavo-zuvoru" >"$out/program.out" 2>&1 &
program=$!
main=$(window "^$(caption 'Reridavo Zuvoru')\$")
xdotool windowfocus --sync "$main" key ctrl+a
chooser=$(window "^$(caption 'Abrir estudio')\$")
xdotool mousemove --window "$chooser" 100 85 click --repeat 2 1
sleep 6
shot "$main" "$out/1-open.png"

go_to() { strip_go_to "$@"; }
colours() { strip_colours "$@"; }
# The whole strip.
strip() { pngtopnm "$1" | pamcut -left 0 -top 95 -width 900 -height 340; }

sync && echo 1 >/proc/sys/vm/drop_caches
kill -STOP "$SSHD_M1" "$SFTP_M1"
sleep 2
go_to 0930
sleep 3
shot "$main" "$out/2-waiting.png"
sleep 16
shot "$main" "$out/3-past-the-bound.png"
sleep 6
shot "$main" "$out/4-later.png"
for picture in 3-past-the-bound 4-later; do
    [ "$(colours "$out/$picture.png")" -eq 1 ] || failed "$picture: the strip draws a picture"
done
kill -CONT "$SSHD_M1" "$SFTP_M1"
sleep 4
shot "$main" "$out/5-answered.png"
go_to 0800
sleep 2
go_to 0930
sleep 2
shot "$main" "$out/6-control.png"
cmp -s <(strip "$out/5-answered.png") <(strip "$out/6-control.png") ||
    failed "once answered, the strip differs from a jump made with the folder answering"
[ "$(colours "$out/5-answered.png")" -gt 1 ] || failed "once answered, the strip is blank"
kill -0 "$program" 2>/dev/null || failed "the program ended"

# The field's text, copied from it.
field() {
    xdotool mousemove --window "$main" 290 78 click 1 key End shift+Home ctrl+c
    sleep 0.3
    clipboard
}
sync && echo 1 >/proc/sys/vm/drop_caches
kill -STOP "$SSHD_M1" "$SFTP_M1"
stopped=$(now)
sleep 1
go_to 0850
sleep 3
xdotool mousemove --window "$main" 290 78 click 1 key Home type --delay 200 0825
echo "typed 0825 $(since "$stopped") s into the stop" >>"$out/log"
shot "$main" "$out/7-typed-in-the-wait.png"
while awk -v t="$(since "$stopped")" 'BEGIN {exit !(t < 20)}'; do sleep 0.1; done
kill -CONT "$SSHD_M1" "$SFTP_M1"
sleep 3
shot "$main" "$out/8-after-the-wait.png"
typed=$(field)
echo "the field holds \"$typed\" once the server answers" >>"$out/log"
echo "  typed during a wait: the field holds \"$typed\""
case $typed in
08:25 | 0825) ;;
08:50 | 0850) ;;
*) failed "keys typed during a wait: the field holds \"$typed\", neither all of 0825 nor none" ;;
esac
kill -0 "$program" 2>/dev/null || failed "the program ended after the typing"

if [ -z "$fail" ]; then
    echo "page in a hang: PASS"
    exit 0
fi
echo "page in a hang: FAIL${fail}"
exit 1
