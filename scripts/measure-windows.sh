#!/usr/bin/env bash
# winview's time and peak memory under Wine on a 12000 x 9000 JPEG, beside
# a plain decode of the same file by the same libjpeg-turbo built for
# Windows (docs/windows.md gives the figures). Builds the Windows programs,
# makes the file in WORKDIR (default /tmp/tessera-measure, shared with
# scripts/measure-files.sh; not kept in the repository).
#   scripts/measure-windows.sh [WORKDIR] [--runs N] [--size WxH]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/tessera-measure}
shift $(( $# > 0 ? 1 : 0 ))
"$top/scripts/deps.sh" build windows wine files
"$top/scripts/build-windows.sh" >/dev/null
libs=$("$top/scripts/build-windows-libs.sh")
mkdir -p "$work"
i686-w64-mingw32-g++ -O2 -std=c++20 "$top/scripts/measure/plain_decode.cpp" -I"$libs/include" \
  "$libs/lib/libpng16.a" "$libs/lib/libjpeg.a" "$libs/lib/libz.a" -lpsapi -static -o "$work/plain_decode.exe"
# Pillow of the system's Python makes the file.
/usr/bin/python3 "$top/scripts/measure/windows.py" "$top/build-win/winview.exe" "$work/plain_decode.exe" "$work" "$@"
