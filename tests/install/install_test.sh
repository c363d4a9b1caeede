#!/usr/bin/env bash
# `cmake --install` of this build into a temporary prefix: every file in its place, the
# desktop entry, manual page and metainfo accepted by their validators, and the icons PNGs of
# their sizes drawn from the window's icon.
# usage: install_test.sh BUILD_DIR PNG_INFO
set -u
build=$1 png_info=$2
for tool in desktop-file-validate man appstreamcli; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"; rm -f "$prefix.log"; echo "FAIL: cmake --install"; exit 1
fi
rm -f "$prefix.log"

expected="bin/kelmo
share/applications/kelmo.desktop
share/doc/kelmo/LICENSE
share/doc/kelmo/README
share/man/man6/kelmo.6
share/metainfo/io.github.kelmo.kelmo.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/kelmo.png"
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  fail "installed files differ from the expected ones:"
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed")
fi
[ -x "$prefix/bin/kelmo" ] || fail "bin/kelmo is not executable"
"$prefix/bin/kelmo" --version | grep -qx 'kelmo [0-9.]*' || fail "bin/kelmo --version"

desktop=$prefix/share/applications/kelmo.desktop
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
grep -qx 'Exec=kelmo --user-dir' "$desktop" || fail "the desktop entry does not run 'kelmo --user-dir'"
grep -qx 'Icon=kelmo' "$desktop" || fail "the desktop entry's icon is not the installed one"

man=$prefix/share/man/man6/kelmo.6
if ! out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) || [ -n "$out" ]; then
  fail "man --warnings: $out"
fi
# Every option of --help is in the manual page, and no other.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null)
help_options=$("$prefix/bin/kelmo" --help | grep -oE -- '^ +--[a-z-]+' | tr -d ' ' | sort -u)
page_options=$(grep -oE -- '^ +--[a-z-]+' <<<"$page" | tr -d ' ' | sort -u)
[ -n "$help_options" ] || fail "--help lists no option"
if [ "$help_options" != "$page_options" ]; then
  fail "the manual page's options differ from --help's:"
  diff <(echo "$help_options") <(echo "$page_options")
fi
for section in NAME SYNOPSIS DESCRIPTION 'HOW TO PLAY' OPTIONS KEYS FILES ENVIRONMENT 'EXIT STATUS' \
               EXAMPLES; do
  grep -qx "$section" <<<"$page" || fail "the manual page has no $section section"
done
for word in tolva.fil tolvatt.dat 'Print Screen' F11; do
  grep -qF "$word" <<<"$page" || fail "the manual page does not mention $word"
done

metainfo=$prefix/share/metainfo/io.github.kelmo.kelmo.metainfo.xml
if ! out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
   grep -qE '^[EWIP]: ' <<<"$out"; then
  fail "appstreamcli validate: $out"
fi
grep -qF '<launchable type="desktop-id">kelmo.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the installed desktop entry"
grep -qF '<binary>kelmo</binary>' "$metainfo" || fail "the metainfo does not provide kelmo"

# The icon of the window is 32 pixels a side: a grey frame, the white window in its top edge
# around x 22.5 of 32, black in the middle. At each size the same three places read so, and
# the frame's corner is the grey itself, not a blend, since the frame is two pixels wide.
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kelmo.png
  window_x=$((size * 45 / 64))
  middle=$((size / 2))
  if ! got=$("$png_info" "$icon" 0,0 "$window_x",0 "$middle",$((size * 14 / 32)) 2>&1); then
    fail "$icon: $got"
  elif [ "$got" != "${size}x${size} aaaaaaff ffffffff 000000ff" ]; then
    fail "$icon: expected ${size}x${size}, grey frame, white window, black inside; got $got"
  fi
done

# The small sizes are area averages: at 16 the window's left edge, white from x 19 of 32,
# shares a pixel with the frame's grey at x 18 and comes out half way between them.
icon=$prefix/share/icons/hicolor/16x16/apps/kelmo.png
got=$("$png_info" "$icon" 9,0 2>&1)
[ "$got" = "16x16 d5d5d5ff" ] || fail "$icon: expected the blend d5d5d5ff at 9,0; got $got"

[ $status -eq 0 ] && echo "ok: $(wc -l <<<"$installed") files installed and validated"
exit $status
