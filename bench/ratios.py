#!/usr/bin/env python3
"""Prints each kernel's time as a multiple of memcpy's time for the same
bytes, measured in the same run, with the caches pushed out before every
timed run (bench/cold.h).

    bench/ratios.py [--save REPORT.json] [path/to/tessera_bench] [benchmark options...]
    bench/ratios.py --json REPORT.json          (a report written earlier, e.g. under Wine)
    bench/ratios.py --table NAME=REPORT.json... (a Markdown table of several reports)

The benchmark binary defaults to build-release/bench/tessera_bench; build it
with -DCMAKE_BUILD_TYPE=Release and no sanitizers. One thread; each case is
repeated, the repetitions of every case and of its memcpy interleaved in
random order (so that a quiet or a busy minute falls on both sides alike),
and the fastest repetition of each side is kept, which is the least
disturbed by other work on the machine. The machine's caches, as the
benchmark library reports them, and the path the engine takes head the
lines.
"""

import json
import subprocess
import sys
from pathlib import Path

FILTER = "^(memcpy|turn|plain|reduce)(-[a-z0-9]+)?/(rotate|cube)"


def run(argv):
    save = None
    if len(argv) > 1 and argv[0] == "--save":
        save, argv = argv[1], argv[2:]
    default = Path(__file__).resolve().parent.parent / "build-release" / "bench" / "tessera_bench"
    binary = argv[0] if argv and not argv[0].startswith("-") else str(default)
    extra = argv[1:] if argv and not argv[0].startswith("-") else argv
    command = [binary, "--benchmark_filter=" + FILTER, "--benchmark_format=json",
               "--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"] + extra
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    if save:
        Path(save).write_text(output)
    return json.loads(output)


def base_name(run_name):
    # "turn/rotate8 4096x64/iterations:60/manual_time" -> "turn/rotate8 4096x64"
    return "/".join(part for part in run_name.split("/")
                    if not part.startswith(("iterations:", "manual_time", "real_time")))


def fastest_runs(report):
    """{name: (fastest time, unit)} over the repetitions of each case."""
    fastest = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = base_name(entry["run_name"])
        time = min(fastest.get(name, (float("inf"), ""))[0], entry["real_time"])
        fastest[name] = (time, entry.get("time_unit", "ns"))
    return fastest


# The order the lines are printed in, whatever order the interleaved runs
# came in: by shape, then kernel, then path; anything else after, as found.
SHAPES = ["4096x4096", "8192x8192", "4001x3999", "4096x64"]
KERNELS = ["cube", "rotate8", "rotate24", "rotate4", "rotate1"]
FAMILIES = ["reduce", "turn", "warm", "plain"]
PATHS = ["", "portable", "sse2", "avx2", "avx512", "avx512vbmi"]


def place(kind, case):
    def index(items, item):
        return items.index(item) if item in items else len(items)
    kernel, _, shape = case.partition(" ")
    family, _, path = kind.partition("-")
    return (index(SHAPES, shape) if kernel != "cube" else -1, index(KERNELS, kernel),
            index(FAMILIES, family), index(PATHS, path))


def ratios(report):
    """[(kind, case, ratio, time, memcpy time, unit)] in a fixed order (place)."""
    fastest = fastest_runs(report)
    rows = []
    for name, (time, unit) in fastest.items():
        kind, case = name.split("/", 1)
        reference = fastest.get("memcpy/" + case)
        if kind != "memcpy" and reference:
            rows.append((kind, case, time / reference[0], time, reference[0], unit))
    return sorted(rows, key=lambda row: place(row[0], row[1]))


def header(report):
    context = report.get("context", {})
    lines = []
    if "tessera_path" in context:
        lines.append("kernel path taken: " + context["tessera_path"])
    caches = context.get("caches", [])
    lines.append("caches: " + ", ".join(
        f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB"
        + (f" x{c['num_sharing']}" if c.get("num_sharing", 0) > 1 else "") for c in caches))
    return lines


def table(named_reports):
    """Rows: cases; columns: each report's engine path, then its other paths."""
    rank = {"": 0, "portable": 2}  # the engine's path first, the portable one last
    columns, cells, cases = {}, {}, []
    for number, (name, report) in enumerate(named_reports):
        path = report.get("context", {}).get("tessera_path", "engine")
        for kind, case, ratio, *_ in ratios(report):
            family, _, variant = kind.partition("-")
            if family not in ("turn", "reduce") or variant == path:
                continue  # the plain walks; the engine's own path has its column already
            label = f"{name}: {variant}" if variant else f"{name}: engine ({path})"
            columns[label] = (number, rank.get(variant, 1))
            if case not in cases:
                cases.append(case)
            cells[(case, label)] = f"{ratio:.2f}"
    order = sorted(columns, key=lambda label: columns[label])
    print("| case | " + " | ".join(order) + " |")
    print("|---|" + "---|" * len(order))
    for case in cases:
        print(f"| {case} | " + " | ".join(cells.get((case, c), "") for c in order) + " |")


def main(argv):
    if argv[1:2] == ["--table"]:
        named = []
        for arg in argv[2:]:
            name, _, path = arg.partition("=")
            named.append((name, json.loads(Path(path).read_text())))
        table(named)
        return
    report = json.loads(Path(argv[2]).read_text()) if argv[1:2] == ["--json"] else run(argv[1:])
    for line in header(report):
        print(line)
    for kind, case, ratio, time, reference, unit in ratios(report):
        print(f"{kind:16} {case:22} {ratio:6.2f} x memcpy   ({time:9.1f} {unit}, memcpy {reference:9.1f} {unit})")


if __name__ == "__main__":
    main(sys.argv)
