#!/usr/bin/env python3
"""Watches the HOLD* entries of a real (server-side) database folder and logs
every change: time, each entry's name, inode and size, and for HOLD its host,
stamp pid and renewal count.  hold_folder_watch.py FOLDER LOGFILE [PERIOD_MS]"""
import os
import sys
import time

folder, logfile = sys.argv[1], sys.argv[2]
period = (int(sys.argv[3]) if len(sys.argv) > 3 else 10) / 1000.0


def look():
    seen = []
    try:
        entries = [e for e in os.scandir(folder) if e.name.startswith("HOLD")]
    except OSError as error:
        return [f"error {error}"]
    for entry in sorted(entries, key=lambda e: e.name):
        try:
            st = entry.stat(follow_symlinks=False)
        except OSError:
            continue
        text = f"{entry.name} ino={st.st_ino} size={st.st_size}"
        if entry.name == "HOLD":
            try:
                with open(entry.path, "rb") as f:
                    fields = dict(line.split("=", 1) for line in
                                  f.read().decode(errors="replace").splitlines() if "=" in line)
                text += " host={} pid={} renewal={}".format(
                    fields.get("host"), fields.get("stamp", "").split(" ")[0],
                    fields.get("renewal"))
            except OSError:
                pass
        seen.append(text)
    return seen


last = None
with open(logfile, "a", buffering=1) as log:
    while True:
        now = look()
        if now != last:
            log.write(f"{time.time():.6f} {' | '.join(now) if now else '(none)'}\n")
            last = now
        time.sleep(period)
