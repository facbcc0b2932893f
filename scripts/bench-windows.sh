#!/usr/bin/env bash
# The 32-bit DLL's speed under Wine. First the engine's kernels, compiled as
# the DLL compiles them, beside memcpy in the same process (Google Benchmark
# built for mingw-w64 from Debian's source package); then tessera.dll end to
# end in a window on a virtual X display. Prints each as a multiple of memcpy,
# with the machine's caches.
#
#   scripts/bench-windows.sh [--kernels] [--smoke] [benchmark options...]
#     --kernels  the kernels only (no display needed)
#     --smoke    one short repetition of each, to check that it all runs
#
# Everything is built in build-win-bench/; the JSON report of the kernels is
# left there (kernels.json).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-win-bench"
kernels_only=0
smoke=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --kernels) kernels_only=1; shift ;;
    --smoke) smoke=1; shift ;;
    *) break ;;
  esac
done

as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

"$top/scripts/deps.sh" build windows wine

# ---- Google Benchmark for mingw-w64, from Debian's source package ------------
toolchain="$top/cmake/toolchain-i686-mingw.cmake"
gbench="$build/benchmark"
if [[ ! -f "$gbench/lib/cmake/benchmark/benchmarkConfig.cmake" ]]; then
  fetch="$build/benchmark-fetch"
  rm -rf "$fetch" && mkdir -p "$fetch"
  # deb-src for bookworm, once per machine (as scripts/build-windows-libs.sh adds it).
  if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    as_root tee /etc/apt/sources.list.d/tessera-debian-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    as_root apt-get update -qq
  fi
  (cd "$fetch" && apt-get source --download-only -qq benchmark/bookworm)
  tar -xzf "$fetch"/benchmark_*.orig.tar.gz -C "$fetch"
  source_dir=$(find "$fetch" -mindepth 1 -maxdepth 1 -type d -name 'benchmark-[0-9]*' | head -n 1)
  cmake -S "$source_dir" -B "$fetch/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DCMAKE_INSTALL_PREFIX="$gbench" >/dev/null
  nice cmake --build "$fetch/build" -j 6 >/dev/null
  cmake --install "$fetch/build" >/dev/null
fi

# ---- the benchmark programs beside the DLLs ------------------------------------
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DTESSERA_WINDOWS_BENCH=ON -Dbenchmark_DIR="$gbench/lib/cmake/benchmark" >/dev/null
nice cmake --build "$build" -j 6 --target tessera_kernels_bench tessera_show_bench >/dev/null

prefix_dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$prefix_dir"
}
trap cleanup EXIT
export WINEPREFIX="$prefix_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1

echo "== kernels under Wine (cold caches; memcpy in the same process)"
# The repetitions of every case and of its memcpy interleaved, as bench/ratios.py runs them.
repetitions=(--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true)
[[ $smoke -eq 1 ]] && repetitions=(--benchmark_repetitions=1 --benchmark_filter='^(memcpy|turn|reduce)/(rotate8 4096x64|cube)')
(cd "$build" && wine tessera_kernels_bench.exe --benchmark_format=json "${repetitions[@]}" "$@" >kernels.json)
python3 "$top/bench/ratios.py" --json "$build/kernels.json"

[[ $kernels_only -eq 1 ]] && exit 0

echo "== tessera.dll end to end in a 640 x 480 window (Wine on Xvfb)"
display=99
while [[ -e /tmp/.X$display-lock || -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
# Without a display Wine still runs the program, on its null driver: the
# window never gets its size and every step times nothing. So wait for the
# server's socket, and for the Wine session that the set-up and the kernels
# started without one to end, so that the window's session has the display.
for _ in $(seq 100); do
  [[ -S /tmp/.X11-unix/X$display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S /tmp/.X11-unix/X$display ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
  echo "bench-windows.sh: Xvfb did not start on :$display" >&2
  exit 1
fi
wineserver -w
runs=5
[[ $smoke -eq 1 ]] && runs=1
(cd "$build" && DISPLAY=":$display" wine tessera_show_bench.exe "$runs")
wineserver -w
