#!/usr/bin/env python3
"""winview under Wine against tessera-view, scenario by scenario.

For each screen (24-bit and 8-bit Xvfb) this starts its own Xvfb and a fresh
WINEPREFIX in a temporary folder, runs every scenario of the table through
winview.exe and through tessera-view with the same options on the matching
device, and compares each picture: exactly on the 24-bit screen and for
renders; by placement on the 8-bit screen, whose read-back colours are
coarser than the palette realized (each colour of one picture must always
meet the same colour in the other, both ways).

A difference listed in docs/platform-differences.md (scenario, screen and
picture in a row of its table) is reported as known; any other fails the run.
Only the Xvfb servers and wineservers this script started are stopped.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_screen import Screen  # noqa: E402

# How far a colour read back from Wine's 8-bit screen lies from the colour
# drawn, at most, per channel.
READ_BACK_CELL = 64

SCREENS = {"24": ("1024x768x24", "true"), "8": ("1024x768x8", "pal256")}

# A scenario: a name, the image (a key of make_images), tessera-view's
# options (both viewers take them), and the pictures it writes besides the
# window's. A script is given as its text and written beside the pictures.
# A damaged file makes both viewers exit with `exit`, each naming the same
# fault; `window` says whether the window's picture was written all the same.
@dataclass
class Scenario:
    name: str
    image: str
    options: list
    renders: list = field(default_factory=list)
    script: str = ""
    exit: int = 0
    window: bool = True


def scenarios():
    s = []
    add = lambda *a, **k: s.append(Scenario(*a, **k))
    # Every depth, upright and at each turn, in a window larger than the image.
    for image in ("sample24", "photo24", "pal8", "pal4", "mono1"):
        for k in range(4):
            add(f"{image}-rot{k}", image, ["--rotate", str(k)])
    # A window smaller than the image, keys and the scroll bars.
    add("sample24-small", "sample24", ["--window", "200x150"])
    add("big24-keys-end", "big24", ["--window", "320x240", "--keys", "End"])
    add("big24-keys-walk", "big24", ["--window", "320x240", "--keys", "PageDown Right Right Down Down Left"])
    add("big24-rot1-keys", "big24", ["--window", "320x240", "--rotate", "1", "--keys", "End Up PageUp"])
    add("pal8-small-keys", "pal8", ["--window", "150x120", "--keys", "End Left"])
    add("mono1-rot2-keys", "mono1", ["--window", "160x100", "--rotate", "2", "--keys", "PageDown Right"])
    add("big24-scroll", "big24", ["--window", "320x240"],
        script="open\nscroll h thumb 130\nscroll v linedown\nscroll v pagedown\nscroll h lineup\n"
               "scroll v track 40\npaint\nsnapshot\n")
    add("pal4-rot3-scroll", "pal4", ["--window", "120x100"],
        script="open\nrotate 3\nscroll v thumb 57\nscroll h pagedown\npaint\nsnapshot\n")
    # Reading while the view is shown: the file a band at a time, top band
    # first for PNG and JPEG, bottom band first for a bottom-up BMP.
    partial = "ready 3\nopen\npaint\nsnapshot partial.png\nreadahead 4\npaint\nsnapshot\n"
    add("sample24-progressive", "sample24", ["--progressive", "--chunk-rows", "16"])
    add("pal8-progressive-rot1", "pal8", ["--progressive", "--chunk-rows", "10", "--rotate", "1"])
    add("big24-partial", "big24", ["--window", "320x240", "--progressive", "--chunk-rows", "32"], script=partial)
    add("photo24-partial", "photo24", ["--progressive", "--chunk-rows", "16"], script=partial)
    add("pal4-progressive-cols-rot2", "pal4", ["--progressive", "--chunk-rows", "20", "--chunk-cols", "50",
                                              "--rotate", "2"])
    # The file read whole, then its chunks ready one a read-ahead.
    add("sample24-stepwise", "sample24", ["--stepwise", "--chunk-rows", "16"])
    add("photo24-stepwise-partial", "photo24", ["--stepwise", "--chunk-rows", "16"], script=partial)
    add("mono1-stepwise-rot3", "mono1", ["--stepwise", "--chunk-rows", "20", "--rotate", "3"])
    # Files cut short: shown as far as they arrived (the bottom bands of a
    # bottom-up BMP), the fault named, exit 1; read whole first, refused with
    # nothing shown.
    add("cut-photo24-progressive", "cut-photo24", ["--progressive", "--chunk-rows", "16"], exit=1)
    add("cut-sample24-progressive-keys", "cut-sample24", ["--window", "200x150", "--progressive",
                                                          "--chunk-rows", "16", "--keys", "Right Right Down Down"], exit=1)
    add("cut-sample24-progressive-render-rot1", "cut-sample24", ["--progressive", "--chunk-rows", "24", "--rotate", "1",
                                                                 "--render", "render.png"],
        renders=["render.png"], exit=1)
    add("cut-photo24-whole", "cut-photo24", [], exit=1, window=False)
    add("cut-pal8-progressive-rot1", "cut-pal8", ["--progressive", "--chunk-rows", "16", "--rotate", "1"], exit=1)
    # Chunks split across the width, some narrower than a byte of 1-bit pixels.
    add("sample24-cols", "sample24", ["--chunk-rows", "50", "--chunk-cols", "64"])
    add("pal4-cols-rot1", "pal4", ["--chunk-rows", "40", "--chunk-cols", "37", "--rotate", "1"])
    add("mono1-cols-rot3", "mono1", ["--chunk-rows", "30", "--chunk-cols", "45", "--rotate", "3"])
    add("mono1-narrow-rot2", "mono1", ["--chunk-rows", "64", "--chunk-cols", "5", "--rotate", "2"])
    # Resizing, larger and smaller.
    add("big24-end-grow", "big24", ["--window", "320x240", "--keys", "End", "--size", "600x450"])
    add("sample24-shrink", "sample24", ["--size", "250x120"])
    add("pal8-rot2-resize", "pal8", ["--window", "150x150", "--rotate", "2", "--keys", "End", "--size", "260x200"])
    # Renders: scale 1 and 2, a rectangle, render-only, through a turned view.
    add("sample24-render", "sample24", ["--render", "render.png"], renders=["render.png"])
    add("sample24-render-x2-rot1", "sample24", ["--rotate", "1", "--render", "render.png", "--render-scale", "2"],
        renders=["render.png"])
    add("pal8-render-rect", "pal8", ["--render", "render.png", "--render-rect", "20,10,150,90",
                                     "--render-scale", "2"], renders=["render.png"])
    add("pal4-render-only", "pal4", ["--render", "render.png", "--render-only"], renders=["render.png"])
    add("mono1-render-only-x2", "mono1", ["--chunk-rows", "16", "--render", "render.png", "--render-only",
                                          "--render-scale", "2"], renders=["render.png"])
    add("big24-render-only-progressive", "big24", ["--progressive", "--render", "render.png", "--render-only"],
        renders=["render.png"])
    return s


def make_images(tessera_view, folder):
    """The scenarios' images, made with Pillow from tessera-view's sample."""
    sample = os.path.join(folder, "sample24.png")
    subprocess.run([tessera_view, "--save-sample", sample], check=True)
    base = Image.open(sample).convert("RGB")
    images = {"sample24": sample}

    def save(name, img, **kw):
        path = os.path.join(folder, name)
        img.save(path, **kw)
        return path

    images["photo24"] = save("photo24.jpg", base.resize((333, 250), Image.BILINEAR), quality=90)
    big = base.resize((900, 700), Image.NEAREST)
    images["big24"] = save("big24.bmp", big)
    # 8 bits, fewer colours than the free palette slots; odd sizes.
    images["pal8"] = save("pal8.bmp", base.resize((301, 203)).quantize(200, dither=Image.NONE))
    # 4 bits as a PNG of bit depth 4.
    images["pal4"] = save("pal4.png", base.resize((197, 151)).quantize(16, dither=Image.NONE), bits=4)
    # 1 bit, a width that is no multiple of 8 or 32.
    images["mono1"] = save("mono1.bmp", base.resize((213, 157)).convert("1"))
    # Cut short: the first part of a file's bytes.
    for name, keep in (("photo24", 0.55), ("sample24", 0.5), ("pal8", 0.5)):
        with open(images[name], "rb") as f:
            data = f.read()
        cut = os.path.join(folder, "cut-" + os.path.basename(images[name]))
        with open(cut, "wb") as f:
            f.write(data[:int(len(data) * keep)])
        images["cut-" + name] = cut
    return images


def known_differences(path):
    """(scenario, screen, picture) triples of the table rows in the list."""
    known = set()
    row = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*(24|8)\s*\|\s*`?([^|`]+?)`?\s*\|")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = row.match(line)
            if m:
                known.add((m.group(1), m.group(2), m.group(3).strip()))
    return known


def compare(expected, actual, exact):
    """None when the pictures agree, else a sentence saying where they part."""
    a = Image.open(expected).convert("RGB")
    b = Image.open(actual).convert("RGB")
    if a.size != b.size:
        return f"sizes differ: {a.size[0]}x{a.size[1]} against {b.size[0]}x{b.size[1]}"
    w = a.size[0]
    pa, pb = a.tobytes(), b.tobytes()
    if exact:
        if pa == pb:
            return None
        n = sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])
        i = next(i for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3]) // 3
        return (f"{n} pixels differ, first at ({i % w}, {i // w}): "
                f"{pa[3 * i:3 * i + 3].hex()} against {pb[3 * i:3 * i + 3].hex()}")
    # Placement: each colour of tessera-view's picture always meets the same
    # colour in Wine's. The reverse holds up to Wine's read-back table, which
    # gives one colour for cube colours in the same cell of it: the colours
    # one Wine colour meets must all lie within that cell (64 a channel).
    forward, backward = {}, {}
    bad = 0
    first = None
    for i in range(0, len(pa), 3):
        ca, cb = pa[i:i + 3], pb[i:i + 3]
        seen = forward.setdefault(ca, cb)
        backward.setdefault(cb, set()).add(ca)
        if seen != cb:
            bad += 1
            if first is None:
                first = (i // 3, ca, cb, f"that colour meets {seen.hex()} elsewhere")
    for cb, cas in backward.items():
        far = [ca for ca in cas if max(abs(x - y) for x, y in zip(ca, cb)) > READ_BACK_CELL]
        if far and first is None:
            at = next(i for i in range(0, len(pa), 3) if pa[i:i + 3] == far[0] and pb[i:i + 3] == cb) // 3
            first = (at, far[0], cb, f"{cb.hex()} also stands for {len(cas) - 1} other colour(s)")
        bad += len(far)
    if not bad:
        return None
    i, ca, cb, why = first
    return (f"{bad} pixels or colours break the placement, first at ({i % w}, {i // w}): "
            f"{ca.hex()} against {cb.hex()} ({why})")


def run_screen(args, depth, images, table, known, results, lock):
    geometry, device = SCREENS[depth]
    screen = Screen(depth, geometry, args.work)
    try:
        for sc in table:
            outcome = run_scenario(args, screen, device, images, sc, known)
            with lock:
                results.extend(outcome)
                for r in outcome:
                    print(f"  {depth:>2}-bit  {r[0]:<32} {r[2]:<12} {r[3]}" + (f": {r[4]}" if r[4] else ""),
                          flush=True)
    finally:
        screen.stop()
    return screen.boot_seconds


def last_message(stderr):
    """The last line a viewer wrote on standard error, without its name."""
    lines = [l for l in stderr.strip().splitlines() if l.strip()]
    return re.sub(r"^[\w-]+: ", "", lines[-1]) if lines else ""


def outcome_fault(sc, ref, got):
    """None when both viewers ended as the scenario expects (and a failing
    pair named the same fault), else what went wrong."""
    for name, run in (("tessera-view", ref), ("winview", got)):
        if run.returncode != sc.exit:
            return f"{name} exit {run.returncode} (expected {sc.exit}): {run.stderr.strip()}"
    if sc.exit and last_message(ref.stderr) != last_message(got.stderr):
        return f"the faults differ: '{last_message(ref.stderr)}' against '{last_message(got.stderr)}'"
    return None


def run_scenario(args, screen, device, images, sc, known):
    folder = os.path.join(screen.folder, sc.name)
    linux, wine = os.path.join(folder, "linux"), os.path.join(folder, "wine")
    for d in (linux, wine):
        os.makedirs(d)
    options = [images[sc.image]] + sc.options
    if sc.script:
        for d in (linux, wine):
            with open(os.path.join(d, "steps.txt"), "w") as f:
                f.write(sc.script)
        options += ["--script", "steps.txt"]
    pictures = (["window.png"] if sc.window else []) + sc.renders + (
        ["partial.png"] if "partial.png" in sc.script else [])
    ref = subprocess.run([args.tessera_view, *options, "--device", device, "-o", "window.png"], cwd=linux,
                         capture_output=True, text=True)
    got = subprocess.run(["wine", args.winview, *options, "--device", device, "-o", "window.png"], cwd=wine,
                         env=screen.env, capture_output=True, text=True, timeout=120)
    failed = outcome_fault(sc, ref, got)
    if failed:
        return [(sc.name, screen.depth, p, "FAILED", failed) for p in pictures or ["(exit)"]]
    out = [] if pictures else [(sc.name, screen.depth, "(exit)", f"both exit {sc.exit}", "")]
    for picture in pictures:
        key = (sc.name, screen.depth, picture)
        if not os.path.exists(os.path.join(wine, picture)):
            out.append((sc.name, screen.depth, picture, "FAILED", "winview wrote no such picture"))
            continue
        exact = screen.depth == "24" or picture not in ("window.png", "partial.png")
        diff = compare(os.path.join(linux, picture), os.path.join(wine, picture), exact)
        if diff is None:
            out.append((sc.name, screen.depth, picture, "same" if exact else "same placement",
                        "" if key not in known else "listed as a known difference but no longer seen"))
        elif key in known:
            out.append((sc.name, screen.depth, picture, "known", diff))
        else:
            out.append((sc.name, screen.depth, picture, "DIFFERS", diff))
    return out


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--tessera-view", required=True)
    p.add_argument("--winview", required=True, help="winview.exe, with tessera.dll and korvalix.dll beside it")
    p.add_argument("--known", default=os.path.join(top, "docs", "platform-differences.md"))
    p.add_argument("--screens", default="24,8", help="24, 8 or both (default 24,8)")
    p.add_argument("--only", default="", help="a regular expression: run the scenarios whose names match")
    p.add_argument("--keep", default="", help="leave the pictures in this folder")
    args = p.parse_args()
    args.winview = os.path.abspath(args.winview)
    args.tessera_view = os.path.abspath(args.tessera_view)

    scratch = tempfile.mkdtemp(prefix="wine-compare-")
    args.work = scratch
    table = [sc for sc in scenarios() if re.search(args.only, sc.name)]
    known = known_differences(args.known)
    results, lock = [], threading.Lock()
    started = time.monotonic()
    try:
        images = make_images(args.tessera_view, scratch)
        depths = [d for d in args.screens.split(",") if d]
        print(f"{len(table)} scenarios on the {' and '.join(d + '-bit' for d in depths)} screen(s)", flush=True)
        with ThreadPoolExecutor(len(depths)) as pool:
            futures = [pool.submit(run_screen, args, d, images, table, known, results, lock) for d in depths]
            boots = [f.result() for f in futures]
    finally:
        if args.keep:
            shutil.rmtree(args.keep, ignore_errors=True)
            shutil.copytree(scratch, args.keep, ignore=shutil.ignore_patterns("prefix"))
        shutil.rmtree(scratch, ignore_errors=True)
    failed = [r for r in results if r[3] in ("DIFFERS", "FAILED")]
    knowns = [r for r in results if r[3] == "known"]
    same = len(results) - len(failed) - len(knowns)
    print(f"pictures: {same} agree, {len(knowns)} known differences, {len(failed)} new differences or failures; "
          f"{time.monotonic() - started:.0f} s (prefix start {', '.join(f'{b:.0f} s' for b in boots)})")
    for r in failed:
        print(f"NEW: {r[1]}-bit {r[0]} {r[2]}: {r[4]}")
    print(f"{same + len(knowns)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
