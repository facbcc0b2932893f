#!/usr/bin/env bash
# The viewer's time and memory on 12000 x 9000 files, beside a plain decode
# of the same files in the same run (docs/host.md gives the figures). Builds
# the release viewer and the plain decoder, makes the files in WORKDIR
# (default /tmp/tessera-measure; about 450 MB, not kept in the repository).
#   scripts/measure-files.sh [WORKDIR] [--runs N] [--size WxH]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/tessera-measure}
shift $(( $# > 0 ? 1 : 0 ))
build="$top/build-release"
"$top/scripts/deps.sh" build files
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
cmake --build "$build" --target tessera-view
mkdir -p "$work"
g++ -O2 -std=c++20 "$top/scripts/measure/plain_decode.cpp" -o "$work/plain_decode" -ljpeg -lpng
# Pillow of the system's Python makes the files.
/usr/bin/python3 "$top/scripts/measure/files.py" "$build/tools/tessera-view" "$work/plain_decode" "$work" "$@"
