# Sourced by ./play and ./test: installs the Debian packages that are missing.
# Usage: kelmo_setup PACKAGE...
kelmo_setup() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Please install these packages: ${missing[*]}" >&2
    exit 1
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Please install these packages as root: ${missing[*]}" >&2
      exit 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || exit 1
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || exit 1
}

KELMO_BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpng-dev console-data gzip)
KELMO_TEST_PACKAGES=(libgtest-dev libx11-dev libxdamage-dev xvfb xdotool x11-apps x11-utils xfonts-base
                     desktop-file-utils appstream man-db groff-base lintian dpkg-dev binutils)
# The browser build (./web): emscripten as Debian has it; python3 serves the page.
KELMO_WEB_PACKAGES=(emscripten cmake make console-data gzip python3)
# The Windows build (./windows) and its tests under Wine: MinGW's POSIX threads variant (it has
# std::thread), dpkg-dev for apt-get source, groff for the manual as text.
KELMO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix cmake make dpkg-dev
                        groff-base console-data gzip)
KELMO_WINDOWS_TEST_PACKAGES=(wine wine64 xvfb unzip)
KELMO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Only to remake the README's pictures (scripts/screenshots.sh).
KELMO_PICTURE_PACKAGES=(imagemagick fonts-dejavu-core python3)
# Only for the browser tests (scripts/web_test_setup.sh): Debian's chromium, driven from Node.
KELMO_WEB_TEST_PACKAGES=(chromium nodejs)
