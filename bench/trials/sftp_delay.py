#!/usr/bin/env python3
"""An sftp server whose every request is answered DELAY_MS late.

    sftp_delay.py DELAY_MS [SFTP-SERVER ARGUMENT...]

Stands between sshd and the real sftp-server (/usr/lib/openssh/sftp-server
unless named): each request that comes in is handed on DELAY_MS after it
came, in the order they came, so that a client that sends several at once
(sshfs does) waits DELAY_MS for each, as over a network that far away.
The answers go straight back. Ends with the server."""

import collections
import os
import subprocess
import sys
import threading
import time


def read_exactly(stream, count):
    data = b""
    while len(data) < count:
        chunk = stream.read(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def main():
    delay = float(sys.argv[1]) / 1000.0
    command = sys.argv[2:] or ["/usr/lib/openssh/sftp-server"]
    server = subprocess.Popen(command, stdin=subprocess.PIPE, bufsize=0)
    queue = collections.deque()
    ready = threading.Condition()
    ended = [False]

    def hand_on():
        while True:
            with ready:
                while not queue and not ended[0]:
                    ready.wait()
                if not queue:
                    break
                due, packet = queue.popleft()
            pause = due - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            try:
                server.stdin.write(packet)
            except BrokenPipeError:
                break
        server.stdin.close()

    hander = threading.Thread(target=hand_on, daemon=True)
    hander.start()
    requests = os.fdopen(0, "rb", buffering=0)
    while True:
        length = read_exactly(requests, 4)
        if length is None:
            break
        body = read_exactly(requests, int.from_bytes(length, "big"))
        if body is None:
            break
        with ready:
            queue.append((time.monotonic() + delay, length + body))
            ready.notify()
    with ready:
        ended[0] = True
        ready.notify()
    hander.join()
    sys.exit(server.wait())


if __name__ == "__main__":
    main()
