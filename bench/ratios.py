#!/usr/bin/env python3
"""Runs the quarter-turn benchmarks and prints each turn's time as a multiple
of memcpy's time for the same bytes, measured in the same run.

    bench/ratios.py [path/to/tessera_bench] [extra benchmark options...]

The benchmark binary defaults to build-release/bench/tessera_bench; build it
with -DCMAKE_BUILD_TYPE=Release and no sanitizers. One thread; each case is
repeated and the fastest repetition of each side is kept, which is the
least disturbed by other work on the machine.
"""

import json
import subprocess
import sys
from pathlib import Path


def main(argv):
    default = Path(__file__).resolve().parent.parent / "build-release" / "bench" / "tessera_bench"
    binary = argv[1] if len(argv) > 1 else str(default)
    command = [
        binary,
        "--benchmark_filter=^(memcpy|turn|plain)/rotate",
        "--benchmark_format=json",
        "--benchmark_repetitions=5",
        "--benchmark_min_time=0.2",
    ] + argv[2:]
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)

    fastest = {}
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        name = run["run_name"].removesuffix("/real_time")
        fastest[name] = min(fastest.get(name, float("inf")), run["real_time"])

    lines = []
    for name, time in fastest.items():
        kind, case = name.split("/", 1)
        if kind == "memcpy":
            continue
        reference = fastest.get("memcpy/" + case)
        if reference:
            label = case if kind == "turn" else case + " (plain walk)"
            lines.append((kind != "turn", f"{label}: {time / reference:.1f} x memcpy"))
    # The plain walks first, for scale; the kernels' own lines last.
    for _, line in sorted(lines, key=lambda item: not item[0]):
        print(line)


if __name__ == "__main__":
    main(sys.argv)
