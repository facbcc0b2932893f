#!/usr/bin/env bash
# The 32-bit Windows build: tessera.dll (exports DEProc) and korvalix.dll,
# cross-compiled with mingw-w64 into build-win/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" build windows
cmake -S "$top" -B "$top/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-win"
# DEProc must be exported under its plain name for the host to find it.
exports=$(i686-w64-mingw32-objdump -p "$top/build-win/tessera.dll")
grep -qw DEProc <<<"$exports" || { echo "tessera.dll does not export DEProc" >&2; exit 1; }
echo "built: build-win/tessera.dll build-win/korvalix.dll"
