#!/usr/bin/env python3
"""Runs the kernel benchmarks and prints each kernel's time as a multiple of
memcpy's time for the same bytes, measured in the same run, with the caches
pushed out before every timed run (bench/cold.h).

    bench/ratios.py [path/to/tessera_bench] [extra benchmark options...]
    bench/ratios.py --json REPORT.json     (a report written earlier, e.g. under Wine)

The benchmark binary defaults to build-release/bench/tessera_bench; build it
with -DCMAKE_BUILD_TYPE=Release and no sanitizers. One thread; each case is
repeated and the fastest repetition of each side is kept, which is the
least disturbed by other work on the machine. The machine's caches, as the
benchmark library reports them, head the table.
"""

import json
import subprocess
import sys
from pathlib import Path


def run(argv):
    default = Path(__file__).resolve().parent.parent / "build-release" / "bench" / "tessera_bench"
    binary = argv[1] if len(argv) > 1 else str(default)
    command = [
        binary,
        "--benchmark_filter=^(memcpy|turn|plain|reduce)/(rotate|cube)",
        "--benchmark_format=json",
        "--benchmark_repetitions=3",
    ] + argv[2:]
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def base_name(run_name):
    # "turn/rotate8 4096x64/iterations:60/manual_time" -> "turn/rotate8 4096x64"
    return "/".join(part for part in run_name.split("/") if not part.startswith(("iterations:", "manual_time", "real_time")))


def main(argv):
    report = json.loads(Path(argv[2]).read_text()) if len(argv) > 2 and argv[1] == "--json" else run(argv)
    context = report.get("context", {})
    if "tessera_path" in context:
        print("kernel path taken: " + context["tessera_path"])
    caches = context.get("caches", [])
    print("caches: " + ", ".join(f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB"
                                 + (f" x{c['num_sharing']}" if c.get("num_sharing", 0) > 1 else "")
                                 for c in caches))
    fastest = {}
    units = {}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = base_name(entry["run_name"])
        fastest[name] = min(fastest.get(name, float("inf")), entry["real_time"])
        units[name] = entry.get("time_unit", "ns")

    for name, time in fastest.items():
        kind, case = name.split("/", 1)
        if kind == "memcpy":
            continue
        reference = fastest.get("memcpy/" + case)
        if reference:
            unit = units[name]
            print(f"{kind:16} {case:22} {time / reference:6.2f} x memcpy   "
                  f"({time:9.1f} {unit}, memcpy {reference:9.1f} {unit})")


if __name__ == "__main__":
    main(sys.argv)
