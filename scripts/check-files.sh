#!/usr/bin/env bash
# What tessera-view shows of BMP, PNG and JPEG files written by ImageMagick
# and Pillow, against Pillow's and ImageMagick's decoding of the same files
# (scripts/check/files.py says which must be equal and why some may differ).
#   scripts/check-files.sh [WORKDIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
build="$top/build-release"
"$top/scripts/deps.sh" build files
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
cmake --build "$build" --target tessera-view
# Pillow of the system's Python, beside ImageMagick's convert.
/usr/bin/python3 "$top/scripts/check/files.py" "$build/tools/tessera-view" "$work"
