#!/bin/bash
# One folder mounted twice with sshfs (default options) from an sshd of its
# own on 127.0.0.1 (key authentication), the two mounts playing two computers.
#   sshfs_pair.sh up DIR PORT    makes DIR/real, mounts it at DIR/m1 and DIR/m2,
#                                writes DIR/pair.env (M1, M2, REAL, SSHD: the
#                                listener, SSHD_M1 and SFTP_M1: the sshd session
#                                and sftp-server serving m1)
#   sshfs_pair.sh down DIR       unmounts both and stops that sshd
#   sshfs_pair.sh disk DIR       after up: a local disk to the program (ext4)
#                                at DIR/disk, on a loop device whose image
#                                lies on m1: stopping m1's server stops it as
#                                a disk that stops answering (once the kernel
#                                let go of what it cached); adds DISK and
#                                LOOP to pair.env, taken down with the pair
# SFTP_SERVER, when set, is the command that serves the files (a wrapper of
# /usr/lib/openssh/sftp-server that injects faults); SFTP_DELAY_MS, in its
# place, serves them through sftp_delay.py, every request answered that many
# milliseconds late.
set -eu
what=$1 dir=$2
if [ "$what" = down ]; then
    . "$dir/pair.env"
    if [ -n "${LOOP:-}" ]; then
        umount -l "$DISK" || true
        losetup -d "$LOOP" || true
    fi
    fusermount3 -u -z "$M1" || true
    fusermount3 -u -z "$M2" || true
    kill "$SSHD" || true
    exit 0
fi
if [ "$what" = disk ]; then
    . "$dir/pair.env"
    truncate -s 400M "$REAL/disk.img"
    mkfs.ext4 -q -F "$REAL/disk.img"
    loop=$(losetup -f --show "$M1/disk.img")
    mkdir -p "$dir/disk"
    mount -t ext4 "$loop" "$dir/disk"
    printf 'DISK=%s\nLOOP=%s\n' "$dir/disk" "$loop" >>"$dir/pair.env"
    exit 0
fi
port=$3
if [ -n "${SFTP_DELAY_MS:-}" ]; then
    here=$(cd "$(dirname "$0")" && pwd)
    mkdir -p "$dir"
    printf '#!/bin/sh\nexec python3 %s/sftp_delay.py %s "$@"\n' "$here" "$SFTP_DELAY_MS" >"$dir/sftp-server"
    chmod +x "$dir/sftp-server"
    SFTP_SERVER=$dir/sftp-server
fi
mkdir -p "$dir"/{real,m1,m2,ssh} /run/sshd
ssh=$dir/ssh
[ -e "$ssh/hostkey" ] || ssh-keygen -q -t ed25519 -N '' -f "$ssh/hostkey"
[ -e "$ssh/userkey" ] || ssh-keygen -q -t ed25519 -N '' -f "$ssh/userkey"
cp "$ssh/userkey.pub" "$ssh/authorized_keys"
cat >"$ssh/sshd_config" <<END
Port $port
ListenAddress 127.0.0.1
HostKey $ssh/hostkey
AuthorizedKeysFile $ssh/authorized_keys
PasswordAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
PidFile $ssh/sshd.pid
Subsystem sftp ${SFTP_SERVER:-/usr/lib/openssh/sftp-server}
END
rm -f "$ssh/sshd.pid"
/usr/sbin/sshd -f "$ssh/sshd_config" -E "$ssh/sshd.log"
for _ in $(seq 1 50); do [ -s "$ssh/sshd.pid" ] && break; sleep 0.1; done
listener=$(cat "$ssh/sshd.pid")
options=(-o "IdentityFile=$ssh/userkey" -o StrictHostKeyChecking=no
         -o "UserKnownHostsFile=$ssh/known_hosts" -p "$port")
user=$(id -un)
sshfs "${options[@]}" "$user@127.0.0.1:$dir/real" "$dir/m1"
session=$(pgrep -P "$listener" | head -1)
sftp=$(pgrep -P "$session" | head -1)
sshfs "${options[@]}" "$user@127.0.0.1:$dir/real" "$dir/m2"
cat >"$dir/pair.env" <<END
M1=$dir/m1
M2=$dir/m2
REAL=$dir/real
SSHD=$listener
SSHD_M1=$session
SFTP_M1=$sftp
END
cat "$dir/pair.env"
