#!/usr/bin/env bash
# The screenshot of docs/windows.md: the interactive winview under Wine on
# Xvfb (24 bits, no window manager), the built-in sample opened from the
# command line and turned a quarter clockwise with the key 1.
# Usage: scripts/wine-screenshot.sh [OUT.png] (default docs/images/winview-turned.png)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/docs/images/winview-turned.png}")
"$top/scripts/deps.sh" build windows wine screenshot
"$top/scripts/build-windows.sh" >/dev/null
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSERA_TESTS=OFF -DTESSERA_BENCH=OFF >/dev/null
nice cmake --build "$top/build" --target tessera-view >/dev/null

tmp=$(mktemp -d)
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$displayfd" display
export DISPLAY=":$display" WINEPREFIX="$tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Only what this script started is stopped: this prefix's wineserver and this Xvfb, by its pid.
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb"; rm -rf "$tmp"' EXIT
wineboot -i >/dev/null 2>&1
"$top/build/tools/tessera-view" --save-sample "$tmp/sample.png"
(cd "$tmp" && wine "$top/build-win/winview.exe" sample.png) &
sleep 4
xdotool mousemove 1020 760   # the pointer off the picture
# No window manager gives the window the keyboard: focus it, then the key 1
# (a quarter turn clockwise).
xdotool windowfocus "$(xdotool search --name winview | head -1)"
sleep 0.5
xdotool key 1
sleep 2
mkdir -p "$(dirname "$out")"
# The frame: the top-level window's place and size as X has them.
geometry=$(xdotool search --name winview getwindowgeometry --shell | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | head -4 | tr '\n' ' ')
read -r x y w h <<<"$geometry"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "wrote $out"
