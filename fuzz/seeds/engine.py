#!/usr/bin/env python3
"""Writes the engine fuzzer's starting scenarios into fuzz/corpus/engine.

Each is a scenario in the byte layout that fuzz/engine_section.cpp and
fuzz/engine_steps.cpp read (docs/fuzzing.md describes it): one per kind of
view life a host leads (plain, progressive, turned, rendered, on the palette
device), and one per wrong host value and refused call. Run it again only to
change the starting scenarios; the files are in the repository.
"""
import os
import struct

DEPTHS = {1: 0, 4: 1, 8: 2, 24: 3}
STEPS = ["open", "read", "close", "paint", "paintrect", "painttodc", "scroll", "key", "size", "rotate",
         "render", "palette", "query", "bend", "fault", "iconic", "other"]
KEYS = {"prior": 0, "next": 1, "end": 2, "home": 3, "left": 4, "up": 5, "right": 6, "down": 7}
FALLIBLE = ["GlobalAlloc", "LocalAlloc", "CreateBitmap", "CreateDIBitmap", "CreatePalette", "CreateCompatibleDC",
            "StretchBlt", "StretchDIBits", "SetDIBits", "GlobalLock", "SelectObject", "GetDC", "CHTakeChunk",
            "CHLockSectionInfo", "CHGetChunk"]


def b(v):
    return struct.pack("<B", v & 0xFF)


def w(v):
    return struct.pack("<H", v & 0xFFFF)


def l(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def step(name):
    return b(STEPS.index(name))


def near(v):
    """An edge near the client, as RectOf's first reach reads it (v / 4 as a signed byte)."""
    return b(v // 4)


def rect_near(left, top, right, bottom):
    return b(0) + near(left) + near(top) + near(right) + near(bottom)


def rect_any(left, top, right, bottom):
    return b(2) + l(left) + l(top) + l(right) + l(bottom)


def section(depth=24, width=40, height=30, colors=0, seed=7, rows=8, cols=16, one_at_a_time=False, ready=0,
            bends=(), client=(32, 24), from_file=False, top_down=False, kept=0):
    """kept: with from_file, the file keeps this many 256ths of its bytes (0: all)."""
    out = b(DEPTHS[depth]) + w(width - 1) + w(height - 1)
    if depth != 24:
        out += b((colors or (1 << depth)) - 1)
    out += b(seed) + w(rows) + w(cols)
    out += b((0x80 if one_at_a_time else 0) | (0x40 if from_file else 0) | (0x20 if top_down else 0) | ready)
    if from_file:
        out += b(kept)
    out += b(len(bends)) + b"".join(bends)
    return out + b(client[0]) + b(client[1])


def scenario(device, sec, *steps):
    return b(1 if device == "palette" else 0) + sec + b"".join(steps)


# ---- steps -------------------------------------------------------------------------------

def open_():
    return step("open")


def read(more=1):
    return step("read") + b(more)


def close(record=0):
    return step("close") + b(record) + b(0)


def paint(whole=True):
    return step("paint") + b(3 if whole else 2) + near(0) + near(0) + near(16) + near(16)


def paintrect(rect):
    return step("paintrect") + b(0) + rect


def painttodc(rect, into_window=False):
    return step("painttodc") + b(1 if into_window else 0) + rect + b(31) + b(23)


def scroll(vertical, code, pos=0, route=1):
    return step("scroll") + b(vertical) + b(code) + w(pos) + b(route) + (w(0) + w(0) if route == 0 else b"")


def key(name):
    return step("key") + b(KEYS[name])


def resize(width, height):
    return step("size") + b(0) + b(width) + b(height)


def size_message(width, height):
    return step("size") + b(1) + b(1) + near(0) + near(0) + w(width) + w(height)


def rotate(turns):
    return step("rotate") + b(turns) + w(0)


def render(record=0, alone=False, messages=7, scale=(1, 1), band=None, no_rect=False, no_request=False,
           mirrored=False):
    how = (1 if alone else 0) | (2 if no_rect else 0) | (4 if no_request else 0) | (8 if band else 0) | \
          (0x80 if mirrored else 0)
    out = step("render") + b(record) + b(how) + b(messages) + b(scale[0] - 1) + b(scale[1] - 1)
    return out + (band if band else b"")


def palette(which, own=False):
    return step("palette") + b(which) + (b(1 if own else 0) if which == 2 else b"")


def query(which, record=0, null=False):
    return step("query") + b(which) + b(record) + b(0) + b(1 if null else 0)


def fault(fn, nth, persistent=False):
    return step("fault") + b(2 if persistent else 0) + b(FALLIBLE.index(fn)) + b(nth - 1)


def no_faults():
    return step("fault") + b(1)


def iconic(on):
    return step("iconic") + b(on)


def other(index, record=0):
    return step("other") + b(index) + b(record) + l(0) + l(0)


# ---- wrong host values, as BendHostRecord reads them ----------------------------------------

def ready_count(n):
    return b(0) + w(n)


def chunk_count(n):
    return b(1) + w(n)


def section_flags(flags):
    return b(2) + w(flags)


def chunk_at(index, x, y, width, height):
    return b(3) + w(index) + b(0) + w(x) + w(y) + w(width) + w(height)


def chunk_nudged(index, dx, dy, dwidth, dheight):
    return b(3) + w(index) + b(1) + b(dx) + b(dy) + b(dwidth) + b(dheight)


def chunk_copy(index, other_index):
    return b(3) + w(index) + b(2) + w(other_index)


def short_block(index):
    return b(4) + w(index)


def color_count(n):
    return b(5) + w(n)


def take_fails():
    return b(6)


def size_nudged(dx, dy):
    return b(7) + b(dx) + b(dy)


def bit_count(index):  # 0, 1, 4, 8 or 24 by index
    return b(8) + b(index)


def no_table(color=True):
    return b(9) + b(1 if color else 0)


def bend(value):
    return step("bend") + value


# ---- the starting scenarios -------------------------------------------------------------------------------

def look_around():
    return [paint(), scroll(1, 1), scroll(0, 3), key("end"), paint(), key("home"), key("next"), key("right"),
            scroll(1, 4, 5), paint()]


def seeds():
    turned = [open_()] + look_around()
    for turns in (1, 2, 3, 0):
        turned += [rotate(turns), paint(), key("end"), paint()]
    yield "plain-24", scenario("true", section(), *turned, close())
    for depth in (1, 4, 8):
        yield f"turned-{depth}", scenario("true", section(depth=depth, width=37, height=21, rows=5, cols=9), *turned,
                                          close())
        yield f"palette-device-{depth}", scenario("palette", section(depth=depth, colors=3 if depth > 1 else 0),
                                                  open_(), paint(), palette(0), palette(1), palette(2),
                                                  rotate(2), paint(), close())
    yield "palette-device-24", scenario("palette", section(width=50, height=40), open_(), paint(), palette(1),
                                        palette(2, own=True), rotate(1), paint(), key("end"), paint(), close())
    yield "progressive", scenario("true", section(rows=4, cols=0, one_at_a_time=True), open_(),
                                  *[read(1) for _ in range(3)], paint(), read(3), read(3), paint(), key("next"),
                                  read(3), paint(), close())
    yield "progressive-across", scenario("true", section(rows=6, cols=10, one_at_a_time=True, ready=2), open_(),
                                         rotate(1), read(2), paint(), read(3), read(3), read(3), paint(), close())
    for name, top_down, kept, one in (("file", False, 0, False), ("file-top-down", True, 0, False),
                                      ("file-cut-short", False, 150, False), ("file-one-at-a-time", True, 200, True)):
        yield name, scenario("true", section(depth=8, width=45, height=33, rows=5, cols=20, from_file=True,
                                             top_down=top_down, kept=kept, one_at_a_time=one, ready=1),
                             open_(), paint(), read(1), paint(), read(2), render(), read(3), rotate(1), paint(),
                             read(3), read(3), render(record=1, alone=True), key("end"), paint(), close())
    yield "render", scenario("true", section(), open_(), render(), render(scale=(2, 3)), rotate(3), render(),
                             render(band=rect_near(4, 4, 36, 28)), close())
    yield "render-alone", scenario("true", section(depth=8, one_at_a_time=True, ready=1), open_(), paint(),
                                   render(record=1, alone=True), render(record=1, alone=True, scale=(2, 2)),
                                   render(record=1, alone=True, messages=1), close(1), close())
    yield "render-bare", scenario("true", section(depth=4), render(alone=True), render(no_rect=True),
                                  render(no_request=True), render(alone=True, messages=1), close())
    yield "sizes", scenario("true", section(width=300, height=200, rows=50, cols=60), open_(), paint(),
                            size_message(0xFFFF, 0xFFFF), key("end"), resize(200, 150), paint(),
                            size_message(0, 0), resize(10, 255), key("end"), paint(), close())
    yield "paint-rects", scenario("true", section(), open_(), key("down"),
                                  paintrect(rect_any(-0x7FFF0000, -0x7FFF0000, 0x7FFF0000, 0x7FFF0000)),
                                  paintrect(rect_any(0, 0x7FFFFFFF, 16, 0x7FFFFFFF)),
                                  paintrect(rect_any(-0x80000000, -0x80000000, 0x7FFFFFFF, 0x7FFFFFFF)),
                                  paintrect(rect_near(8, 8, 4, 4)), painttodc(rect_near(0, 0, 40, 30)),
                                  painttodc(rect_near(-8, -8, 16, 16), into_window=True), close())
    yield "queries", scenario("true", section(depth=1), query(0), query(1), query(2), query(0, null=True),
                              open_(), query(0), query(1, record=1), query(1, null=True), other(0), other(8),
                              other(11), iconic(1), palette(0), iconic(0), close())
    yield "long-side", scenario("true", section(width=32767, height=2, rows=1, cols=0, client=(200, 2)), open_(),
                                key("end"), paint(), rotate(1), key("end"), paint(), render(), close())
    for side in (40000, 65535):
        yield f"wide-{side}", scenario("true", section(depth=8, width=side, height=1, rows=1, cols=0, client=(200, 1)),
                                       open_(), key("end"), paint(), rotate(1), key("end"), paint(), rotate(2),
                                       key("end"), paint(), render(), close())
        yield f"tall-{side}", scenario("palette", section(width=1, height=side, rows=2048), open_(), key("end"),
                                       paint(), rotate(3), key("end"), paint(), scroll(1, 4, 0xFFFF), paint(),
                                       close())
    yield "tall-side", scenario("true", section(depth=8, width=2, height=32767, rows=4096), open_(), key("end"),
                                paint(), rotate(3), key("next"), paint(), close())
    bad_values = {
        "ready-above-count": [ready_count(0xFFFF)],
        "count-above-table": [chunk_count(200)],
        "count-below-table": [chunk_count(3)],
        "finished-early": [section_flags(1)],
        "chunk-outside": [chunk_at(2, 30, 20, 64, 64)],
        "chunk-far": [chunk_at(1, 0xFFF0, 0xFFF0, 0xFFFF, 0xFFFF)],
        "chunk-nudged": [chunk_nudged(4, 3, 0xFD, 5, 2)],
        "chunks-overlap": [chunk_copy(5, 2), chunk_copy(6, 2)],
        "short-block": [short_block(3)],
        "colours-above-table": [color_count(0xFFFF)],
        "take-fails": [take_fails()],
        "size-disagrees": [size_nudged(9, 0xF7)],
        "depth-disagrees": [bit_count(2)],
        "no-tables": [no_table(True), no_table(False)],
    }
    for name, bends in bad_values.items():
        depth = 8 if "colour" in name else 24
        yield f"host-{name}", scenario("true", section(depth=depth, colors=20 if depth == 8 else 0, bends=bends),
                                       open_(), paint(), key("end"), paint(), rotate(1), paint(), render(),
                                       render(record=1, alone=True), close())
    yield "host-changes", scenario("true", section(one_at_a_time=True, ready=3), open_(), paint(),
                                   bend(ready_count(1)), read(1), bend(chunk_count(40)), read(2), paint(),
                                   render(), bend(chunk_nudged(0, 20, 20, 0, 0)), rotate(2), paint(), close())
    for fn in FALLIBLE:
        for nth, persistent in ((1, False), (3, True)):
            yield f"fault-{fn}-{nth}", scenario("palette" if fn == "CreatePalette" else "true",
                                                section(depth=1 if fn in ("CreateBitmap", "SetDIBits") else 8),
                                                fault(fn, nth, persistent), open_(), paint(), rotate(2), paint(),
                                                render(), no_faults(), close())


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus", "engine")
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, f"{name}.bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
