#!/usr/bin/env bash
# `cpack -G DEB` in a release build of its own: the package holds the expected files, its
# program is stripped and hardened, its Depends covers every library the program loads,
# Built-Using names the font's package, and lintian finds nothing at any level (the local
# build's maintainer address aside). A second build in another directory, under another
# umask, time zone and locale, gives the same bytes; a third package of it, outside git and
# with a maintainer given, takes its time stamps from the changelog and its maintainer from
# KELMO_MAINTAINER.
# usage: deb_test.sh SOURCE_DIR BUILD_DIR CXX_COMPILER FONT_FILE
set -u
source_dir=$1 build=$2 cxx=$3 font=$4
again=$build-again
for tool in dpkg-deb dpkg-shlibdeps dpkg-query lintian readelf cpack ar; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
cpack --help | grep -qE '^ +DEB +=' || { echo "skipped: cpack has no DEB generator"; exit 77; }
status=0
fail() { echo "FAIL: $*"; status=1; }
arch=$(dpkg --print-architecture)
local_maintainer='KELMO local build <kelmo@localhost>'

# Only the program and what is installed beside it are built; a rebuild is quick. The
# settings that would change the package come from here, not from whoever runs the test.
configure() { # DIR [MAINTAINER]
  local given=()
  [ $# -lt 2 ] || given=("KELMO_MAINTAINER=$2")
  env -u KELMO_MAINTAINER -u DEB_BUILD_MAINT_OPTIONS "${given[@]}" \
    cmake -S "$source_dir" -B "$1" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" \
    -DKELMO_FONT_FILE="$font" -DKELMO_TESTS=OFF -DKELMO_MAINTAINER= &&
    cmake --build "$1" -j4 --target kelmo kelmo_install_files
}
# cpack writes the ar members with the modes of the umask: packaged under the umask 022 that
# dpkg-buildpackage sets, unless told otherwise.
package() { # DIR [UMASK]: makes DIR/kelmo_VERSION_ARCH.deb
  rm -f "$1"/kelmo_*.deb
  (umask "${2:-022}" && cd "$1" && env -u SOURCE_DATE_EPOCH cpack -G DEB)
}
run() { # DIR COMMAND...: the output in DIR.log, shown when the command fails
  local log=$1.log
  shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log"; return 1; }
}

run "$build" configure "$build" || { echo "FAIL: the release build"; exit 1; }
run "$build" package "$build" || { echo "FAIL: cpack -G DEB"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/kelmo_${version}_$arch.deb
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb:"; ls "$build"; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

# The files, their owners and modes, and the time stamps of the files and of the archives
# around them.
check_contents() { # DEB EPOCH
  local deb=$1 epoch=$2 expected files stamp
  expected="usr/games/kelmo
usr/share/applications/kelmo.desktop
usr/share/doc/kelmo/README
usr/share/doc/kelmo/changelog.gz
usr/share/doc/kelmo/copyright
usr/share/man/man6/kelmo.6.gz
usr/share/metainfo/io.github.kelmo.kelmo.metainfo.xml"
  for size in 16 22 24 32 48 64 128 256; do
    expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/kelmo.png"
  done
  # The README is gzipped or not by its size (below); either is it.
  files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' |
          sed 's|^\./||; s|/README\.gz$|/README|' | LC_ALL=C sort)
  if [ "$files" != "$(LC_ALL=C sort <<<"$expected")" ]; then
    fail "${deb##*/}: the package's files differ from the expected ones:"
    diff <(LC_ALL=C sort <<<"$expected") <(echo "$files")
  fi
  if dpkg-deb -c "$deb" | grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root '; then
    fail "${deb##*/}: the entries above are not root's or have odd modes"
  fi
  stamp=$(TZ=UTC date -d "@$epoch" '+%F %T')
  if dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | grep -vF " $stamp ./"; then
    fail "${deb##*/}: the files above are not stamped $stamp"
  fi
  if ar p "$deb" control.tar.gz | TZ=UTC tar -tvz --full-time | grep -vF " $stamp ./"; then
    fail "${deb##*/}: the control files above are not stamped $stamp"
  fi
  stamp=$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%b %e %H:%M %Y')
  if TZ=UTC LC_ALL=C ar tv "$deb" | grep -vF " $stamp "; then
    fail "${deb##*/}: the archive's members above are not stamped $stamp"
  fi
}

# Built from a git checkout of its own, the package is stamped with the commit's time.
changelog_epoch=$(date -d "$(sed -n 's/^ -- .*  //p' "$source_dir/packaging/debian/changelog")" +%s)
epoch=$changelog_epoch
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source_dir")" ]
then
  epoch=$(git -C "$source_dir" log -1 --format=%ct)
fi
check_contents "$deb" "$epoch"

# A font of no package is named by nothing.
built_using=
font_package=$(dpkg-query -S "$font" 2>/dev/null | head -n 1 | cut -d: -f1)
if [ -n "$font_package" ]; then
  built_using=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$font_package")
fi
for field in Package:kelmo Version:$version Section:games Architecture:$arch \
             "Maintainer:$local_maintainer" "Built-Using:$built_using"; do
  got=$(dpkg-deb -f "$deb" "${field%%:*}")
  [ "$got" = "${field#*:}" ] || fail "${field%%:*} is '$got', not '${field#*:}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2\.0-0 (>= ' <<<"$depends" || fail "Depends has no versioned libsdl2: $depends"

dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/games/kelmo
readelf -S "$program" | grep -q '\.symtab' && fail "the program in the package is not stripped"
for dir in "$source_dir" "$build" "$again"; do
  grep -qF "$(realpath -m "$dir")" "$program" && fail "the program holds the path $dir"
done
# Files over 4 kB in /usr/share/doc are gzipped, the others not; gzipped files carry no time
# stamp (nor name), so that every build gives the same package.
doc=$unpacked/usr/share/doc/kelmo
for file in "$doc"/*; do
  case $file in
    *.gz) [ "$file" = "$doc/changelog.gz" ] || [ "$(zcat "$file" | wc -c)" -gt 4096 ] ||
            fail "${file#"$unpacked"/} is gzipped, but not over 4 kB" ;;
    *) [ "$(wc -c <"$file")" -le 4096 ] || fail "${file#"$unpacked"/} is over 4 kB, not gzipped" ;;
  esac
done
ar p "$deb" data.tar.gz >"$unpacked/data.tar.gz"
ar p "$deb" control.tar.gz >"$unpacked/control.tar.gz"
for gz in "$unpacked"/usr/share/man/man6/kelmo.6.gz "$doc"/*.gz "$unpacked"/*.tar.gz; do
  flags_and_time=$(od -An -tu1 -j3 -N5 "$gz" | tr -s ' ')
  [ "$flags_and_time" = " 0 0 0 0 0" ] || fail "${gz#"$unpacked"/} has a name or time stamp"
  gzip -t "$gz" || fail "${gz#"$unpacked"/} is not whole"
done
zcat "$doc/changelog.gz" | head -n 1 | grep -qF "kelmo ($version) " ||
  fail "the changelog does not start with version $version"
# The copyright file's Files: name the source's files, each pattern matching some.
while read -r pattern; do
  compgen -G "$source_dir/$pattern" >/dev/null ||
    fail "copyright: Files: $pattern matches no file of the source"
done < <(sed -n 's/^Files: //p' "$doc/copyright" | tr ' ' '\n')

# Each library the program asks for itself comes from a package named in Depends: those it is
# linked to (NEEDED; ldd says where each is found), and those it loads when a window is wanted,
# seen by the dynamic loader as the program tries to open one on a display that is not there.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
display=4711
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
(cd "$unpacked" && env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:$display SDL_VIDEODRIVER=x11 \
   LD_DEBUG=files LD_DEBUG_OUTPUT="$unpacked/loader" timeout 20 "$program" >/dev/null 2>&1)
loaded=$(sed -n 's/.*file=\([^ ]*\) .*dynamically loaded by .*/\1/p' "$unpacked"/loader.*)
[ -n "$loaded" ] || fail "the program loaded no library to open a window"
checked=()
while read -r soname path; do
  checked+=("$soname")
  owner=
  for candidate in "$path" "/usr${path#/usr}" "${path#/usr}"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
  done
  if [ -z "$owner" ]; then
    fail "no installed package holds $soname ($path)"
  elif ! grep -qxF "$owner" <<<"$names"; then
    fail "$soname comes from $owner, which Depends does not name: $depends"
  fi
done < <(ldd "$program" | sed -n 's/^[[:space:]]*\([^ ]*\) => \(\/[^ ]*\) .*/\1 \2/p' |
           grep -F -f <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1 /p')
         for soname in $loaded; do
           echo "$soname $(sed -n "s|.*calling init: \(/.*/$soname\)$|\1|p" "$unpacked"/loader.* | head -n 1)"
         done)
[ ${#checked[@]} -ge 3 ] || fail "found only these libraries of the program: ${checked[*]}"
if readelf -d "$program" | grep -q 'libpng'; then
  grep -q 'libpng16-16 (>= ' <<<"$depends" || fail "Depends has no versioned libpng: $depends"
fi

# Every level down to pedantic; the hardening and stripping tags among them. The one finding
# held out is that a local build's maintainer has no address that mail reaches, said of the
# control file and of the changelog; root is told it should not run lintian, no finding.
if ! lintian --fail-on none -L '>=pedantic' "$deb" >"$build.log" 2>&1; then
  cat "$build.log"; fail "lintian did not run through"
fi
held_out="E: kelmo: bogus-mail-host Maintainer kelmo@localhost
E: kelmo: bogus-mail-host-in-debian-changelog kelmo@localhost (for version $version) \
[usr/share/doc/kelmo/changelog.gz:1]"
if grep -E '^[A-Z]: ' "$build.log" | grep -vxF "$held_out"; then
  fail "lintian: the findings above"
fi

# The same commit built again elsewhere, under umask 077 and another time zone and locale:
# the same bytes.
if ! (umask 077; export TZ=Pacific/Kiritimati LC_ALL=C; run "$again" configure "$again"); then
  echo "FAIL: the second release build"; exit 1
fi
run "$again" package "$again" || { echo "FAIL: cpack -G DEB of the second build"; exit 1; }
if ! cmp "$deb" "$again/${deb##*/}"; then
  fail "two builds of one commit give different packages"
  for part in control data; do
    diff <(ar p "$deb" $part.tar.gz | tar -tvz --full-time) \
         <(ar p "$again/${deb##*/}" $part.tar.gz | tar -tvz --full-time) | head -n 20
  done
fi

# Outside git, with a maintainer given, and packaged under umask 077: stamped with the
# changelog's date, the maintainer in the control file and the changelog, every directory 755.
maintainer="KELMO test build <kelmo-test@localhost>"
if ! run "$again" configure "$again" "$maintainer" ||
   ! (export GIT_DIR=/nonexistent; run "$again" package "$again" 077); then
  echo "FAIL: the package with KELMO_MAINTAINER, outside git"; exit 1
fi
check_contents "$again/${deb##*/}" "$changelog_epoch"
got=$(dpkg-deb -f "$again/${deb##*/}" Maintainer)
[ "$got" = "$maintainer" ] || fail "with KELMO_MAINTAINER set, Maintainer is '$got'"
dpkg-deb --fsys-tarfile "$again/${deb##*/}" | tar -xO ./usr/share/doc/kelmo/changelog.gz | zcat |
  grep -qF -- " -- $maintainer  " || fail "with KELMO_MAINTAINER set, the changelog lacks it"

[ $status -eq 0 ] &&
  echo "ok: $(basename "$deb") twice the same, Depends: $depends (for ${checked[*]})"
exit $status
