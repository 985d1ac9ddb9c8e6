#!/usr/bin/python3
"""Pings a window as a window manager does (_NET_WM_PING, every PACE
seconds for SECONDS, or until the window is gone) and prints the longest
time a ping went unanswered, in milliseconds, and how many were never
answered (those sent as the window went, too late for it, left out); with
--close-at T, also asks the window to close (WM_DELETE_WINDOW, as a title
bar's close button has the window manager do) T seconds in. The answers,
sent to the root window, are seen with its structure's events.
    wm_ping.py WINDOW SECONDS [--pace 0.1] [--close-at T]
"""
import argparse
import select
import time

from Xlib import X, display
from Xlib.protocol import event


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("window", type=lambda text: int(text, 0))
    parser.add_argument("seconds", type=float)
    parser.add_argument("--pace", type=float, default=0.1)
    parser.add_argument("--close-at", type=float, default=None)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.StructureNotifyMask)
    window = screen.create_resource_object("window", args.window)
    protocols = screen.intern_atom("WM_PROTOCOLS")
    ping = screen.intern_atom("_NET_WM_PING")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    gone = []
    screen.set_error_handler(lambda error, request: gone.append(error))
    sent = {}  # stamp -> when sent
    longest = 0.0
    stamp = 1
    start = time.monotonic()
    next_ping = start
    closed = args.close_at is None
    while time.monotonic() - start < args.seconds and not gone:
        now = time.monotonic()
        if now >= next_ping:
            message = event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [ping, stamp, args.window, 0, 0]))
            window.send_event(message, event_mask=0)
            sent[stamp] = now
            stamp += 1
            next_ping = now + args.pace
        if not closed and now - start >= args.close_at:
            message = event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(message, event_mask=0)
            closed = True
            print("close asked at %.2f s" % (now - start), flush=True)
        screen.flush()
        select.select([screen], [], [], 0.01)
        while screen.pending_events():
            answer = screen.next_event()
            if answer.type != X.ClientMessage or answer.client_type != protocols:
                continue
            fields = answer.data[1]
            if fields[0] != ping or fields[1] not in sent:
                continue
            waited = time.monotonic() - sent.pop(fields[1])
            longest = max(longest, waited)
            if args.verbose:
                print("ping %d answered in %.0f ms" % (fields[1], waited * 1000), flush=True)
    now = time.monotonic()
    # A ping still unanswered counts for as long as it has waited.
    pending = [] if gone else [now - when for when in sent.values() if now - when > args.pace * 5]
    longest = max([longest] + pending)
    print("pings %d longest unanswered %.0f ms never answered %d"
          % (stamp - 1, longest * 1000, len(pending)), flush=True)


if __name__ == "__main__":
    main()
