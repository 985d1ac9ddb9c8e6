#!/usr/bin/python3
"""What the screen shows of a wait, as the user sees it: every PACE seconds
the pointer's cursor (XFixes) and the whole screen are looked at, and each
change is written to OUT/log with its time (seconds since the epoch):
    T cursor NAME HASH       the cursor changed: its name in its theme
                             ("watch", "-" for none), its image's hash
    T frame N                the screen changed (OUT/frame-N.png)
    T notice X0 Y0 X1 Y1     a wait's notice is on the screen there
    T cancelar X Y           the notice offers Cancelar, its centre there
    T gone                   the notice is gone
The cursor and the screen are looked at on one thread, the frames that
changed looked into (and saved) on another: a look into a frame takes some
tenths of a second on a loaded machine, during which the cursor and the
screen are still looked at, each change timed as it is seen.
A notice is what THoldWaitNotice shows inside a window: a raised panel 400
to 480 pixels wide, its inside the window's colour (rows of it across the
panel, lighter above them, darker below); its Cancelar a button at its
foot, the button's rows each of one other colour across 60 to 200 pixels,
centred on the panel. OUT/cancelar holds
"X Y" once Cancelar is seen, for the trial to click. Runs SECONDS, or
until OUT/stop exists.
    wait_seen.py OUT SECONDS [--pace 0.03]
"""
import argparse
import ctypes
import ctypes.util
import os
import queue
import threading
import time
import zlib

import numpy
from PIL import Image
from Xlib import display

# The notice's inside: the window's colour (Fusion), as wide as its label
# (400 to 480 pixels) but for its frame.
WINDOW = (239, 239, 239)
WIDEST = 480
NARROWEST = 380


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.c_void_p),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Screen:
    """The screen's pixels through Xlib itself: python-xlib takes seconds
    to read a whole screen."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        self.root = self.x11.XDefaultRootWindow(self.display)
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

    def cursor(self):
        """The pointer's cursor: its name (as its theme calls it; empty
        for one that has none) and a hash of its image."""
        image = self.xfixes.XFixesGetCursorImage(self.display).contents
        size = image.width * image.height
        pixels = ctypes.string_at(image.pixels, size * ctypes.sizeof(ctypes.c_ulong))
        name = (image.name or b"").decode() or "-"
        self.last = image.width, image.height, pixels
        return name, "%08x" % zlib.crc32(pixels)

    def save_cursor(self, path):
        """The cursor last looked at, as a picture."""
        width, height, pixels = self.last
        if os.path.exists(path) or not width or not height:
            return
        argb = numpy.frombuffer(pixels, dtype=numpy.uint64).astype(numpy.uint32)
        rgba = numpy.stack([(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24], axis=1)
        Image.fromarray(rgba.astype(numpy.uint8).reshape(height, width, 4)).save(path)

    def pixels(self, width, height):
        """The whole screen as rows of BGRX pixels."""
        image = self.x11.XGetImage(self.display, self.root, 0, 0, width, height, 0xFFFFFFFF, 2)
        raw = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * height)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return raw


def runs(row):
    """(start, end) of each stretch of one colour along a row of pixels."""
    change = numpy.any(row[1:] != row[:-1], axis=1)
    edges = numpy.flatnonzero(change) + 1
    starts = numpy.concatenate(([0], edges))
    ends = numpy.concatenate((edges, [len(row)]))
    return starts, ends


def notice_in(frame):
    """The notice's panel (x0, y0, x1, y1) and its Cancelar's centre, or
    None; (panel, None) when it offers no Cancelar."""
    spans = {}  # (start, end) -> rows of the window's colour across it
    for y in range(frame.shape[0]):
        starts, ends = runs(frame[y])
        length = ends - starts
        inside = (length >= NARROWEST) & (length <= WIDEST)
        for start, end in zip(starts[inside], ends[inside]):
            if tuple(frame[y, start]) == WINDOW:
                spans.setdefault((int(start), int(end)), []).append(y)
    for (x0, x1), rows in spans.items():
        if len(rows) < 20:
            continue
        top, bottom = rows[0], rows[-1]
        # The raised panel's frame: lighter above, darker below, across.
        above, below = frame[top - 1, x0:x1].astype(int), frame[bottom + 1, x0:x1].astype(int)
        if not ((above.sum(axis=1) > sum(WINDOW)).all() and (below.sum(axis=1) < sum(WINDOW)).all()):
            continue
        centre = (x0 + x1) // 2
        button = None
        for y in range(max(top, bottom - 60), bottom - 6):
            starts, ends = runs(frame[y, x0:x1])
            length = ends - starts
            middle = (starts + ends) // 2 + x0
            found = (length >= 60) & (length <= 200) & (numpy.abs(middle - centre) <= 3)
            found &= numpy.array([tuple(frame[y, x0 + start]) != WINDOW for start in starts])
            if found.any():
                button = (centre, y + 12)
                break
        return (x0, top, x1, bottom), button
    return None


class Log:
    """OUT/log, its lines written whole from either thread."""

    def __init__(self, path):
        self.file = open(path, "a", buffering=1)
        self.lock = threading.Lock()

    def write(self, line):
        with self.lock:
            self.file.write(line)


def look_into(frames, log, out, width, height):
    """Each frame that changed, as it comes: saved, and the notice and its
    Cancelar looked for in it, written with the time it was seen."""
    shown = offered = False
    while True:
        seen_at, number, raw = frames.get()
        if raw is None:
            return
        frame = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 4)[:, :, 2::-1]
        Image.fromarray(numpy.ascontiguousarray(frame)).save(
            os.path.join(out, "frame-%d.png" % number), compress_level=1)
        seen = notice_in(frame)
        if seen and not shown:
            log.write("%.3f notice %d %d %d %d\n" % ((seen_at,) + seen[0]))
        if seen and seen[1] and not offered:
            log.write("%.3f cancelar %d %d\n" % ((seen_at,) + seen[1]))
            with open(os.path.join(out, "cancelar"), "w") as place:
                place.write("%d %d\n" % seen[1])
        if shown and not seen:
            log.write("%.3f gone\n" % seen_at)
        shown = bool(seen)
        offered = bool(seen and seen[1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("seconds", type=float)
    parser.add_argument("--pace", type=float, default=0.03)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    screen = display.Display()
    width, height = screen.screen().width_in_pixels, screen.screen().height_in_pixels
    screen.close()
    grabber = Screen()
    log = Log(os.path.join(args.out, "log"))
    frames = queue.Queue()
    looker = threading.Thread(target=look_into, args=(frames, log, args.out, width, height))
    looker.start()
    start = time.monotonic()
    cursor = frame_sum = None
    number = 0
    while time.monotonic() - start < args.seconds and not os.path.exists(os.path.join(args.out, "stop")):
        now = time.time()
        name, image = grabber.cursor()
        if name != cursor:
            cursor = name
            log.write("%.3f cursor %s %s\n" % (now, name, image))
            grabber.save_cursor(os.path.join(args.out, "cursor-%s.png" % image))
        raw = grabber.pixels(width, height)
        checksum = zlib.crc32(raw)
        if checksum != frame_sum:
            frame_sum = checksum
            number += 1
            log.write("%.3f frame %d\n" % (now, number))
            frames.put((now, number, raw))
        time.sleep(max(0.0, args.pace - (time.time() - now)))
    frames.put((None, None, None))
    looker.join()


if __name__ == "__main__":
    main()
