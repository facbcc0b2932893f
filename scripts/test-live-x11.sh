#!/usr/bin/env bash
# The live window's tests once more on a real X server: Xvfb, with SDL's X11
# driver, so that what the window shows is read back from the server itself.
# Uses the build of scripts/test.sh (run that first). Without Xvfb and xauth
# it says so and passes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
for tool in Xvfb xauth mcookie; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-live-x11.sh: $tool is not installed: the live window's run on X11 is skipped"
    exit 0
  fi
done
[[ -x "$build/tests/viewer_tests" ]] || { echo "test-live-x11.sh: no $build/tests/viewer_tests: run scripts/test.sh first" >&2; exit 1; }

work=$(mktemp -d)
xvfb=
cleanup() {
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Our own server on a free display number, with its own cookie; a number
# that another server takes meanwhile makes ours stop, and the next is tried.
auth="$work/Xauthority"
touch "$auth"
display=
for n in $(seq 91 191); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  xauth -q -f "$auth" add ":$n" . "$(mcookie)"
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -auth "$auth" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [[ -S /tmp/.X11-unix/X$n ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -S /tmp/.X11-unix/X$n ]] && kill -0 "$xvfb" 2>/dev/null; then display=$n; break; fi
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
[[ -n $display ]] || { echo "test-live-x11.sh: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

echo "test-live-x11.sh: the live window's tests on Xvfb :$display (SDL's X11 driver)"
DISPLAY=":$display" XAUTHORITY="$auth" SDL_VIDEODRIVER=x11 TESSERA_VIEW="$build/tools/tessera-view" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$top/tests/viewer/lsan-x11.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/viewer_tests" --gtest_filter='LiveTest.*' --gtest_brief=1
