#!/usr/bin/env bash
# zlib, libpng and libjpeg-turbo for the 32-bit Windows build (static,
# i686 mingw-w64), built from Debian bookworm's source packages with their
# patches. Prints the prefix they are installed in.
#
# The build is cached by package version in $TESSERA_MINGW_CACHE (default
# ~/.cache/tessera/mingw-i686-libs): a second run with the same versions only
# prints the prefix. On a machine without deb-src entries it adds bookworm's
# source lists to apt first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" windows windows-libs >&2

cache=${TESSERA_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessera/mingw-i686-libs}
packages=(zlib libpng1.6 libjpeg-turbo)
# The stamp names what the prefix was built from (bump the last word when
# the build itself changes).
stamp="zlib/bookworm libpng1.6/bookworm libjpeg-turbo/bookworm build-2"
if [[ -f "$cache/stamp" && $(cat "$cache/stamp") == "$stamp" ]]; then
  echo "$cache/prefix"
  exit 0
fi

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)

# deb-src for bookworm, once per machine.
if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding Debian bookworm source lists for apt-get source" >&2
  "${as_root[@]}" tee /etc/apt/sources.list.d/tessera-debian-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${as_root[@]}" apt-get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$cache/prefix.new"
rm -rf "$prefix" && mkdir -p "$prefix"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
host=i686-w64-mingw32

(
  cd "$work"
  apt-get source --download-only "${packages[@]/%//bookworm}" >/dev/null 2>&1 ||
    apt-get source --download-only "${packages[@]/%//bookworm}"
  for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
) >&2

build() { nice cmake --build "$1" -j "$jobs" >/dev/null && cmake --install "$1" >/dev/null; }
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-i686-mingw.cmake" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$host")

{
  echo "Building zlib, libpng and libjpeg-turbo for $host in $cache" >&2
  # zlib: Debian's source leaves out the Windows makefiles, and its CMake
  # names the static library its own way; the library is these files.
  src=$(echo "$work"/zlib-*/)
  mkdir -p "$work/z-build" "$prefix/lib"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    echo "$c"
  done | nice xargs -P "$jobs" -I{} "$host-gcc" -O2 -c "$src/{}.c" -o "$work/z-build/{}.o"
  "$host-ar" rcs "$prefix/lib/libz.a" "$work"/z-build/*.o
  install -D -m644 -t "$prefix/include" "$src/zlib.h" "$src/zconf.h"

  src=$(echo "$work"/libpng1.6-*/)
  cmake -S "$src" -B "$work/png-build" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
  build "$work/png-build"

  # No SIMD: it needs nasm, and the readers' speed is not what this build is for.
  src=$(echo "$work"/libjpeg-turbo-*/)
  cmake -S "$src" -B "$work/jpeg-build" "${cross[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -Wno-dev >/dev/null
  build "$work/jpeg-build"
} >&2

rm -rf "$cache/prefix"
mv "$prefix" "$cache/prefix"
echo "$stamp" >"$cache/stamp"
echo "$cache/prefix"
