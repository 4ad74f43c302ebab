#!/usr/bin/env python3
"""The title's idle cost: vantapol in a window of a virtual X display (run under xvfb-run, see
idle_cpu.sh), at the main menu and in the animation player, with the pointer parked at a few
places; the share of one core it takes over SECONDS at each, from the kernel's own accounting.

    python3 bench/idle_cpu.py BUILD_DIR [SECONDS] [--playing]

With --playing, also while the list's first animation plays.
"""
import ctypes
import os
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] != "--playing" else 10.0
W, H = 1280, 960  # the window at --scale=2, filling the display xvfb-run is given

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
    [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no X display: run under xvfb-run (bench/idle_cpu.sh)")
root = x11.XDefaultRootWindow(display)


def move(x, y):
    x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, int(x), int(y))
    x11.XFlush(display)


def click(x, y):
    move(x, y)
    time.sleep(0.2)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(pid, label, screen_h):
    # The title's pixels to the window's: the picture fills the 4:3 window.
    places = [("centre", 320, screen_h / 2), ("top left corner", 0, 0),
              ("bottom right corner", 639, screen_h - 1)]
    for name, x, y in places:
        move(x * W / 640, y * H / screen_h)
        time.sleep(1.0)
        c0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(pid), time.monotonic()
        print(f"{label:18s} pointer at {name:20s} {100 * (c1 - c0) / (t1 - t0):5.2f}% of a core", flush=True)


with tempfile.TemporaryDirectory() as home:
    env = dict(os.environ, XDG_DATA_HOME=home)
    title = subprocess.Popen([os.path.join(build, "vantapol"), "--no-sound", "--scale=2"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)
        click(320 * 2, 240 * 2)  # past the opening screen
        time.sleep(3)
        measure(title.pid, "main menu", 480)
        click(320 * 2, 200 * 2)  # Animations: the player offers its list
        time.sleep(3)
        measure(title.pid, "animation player", 350)
        if "--playing" in sys.argv:
            click(280 * 2, 72 * H / 350)  # the first in the list
            time.sleep(3)
            measure(title.pid, "an animation playing", 350)
    finally:
        title.kill()
        title.wait()
