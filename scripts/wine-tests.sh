#!/usr/bin/env bash
# The Windows test programs (build-win/win_*_tests.exe: kernels, cube,
# record layout and public header, readers, section store and the DLLs'
# exports) under Wine, in a fresh WINEPREFIX of a temporary folder. They
# draw into no window, so no X server is needed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" wine
"$top/scripts/build-windows.sh" >/dev/null

tmp=$(mktemp -d)
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# Only this prefix's wineserver is stopped.
trap 'wineserver -k 2>/dev/null || true; rm -rf "$tmp"' EXIT
wineboot -i >/dev/null 2>&1

passed=0 failed=0
for program in "$top"/build-win/win_*_tests.exe; do
  log="$tmp/$(basename "$program").log"
  status=0
  # Windows line ends, dropped for the counts.
  wine "$program" --gtest_brief=1 2>&1 | tr -d '\r' >"$log" || status=$?
  n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\./\1/p' "$log")
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:/\1/p' "$log")
  n=${n:-0} f=${f:-0}
  if [[ $status -ne 0 ]]; then cat "$log"; [[ $f -gt 0 ]] || f=1; fi
  echo "$(basename "$program"): $n passed, $f failed"
  passed=$((passed + n)) failed=$((failed + f))
done
# tessera.lib through a linker of the Microsoft kind: the host's exit code
# is the record size, 664, which a Wine exit status shows modulo 256.
msvc="$tmp/msvc"
mkdir -p "$msvc"
printf 'LIBRARY kernel32.dll\nEXPORTS\n    ExitProcess@4\n' >"$msvc/kernel32.def"
llvm-dlltool -m i386 -k -d "$msvc/kernel32.def" -l "$msvc/kernel32.lib"
clang --target=i686-pc-windows-msvc -c "$top/tests/wine/msvc_host.c" -o "$msvc/host.obj"
lld-link /nologo /entry:start@0 /subsystem:console /nodefaultlib "$msvc/host.obj" "$top/build-win/sdk/tessera.lib" \
  "$msvc/kernel32.lib" /out:"$msvc/host.exe"
cp "$top/build-win/tessera.dll" "$top/build-win/korvalix.dll" "$msvc/"
code=0
wine "$msvc/host.exe" || code=$?
if [[ $code -eq $((664 % 256)) ]]; then
  echo "tessera.lib: a host linked with lld-link gets 664 from DEProc: 1 passed, 0 failed"
  passed=$((passed + 1))
else
  echo "tessera.lib: a host linked with lld-link exited with $code, not $((664 % 256)): 0 passed, 1 failed"
  failed=$((failed + 1))
fi

echo "wine: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
