#!/usr/bin/env bash
# Installs the Debian packages that the build needs, those named on the
# command line being the groups wanted: "build" (compiler, CMake, libraries
# of the tools and tests), "windows" (the i686 mingw-w64 cross compiler),
# "windows-libs" (what building the Windows libraries from Debian's sources
# needs), "wine" (Wine with its 32-bit part, Xvfb, Pillow, and clang, lld
# and llvm for a host linked the Microsoft way; adds the i386 architecture),
# "screenshot" (what scripts/wine-screenshot.sh drives the window with),
# "fuzz" (clang with libFuzzer and the sanitizers' runtime, and the symbolizer),
# "files" (Pillow and ImageMagick, which make and check real files).
# Installs only what is missing; needs root (or sudo) when anything is.
set -euo pipefail

declare -A PACKAGE_GROUPS=(
  [build]="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libjpeg62-turbo-dev libcli11-dev libsdl2-dev python3"
  [windows]="g++-mingw-w64-i686 mingw-w64-i686-dev"
  [windows-libs]="dpkg-dev make cmake ninja-build"
  [wine]="wine wine32:i386 xvfb xauth imagemagick python3 python3-pil clang lld llvm"
  [screenshot]="xdotool imagemagick"
  [fuzz]="clang-14 libclang-rt-14-dev llvm-14"
  [files]="python3-pil imagemagick"
)

wanted=()
for group in "$@"; do
  [[ -n "${PACKAGE_GROUPS[$group]:-}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
  for pkg in ${PACKAGE_GROUPS[$group]}; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || wanted+=("$pkg")
  done
done
[[ ${#wanted[@]} -eq 0 ]] && exit 0

echo "Installing: ${wanted[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "deps.sh: need root to install ${wanted[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [[ " ${wanted[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${wanted[@]}"
