#!/usr/bin/env bash
# The screenshots of docs/windows.md: the interactive winview under Wine on
# Xvfb (24 bits, no window manager), (1) the built-in sample opened from the
# command line and turned a quarter clockwise with the key 1, and (2) a JPEG
# cut short, as far as it arrived (scrolled to the end with the key End), the
# status line saying why it stopped.
# Usage: scripts/wine-screenshot.sh [DIR] (default docs/images)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$top/docs/images}")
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
# The sample at three times its size as a JPEG, of which the first 60 % of the bytes.
/usr/bin/python3 - "$tmp" <<'PY'
import sys
from PIL import Image
folder = sys.argv[1]
Image.open(folder + "/sample.png").convert("RGB").resize((1200, 900), Image.BICUBIC).save(folder + "/whole.jpg", quality=90)
data = open(folder + "/whole.jpg", "rb").read()
open(folder + "/cut-short.jpg", "wb").write(data[:len(data) * 6 // 10])
PY
mkdir -p "$dir"

# Shows IMAGE interactively, presses KEYS (if any), writes the frame as OUT,
# and closes the viewer.
shot() {
  local image=$1 keys=$2 out=$3
  (cd "$tmp" && wine "$top/build-win/winview.exe" "$image" 2>/dev/null) &
  local viewer=$!
  sleep 4
  xdotool mousemove 1020 760   # the pointer off the picture
  # No window manager gives the window the keyboard: focus it first.
  local window
  window=$(xdotool search --name winview | head -1)
  xdotool windowfocus "$window"
  sleep 0.5
  [[ -z $keys ]] || xdotool key $keys
  sleep 2
  # The frame: the top-level window's place and size as X has them.
  local x y w h
  read -r x y w h <<<"$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | head -4 | tr '\n' ' ')"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
  xdotool key alt+F4
  wait "$viewer" || true
  echo "wrote $out"
}
shot sample.png 1 "$dir/winview-turned.png"
shot cut-short.jpg End "$dir/winview-cut-short.png"
