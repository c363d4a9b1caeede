#!/usr/bin/env bash
# Builds SDL2, libpng and zlib for 64-bit Windows from Debian's own source packages, once for
# each source version, and prints where they are installed (a CMake list):
#   scripts/windows_deps.sh [JOBS]
# The cache lives outside the clone, in ${XDG_CACHE_HOME:-~/.cache}/kelmo/windows: a private apt
# configuration (the system's own sources as deb-src, with its own package lists), and one
# directory a package, <package>-<version>/, holding its source, build and installed files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-4}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kelmo/windows
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"

# The system's sources, their type changed to deb-src; the system's apt configuration itself
# is left alone.
: >"$apt_dir/sources.list"
rm -f "$apt_dir"/sources.list.d/*
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  case $f in
    *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")" ;;
    *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")" ;;
  esac
done
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")

# The lists are fetched again after a day, so that a new source version is seen.
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime -1 -print -quit)" ]; then
  echo "windows deps: apt-get update (source lists)" >&2
  apt-get "${apt_opts[@]}" update -qq >&2
fi

toolchain=$here/cmake/mingw-w64-x86_64.cmake
prefixes=()

# The version apt-get source would fetch: from the name of its .dsc.
source_version() {
  apt-get "${apt_opts[@]}" source --print-uris -qq "$1" 2>/dev/null |
    sed -n "s/.* [^ ]*_\([^ _]*\)\.dsc [0-9].*/\1/p" | head -n 1
}

# Fetches and unpacks a source package into $dir/src (no root needed).
fetch() {
  local pkg=$1 dir=$2
  rm -rf "$dir/src" "$dir/get"
  mkdir -p "$dir/get"
  (cd "$dir/get" && apt-get "${apt_opts[@]}" source -qq "$pkg" >"$dir/fetch.log" 2>&1) || {
    cat "$dir/fetch.log" >&2
    exit 1
  }
  local unpacked
  unpacked=$(find "$dir/get" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$unpacked" "$dir/src"
  rm -rf "$dir/get"
}

# Configures, builds and installs $dir/src into $dir/prefix; with ZLIB_ONLY=1 only zlib's static
# library, copied in by hand (Debian's zlib source leaves out the resource file of its DLL).
cmake_build() {
  local dir=$1
  shift
  rm -rf "$dir/build" "$dir/prefix"
  {
    cmake -S "$dir/src" -B "$dir/build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dir/prefix" "$@" >"$dir/build.log" 2>&1 &&
      if [ "${ZLIB_ONLY:-}" = 1 ]; then
        cmake --build "$dir/build" -j"$jobs" --target zlibstatic >>"$dir/build.log" 2>&1 &&
          mkdir -p "$dir/prefix/include" "$dir/prefix/lib" &&
          cp "$dir/src/zlib.h" "$dir/build/zconf.h" "$dir/prefix/include/" &&
          cp "$dir/build/libzlibstatic.a" "$dir/prefix/lib/libz.a"
      else
        cmake --build "$dir/build" -j"$jobs" >>"$dir/build.log" 2>&1 &&
          cmake --install "$dir/build" >>"$dir/build.log" 2>&1
      fi
  } || {
      tail -n 40 "$dir/build.log" >&2
      echo "windows deps: the build in $dir failed (all of it in $dir/build.log)" >&2
      exit 1
    }
}

# One package: its directory for this version, built unless it is already.
package() {
  local pkg=$1
  shift
  local version
  version=$(source_version "$pkg")
  [ -n "$version" ] || { echo "windows deps: no source package $pkg found" >&2; exit 1; }
  local dir=$cache/$pkg-$version
  if [ ! -f "$dir/done" ]; then
    echo "windows deps: building $pkg $version" >&2
    mkdir -p "$dir"
    fetch "$pkg" "$dir"
    cmake_build "$dir" "$@"
    # The game links all three in statically, so that the zip holds one program and no DLLs:
    # shared copies are taken away so that nothing finds them.
    rm -f "$dir"/prefix/bin/*.dll "$dir"/prefix/lib/*.dll.a
    rm -rf "$dir/build"
    touch "$dir/done"
  fi
  prefixes+=("$dir/prefix")
  built=$dir/prefix
}

ZLIB_ONLY=1 package zlib
zlib=$built
package libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$zlib" -DZLIB_LIBRARY="$zlib/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib/include"
package libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF

(IFS=';'; echo "${prefixes[*]}")
