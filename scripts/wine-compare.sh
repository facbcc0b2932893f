#!/usr/bin/env bash
# winview under Wine against tessera-view, on a 24-bit and an 8-bit Xvfb
# screen, over the scenario table of scripts/wine-compare.py. Passes when
# every picture agrees or its difference is listed in
# docs/platform-differences.md. Arguments go to the comparison
# (--screens 24, --only REGEX, --keep DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" build windows wine
"$top/scripts/build-windows.sh" >/dev/null
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
nice cmake --build "$top/build" --target tessera-view >/dev/null
# Debian's Python, which has Pillow (python3-pil).
exec /usr/bin/python3 "$top/scripts/wine-compare.py" --tessera-view "$top/build/tools/tessera-view" \
  --winview "$top/build-win/winview.exe" "$@"
