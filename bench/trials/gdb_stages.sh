# Helpers of the trials that stop a program at a chosen place and take its
# folder over from another computer (sourced; `here` names their folder).

# Prints the gdb commands that run the program to the last of STAGES and
# print its stack there (after "==stopped-at=="). Each STAGE is
# FUNCTION:SKIP: a breakpoint set once the stage before it was reached,
# passed SKIP times. E.g. "TZipFile::extract:1 platform::writeAt:40" stops
# before the 41st chunk written of the second entry extracted.
gdb_stages() { # STAGE...
    echo "set pagination off"
    echo "set print frame-arguments scalars"
    echo "set breakpoint pending on"
    local first=yes stage fn skip
    for stage in "$@"; do
        fn=${stage%:*} skip=${stage##*:}
        [ $first = yes ] || echo "delete"
        echo "break $fn"
        [ "$skip" -gt 0 ] && echo "ignore \$bpnum $skip"
        if [ $first = yes ]; then echo "run"; else echo "continue"; fi
        first=no
    done
    echo "echo ==stopped-at==\\n"
    echo "bt 12"
}

# The first three functions of the stack gdb_stages printed, innermost first.
stopped_in() { # GDB_OUTPUT
    sed -n '/==stopped-at==/,$p' "$1" | grep '^#[0-9]' | head -3 |
        sed -E 's/^#[0-9]+ +(0x[0-9a-f]+ in )?//; s/ \(.*//' | paste -sd'<'
}

# Prints the gdb commands that run the program to the last of STAGES and
# stop it there with SIGSTOP, its pid written to OUT/pid; gdb detaches and
# stays until OUT/continued exists.
gdb_stop_at() { # OUT STAGE...
    local out=$1
    shift
    gdb_stages "$@"
    echo "python import os,signal; os.kill(gdb.selected_inferior().pid, signal.SIGSTOP)"
    echo "python open('$out/pid','w').write(str(gdb.selected_inferior().pid))"
    echo "detach"
    # A stopped process whose group is orphaned gets SIGHUP: gdb stays
    # until the process runs again.
    echo "shell while [ ! -e '$out/continued' ]; do sleep 0.1; done"
    echo "quit"
}

# The pid of the program that gdb_stop_at stopped, once it is stopped;
# nothing (status 1) when the gdb of GDBPID ends first, or after 120 s.
stopped_pid() { # OUT GDBPID
    local pid
    for _ in $(seq 1 1200); do
        [ -s "$1/pid" ] && pid=$(cat "$1/pid") &&
            [ "$(awk '/^State/{print $2}' /proc/"$pid"/status 2>/dev/null)" = T ] &&
            { echo "$pid"; return 0; }
        kill -0 "$2" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# hold_trial on computer 2 (another host name) takes the hold of FOLDER,
# answering Yes, and keeps it SECONDS; its output in OUT/taker.out and
# OUT/taker.err. Sets `taker` (its pid) and returns once it holds.
take_over() { # OUT FOLDER CONFIG_DIR SECONDS
    unshare --uts /bin/sh -c 'hostname computer2 && exec "$@"' x env RERIDAVO_CONFIG_DIR="$3" \
        "${HOLD_TRIAL:-$here/../../build/bench/hold_trial}" "$2" "$4" yes \
        >"$1/taker.out" 2>"$1/taker.err" &
    taker=$!
    for _ in $(seq 1 1200); do grep -q '^held' "$1/taker.out" && break; sleep 0.1; done
}
