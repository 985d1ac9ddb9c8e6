# A server whose reads of HOLD fail while a flag file exists (sourced): every
# open of a file named HOLD answers an I/O error, injected by a library
# preloaded into the sftp-server of an sshfs pair of its own; every other
# call works. With HOLD_FAULT_MODE=hang such an open waits instead until the
# flag is gone: the server, which serves one call at a time, then answers
# nothing at all meanwhile (a server gone silent just as HOLD is read).
#   hold_fault_up DIR PORT   builds the fault in DIR, mounts the pair there
#                            with the faulty server (sshfs_pair.sh up), and
#                            sets HOLD_FAULT_FLAG (the flag file: the outage
#                            lasts while it exists) and the variables of
#                            DIR/pair.env (M1, M2, REAL, ...)
#   hold_fault_down DIR      unmounts the pair and removes the flag
# Needs `here` (the folder of the trials).

hold_fault_up() { # DIR PORT
    local dir=$1 port=$2
    HOLD_FAULT_FLAG=$dir/outage
    local hang=0
    [ "${HOLD_FAULT_MODE:-}" = hang ] && hang=1
    cat >"$dir/holdfault.c" <<END
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <unistd.h>
static int refused(const char *path) {
    const char *name = strrchr(path, '/');
    name = name ? name + 1 : path;
    if (strcmp(name, "HOLD") != 0) return 0;
    if (${hang}) {
        while (access("$HOLD_FAULT_FLAG", F_OK) == 0) usleep(50000);
        return 0;
    }
    return access("$HOLD_FAULT_FLAG", F_OK) == 0;
}
#define WRAP(fn, ...)                                                  \\
    int fn(__VA_ARGS__, int flags, ...) {                              \\
        static int (*real)() = 0;                                      \\
        mode_t mode = 0;                                               \\
        va_list ap; va_start(ap, flags); mode = va_arg(ap, int); va_end(ap); \\
        if (!real) real = (int (*)())dlsym(RTLD_NEXT, #fn);             \\
        if (refused(path)) { errno = EIO; return -1; }
WRAP(open, const char *path) return real(path, flags, mode); }
WRAP(open64, const char *path) return real(path, flags, mode); }
WRAP(openat, int at, const char *path) return real(at, path, flags, mode); }
WRAP(openat64, int at, const char *path) return real(at, path, flags, mode); }
END
    cc -shared -fPIC -O2 -o "$dir/holdfault.so" "$dir/holdfault.c" -ldl || return 2
    cat >"$dir/sftp-server" <<END
#!/bin/sh
LD_PRELOAD=$dir/holdfault.so exec /usr/lib/openssh/sftp-server "\$@"
END
    chmod +x "$dir/sftp-server"
    rm -f "$HOLD_FAULT_FLAG"
    [ -e "$dir/pair.env" ] && "$here/sshfs_pair.sh" down "$dir" >/dev/null 2>&1
    SFTP_SERVER=$dir/sftp-server "$here/sshfs_pair.sh" up "$dir" "$port" >/dev/null || return 2
    . "$dir/pair.env"
}

hold_fault_down() { # DIR
    "$here/sshfs_pair.sh" down "$1" >/dev/null 2>&1
    rm -f "$1/outage"
}
