#!/usr/bin/env bash
# The 32-bit Windows build, cross-compiled with mingw-w64 into build-win/:
# tessera.dll (exports DEProc), korvalix.dll, winview.exe, the Windows test
# programs and the zip of the install layout, with zlib, libpng and
# libjpeg-turbo built first from Debian's sources
# (scripts/build-windows-libs.sh, cached).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" build windows
libs=$("$top/scripts/build-windows-libs.sh")
cmake -S "$top" -B "$top/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTESSERA_MINGW_LIBS="$libs" >/dev/null
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
nice cmake --build "$top/build-win" -j "$jobs"
# DEProc must be exported under its plain name for the host to find it.
exports=$(i686-w64-mingw32-objdump -p "$top/build-win/tessera.dll")
grep -qw DEProc <<<"$exports" || { echo "tessera.dll does not export DEProc" >&2; exit 1; }
# What a host writer downloads: the install layout, zipped by CPack.
cmake --build "$top/build-win" --target package >/dev/null
# Every link of the zip's documents leads to a file in the zip.
unpacked=$(mktemp -d)
(cd "$unpacked" && cmake -E tar xf "$top/build-win/tessera-1.0.0-win32.zip")
status=0
"$top/scripts/check-doc-links.sh" "$unpacked" || status=$?
rm -rf "$unpacked"
[[ $status -eq 0 ]] || { echo "build-windows.sh: the zip's documents link to files it does not hold" >&2; exit 1; }
echo "built: build-win/tessera.dll build-win/korvalix.dll build-win/winview.exe build-win/tessera-1.0.0-win32.zip"
