#!/usr/bin/env bash
# Installs the Debian packages that the build needs, those named on the
# command line being the groups wanted: "build" (compiler, CMake, libraries
# of the tools and tests), "windows" (the i686 mingw-w64 cross compiler),
# "files" (Pillow and ImageMagick, which make and check real files).
# Installs only what is missing; needs root (or sudo) when anything is.
set -euo pipefail

declare -A PACKAGE_GROUPS=(
  [build]="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libjpeg62-turbo-dev libcli11-dev python3"
  [windows]="g++-mingw-w64-i686 mingw-w64-i686-dev"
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
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${wanted[@]}"
