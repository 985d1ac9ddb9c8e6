#!/usr/bin/env bash
# Counts what the program reads of its database folder to start and open a
# study, in each build folder given, on a copy of DATABASE (e.g. the 48-h
# study pair_builds.sh keeps in its work folder):
#
#   bench/trials/open_reads.sh DATABASE BUILD...
#
# Runs --screenshots main study under strace on an Xvfb display of its own,
# :$DISPLAY_NUMBER (default 76), and prints per file of the folder the read
# calls, the bytes read, the size of the file and how many times over it was
# read, and for the beat file the offsets read most often (a search that reads
# the same places again and again shows there).
set -euo pipefail
DATABASE="$(realpath "${1:?usage: open_reads.sh DATABASE BUILD...}")"
shift
WORK="$(mktemp -d)"
Xvfb ":${DISPLAY_NUMBER:-76}" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB; rm -rf "$WORK"' EXIT
sleep 1
export RERIDAVO_UNATTENDED=1 QT_QPA_PLATFORM=xcb DISPLAY=":${DISPLAY_NUMBER:-76}" XDG_RUNTIME_DIR="$WORK/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for build in "$@"; do
  side="$WORK/$(basename "$(dirname "$(realpath "$build")")")"
  mkdir -p "$side"
  cp -a "$DATABASE" "$side/db"
  RERIDAVO_DATA_DIR="$side/db" RERIDAVO_CONFIG_DIR="$side/config" \
    strace -f -y -e trace=read,pread64 -e signal=none -o "$side/trace" \
    "$build/app/reridavo-zuvoru" --screenshots "$side/shots" main study >/dev/null 2>&1
  echo "== $build"
  python3 - "$side/trace" "$side/db" <<'EOF'
import collections, os, re, sys
trace, db = sys.argv[1], sys.argv[2]
calls, read, offsets = collections.Counter(), collections.Counter(), collections.Counter()
for line in open(trace):
    m = re.search(r'\b(read|pread64)\(\d+<' + re.escape(db) + r'/([^>]+)>.*\) += (\d+)$', line)
    if not m:
        continue
    name = m.group(2)
    calls[name] += 1
    read[name] += int(m.group(3))
    at = re.search(r', (\d+), (\d+)\) += \d+$', line)
    if m.group(1) == "pread64" and at and name.endswith(".beats"):
        offsets[int(at.group(2))] += 1
for name in sorted(read, key=lambda n: -read[n]):
    size = os.path.getsize(os.path.join(db, name)) if os.path.exists(os.path.join(db, name)) else 0
    over = f"{read[name] / size:6.2f}x" if size else "     -"
    print(f"  {name:40} {calls[name]:7} calls {read[name]:12} bytes of {size:11} {over}")
if offsets:
    print("  beat file offsets read most often (offset: times):",
          ", ".join(f"{o}: {n}" for o, n in offsets.most_common(8)))
EOF
done
