# Helpers of the trials that stop a program at a chosen place (sourced).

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
