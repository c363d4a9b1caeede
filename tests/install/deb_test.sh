#!/usr/bin/env bash
# `cpack -G DEB` in a release build of its own: the package holds the expected files, its
# program is stripped, its Depends covers every library the program loads, and lintian finds
# neither an error nor a warning.
# usage: deb_test.sh SOURCE_DIR BUILD_DIR CXX_COMPILER FONT_FILE
set -u
source_dir=$1 build=$2 cxx=$3 font=$4
for tool in dpkg-deb dpkg-shlibdeps lintian readelf cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
cpack --help | grep -qE '^ +DEB +=' || { echo "skipped: cpack has no DEB generator"; exit 77; }
status=0
fail() { echo "FAIL: $*"; status=1; }

# Only the program and what is installed beside it are built; a rebuild is quick.
if ! { cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_CXX_COMPILER="$cxx" -DKELMO_FONT_FILE="$font" -DKELMO_TESTS=OFF &&
       cmake --build "$build" -j4 --target kelmo kelmo_install_files; } >"$build.log" 2>&1; then
  tail -n 30 "$build.log"; echo "FAIL: the release build"; exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/kelmo_${version}_$(dpkg --print-architecture).deb
rm -f "$build"/kelmo_*.deb
if ! (cd "$build" && cpack -G DEB) >"$build.log" 2>&1; then
  cat "$build.log"; echo "FAIL: cpack -G DEB"; exit 1
fi
[ -f "$deb" ] || { echo "FAIL: cpack made no $deb:"; ls "$build"; exit 1; }

expected="usr/games/kelmo
usr/share/applications/kelmo.desktop
usr/share/doc/kelmo/README.md
usr/share/doc/kelmo/changelog.gz
usr/share/doc/kelmo/copyright
usr/share/man/man6/kelmo.6.gz
usr/share/metainfo/io.github.kelmo.kelmo.metainfo.xml"
for picture in challenge how-to-play level title top-ten; do
  expected+=$'\n'"usr/share/doc/kelmo/doc/images/$picture.png"
done
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/kelmo.png"
done
files=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | LC_ALL=C sort)
if [ "$files" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  fail "the package's files differ from the expected ones:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$files")
fi
if dpkg-deb -c "$deb" | grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root '; then
  fail "files above are not root's or have odd modes"
fi

for field in Package:kelmo Version:$version Section:games Architecture:$(dpkg --print-architecture); do
  got=$(dpkg-deb -f "$deb" "${field%%:*}")
  [ "$got" = "${field#*:}" ] || fail "${field%%:*} is '$got', not '${field#*:}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2\.0-0 (>= ' <<<"$depends" || fail "Depends has no versioned libsdl2: $depends"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/games/kelmo
readelf -S "$program" | grep -q '\.symtab' && fail "the program in the package is not stripped"
# Gzipped files carry no time stamp (nor name), so that every build gives the same package.
for gz in "$unpacked"/usr/share/man/man6/kelmo.6.gz "$unpacked"/usr/share/doc/kelmo/changelog.gz; do
  flags_and_time=$(od -An -tu1 -j3 -N5 "$gz" | tr -s ' ')
  [ "$flags_and_time" = " 0 0 0 0 0" ] || fail "${gz#"$unpacked"/} has a name or time stamp"
  gzip -t "$gz" || fail "${gz#"$unpacked"/} is not whole"
done
zcat "$unpacked/usr/share/doc/kelmo/changelog.gz" | head -n 1 | grep -qF "kelmo ($version) " ||
  fail "the changelog does not start with version $version"

# Each library the program asks for itself (NEEDED) comes from a package named in Depends;
# ldd says where it is found.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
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
         grep -F -f <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1 /p'))
[ ${#checked[@]} -ge 3 ] || fail "found only these libraries of the program: ${checked[*]}"
if readelf -d "$program" | grep -q 'libpng'; then
  grep -q 'libpng16-16 (>= ' <<<"$depends" || fail "Depends has no versioned libpng: $depends"
fi

# Root is told it should not run lintian; that line is not a finding.
lintian --info "$deb" >"$build.log" 2>&1
if grep -E '^[EW]: ' "$build.log"; then
  fail "lintian: the errors and warnings above"
fi
grep -E '^[IP]: ' "$build.log"
[ $status -eq 0 ] && echo "ok: $(basename "$deb"), Depends: $depends (for ${checked[*]})"
exit $status
