#!/usr/bin/env bash
# The main job on a fresh machine: installs what is missing, builds the
# viewer and shows the built-in sample image; the window's picture is left in
# tessera-view.png. Arguments are passed to the viewer (an image file, options;
# --show for a live window on the desktop).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" build
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
cmake --build "$top/build" --target tessera-view
if [[ $# -eq 0 ]]; then set -- -o tessera-view.png --info; fi
"$top/build/tools/tessera-view" "$@"
