#!/usr/bin/env python3
"""winview under Wine on a large JPEG beside a plain decode of the same file.

Makes the 12000 x 9000 files of files.py (Pillow; the JPEG is the one
used), starts its own 24-bit Xvfb and a fresh Wine prefix, and runs in
turns, several times each: the
plain decode built for Windows (plain_decode.exe: the same libjpeg-turbo as
winview's, into one buffer of the whole image), winview on the file (read
whole, then shown in a 640 x 480 window and written as a PNG) and winview
--progressive. Each reports its own time and the peak working set that
GetProcessMemoryInfo gives (under Wine: the largest resident size of the
wine process); the same programs on a 64 x 64 JPEG give what Wine itself
holds. Prints the medians, the ratios to the plain decode and the peaks
against the image's pixel bytes, with and without Wine's own.

    windows.py WINVIEW_EXE PLAIN_DECODE_EXE WORKDIR [--runs N] [--size WxH]
"""
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from files import arguments  # noqa: E402
from wine_screen import Screen  # noqa: E402

PLAIN = re.compile(r"([0-9.]+) ms \d+ bytes peak working set (\d+) bytes")
VIEW = re.compile(r"run ([0-9.]+) ms; peak working set (\d+) bytes")
FIRST_PAINT = re.compile(r"first paint ([0-9.]+) ms")


def run(screen, args):
    """(own milliseconds, peak working set bytes, wall seconds, first paint ms or None) of one run."""
    started = time.perf_counter()
    proc = subprocess.run(["wine", *args], env=screen.env, cwd=screen.folder, capture_output=True, text=True,
                          timeout=600)
    wall = time.perf_counter() - started
    text = proc.stdout + proc.stderr
    m = PLAIN.search(text) or VIEW.search(text)
    if proc.returncode != 0 or not m:
        sys.exit("%s failed (%d): %s" % (" ".join(args), proc.returncode, text))
    first = FIRST_PAINT.search(text)
    return float(m.group(1)), int(m.group(2)), wall, float(first.group(1)) if first else None


def main():
    a, width, height, paths = arguments()
    big = paths["jpg"]
    small = os.path.join(a.workdir, "small.jpg")
    from PIL import Image
    Image.new("RGB", (64, 64), (90, 140, 200)).save(small, quality=90)
    pixel_bytes = width * 3 * height  # rows of a multiple of 4 bytes need no padding
    out = os.path.join(a.workdir, "window.png")
    kinds = [("plain decode", lambda f: [a.plain, "jpeg", f]),
             ("winview", lambda f: [a.viewer, f, "-o", out, "--timings"]),
             ("winview --progressive", lambda f: [a.viewer, f, "-o", out, "--progressive", "--timings"])]
    screen = Screen("24", "1024x768x24", a.workdir)
    try:
        base = {name: run(screen, make(small))[1] for name, make in kinds}
        runs = {name: [] for name, _ in kinds}
        for _ in range(a.runs):
            for name, make in kinds:
                runs[name].append(run(screen, make(big)))
    finally:
        screen.stop()
    plain = statistics.median(r[0] for r in runs["plain decode"])
    print("%d x %d JPEG, pixel bytes %d (%.0f MiB); under Wine, median of %d runs each"
          % (width, height, pixel_bytes, pixel_bytes / 2**20, a.runs))
    print("%-22s %9s %9s %9s %13s %11s %13s" % ("run", "own time", "vs plain", "wall", "peak WS", "/ pixels",
                                               "above Wine's"))
    for name, _ in kinds:
        own = statistics.median(r[0] for r in runs[name])
        wall = statistics.median(r[2] for r in runs[name])
        peak = max(r[1] for r in runs[name])
        print("%-22s %7.0f ms %8.2fx %7.2f s %10.1f MB %10.3fx %12.3fx"
              % (name, own, own / plain, wall, peak / 1e6, peak / pixel_bytes, (peak - base[name]) / pixel_bytes))
    firsts = [r[3] / r[0] for r in runs["winview --progressive"] if r[3] is not None]
    print("Wine's own (the same programs on a 64 x 64 JPEG): %s"
          % ", ".join("%s %.1f MB" % (name, base[name] / 1e6) for name, _ in kinds))
    if firsts:
        print("first paint of --progressive: %.1f%% of its run (median)" % (100 * statistics.median(firsts)))


if __name__ == "__main__":
    main()
