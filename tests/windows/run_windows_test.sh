#!/usr/bin/env bash
# The Windows build under Wine, beside the Linux build of the same source: the unit tests as a
# Windows program (kelmo_windows_tests.exe, beside the zip); the zip's files;
# --help, --version and a wrong option with their text and status; every stored recording
# replayed headless by kelmo.exe, ending on the picture, files and standing of the Linux
# replay, byte for byte; a directory named with letters beyond ASCII; then, in a window under
# Xvfb with --user-dir (AppData of the prefix) and --record, the title screen read back cell by
# cell, Print Screen, F11 and Alt+Enter, keys that reach the menus, a practice game, a saved
# game continued and lost, and that recording replayed on Linux to the files kelmo.exe has.
# Skips (77) where Wine or the zip is missing, unless KELMO_REQUIRE_WINDOWS=1.
# usage: run_windows_test.sh ZIP KELMO XWD_TEXT REPLAY_DIR
set -uo pipefail
zip=$1 kelmo=$(realpath "$2") xwd_text=$(realpath "$3") stored=$(realpath "$4")
unit_tests=$(dirname "$zip")/kelmo_windows_tests.exe

skip() {
  if [ "${KELMO_REQUIRE_WINDOWS:-}" = 1 ]; then
    echo "FAIL: $* (KELMO_REQUIRE_WINDOWS=1)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
command -v wine >/dev/null || skip "wine is not installed (Debian packages wine, wine64)"
command -v unzip >/dev/null || skip "unzip is not installed"
[ -f "$zip" ] || skip "no Windows build at $zip (./windows makes it)"
[ -f "$unit_tests" ] || skip "no $unit_tests (cmake --build build/windows --target kelmo_windows_tests)"

source "$(dirname "$0")/../window/xvfb.sh"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

echo "the zip"
unzip -q "$zip" -d "$work/zip" || fail "cannot unpack $zip"
top=$work/zip/$(basename "$zip" .zip)
listing=$(cd "$top" && ls | sort | tr '\n' ' ')
[ "$listing" = "LICENSE.txt README.txt kelmo.exe kelmo.txt " ] || fail "the zip holds: $listing"
exe=$top/kelmo.exe
for dll in $(objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
  # Only the system's own: the game carries its libraries inside.
  case ${dll,,} in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | oleaut32.dll | advapi32.dll | \
      imm32.dll | winmm.dll | version.dll | setupapi.dll | msvcrt.dll | cfgmgr32.dll) ;;
    *) fail "kelmo.exe needs $dll, which the zip does not hold" ;;
  esac
done

# One prefix for the whole run: wineboot takes some seconds.
timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log"
  fail "wineboot did not set up a Wine prefix"
}

echo "the unit tests under Wine"
(cd "$work" && timeout 300 wine "$unit_tests" --gtest_brief=1) >"$work/unit.log" 2>&1 || {
  cat "$work/unit.log"
  fail "the unit tests failed under Wine"
}
tr -d '\r' <"$work/unit.log" | grep -E '^\[  (PASSED|SKIPPED) ' | sed 's/^/  /'

# kelmo.exe with "$@", its output in out.txt and err.txt of $work, its status in $status.
# Its text output has Windows line ends, which the C library of Windows writes; the text
# compared is without them.
run() {
  timeout 60 wine "$exe" "$@" >"$work/out.crlf" 2>"$work/err.crlf"
  status=$?
  grep -q $'[^\r]$' "$work/out.crlf" && fail "a line of standard output without a Windows line end"
  tr -d '\r' <"$work/out.crlf" >"$work/out.txt"
  tr -d '\r' <"$work/err.crlf" >"$work/err.txt"
}

echo "--help, --version, a wrong option"
run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
head -n1 "$work/out.txt" | grep -qx 'Usage: kelmo \[OPTION\]\.\.\.' || fail "--help: no usage line"
# The same text but for the player's data directory, which is the system's.
grep -qF '(%APPDATA%\kelmo)' "$work/out.txt" || fail "--help: does not name %APPDATA%\\kelmo"
cmp -s <("$kelmo" --help | sed 's|\$XDG_DATA_HOME/kelmo, or ~/.local/share/kelmo|%APPDATA%\\kelmo|') \
  "$work/out.txt" || fail "--help: not the text of the Linux build"
run --version
[ "$status" -eq 0 ] && [ "$(cat "$work/out.txt")" = "$("$kelmo" --version)" ] ||
  fail "--version: status $status, \"$(cat "$work/out.txt")\""
run --scale 0
[ "$status" -eq 2 ] || fail "--scale 0: status $status"
cmp -s <("$kelmo" --scale 0 2>&1) "$work/err.txt" || fail "--scale 0: not the error of the Linux build: $(cat "$work/err.txt")"
[ -s "$work/out.txt" ] && fail "--scale 0 wrote to standard output"

# A headless replay of recording $1 by program $2 (kelmo or "wine kelmo.exe") into $3:
# files, picture and standing.
replay() {
  local rec=$1 out=$3
  mkdir -p "$out"
  # shellcheck disable=SC2086
  timeout 120 $2 --replay "$rec" --headless --dir "$out/dir" --screenshot "$out/screen.png" \
    >"$out/standing.crlf" 2>"$out/err.crlf"
  echo $? >"$out/status"
  tr -d '\r' <"$out/standing.crlf" >"$out/standing.txt"
  tr -d '\r' <"$out/err.crlf" >"$out/err.txt"
}
same_replays() {
  local a=$1 b=$2 name=$3
  for f in status standing.txt err.txt screen.png; do
    cmp -s "$a/$f" "$b/$f" || fail "$name: $f differs between Linux and Windows"
  done
  diff -r "$a/dir" "$b/dir" >/dev/null || fail "$name: the files differ between Linux and Windows"
}

echo "the stored recordings replayed headless, on Linux and under Wine"
for rec in "$stored"/recordings/*.rec; do
  name=$(basename "$rec" .rec)
  replay "$rec" "$kelmo" "$work/linux/$name"
  replay "$rec" "wine $exe" "$work/windows/$name"
  [ "$(cat "$work/windows/$name/status")" = 0 ] ||
    fail "$name: the replay under Wine ended with status $(cat "$work/windows/$name/status"): $(cat "$work/windows/$name/err.txt")"
  same_replays "$work/linux/$name" "$work/windows/$name" "$name"
  echo "  $name: the same"
done

echo "a directory whose name has letters beyond ASCII"
odd="$work/Spiele – Ærø ünd 日本"
mkdir -p "$odd"
timeout 120 wine "$exe" --replay "$stored/recordings/top_ten.rec" --headless --dir "$odd" \
  --screenshot "$odd/last.png" >/dev/null 2>"$work/err.txt" || fail "the replay into \"$odd\" failed: $(cat "$work/err.txt")"
for f in tolva.fil tolvatt.dat; do
  cmp -s "$odd/$f" "$work/linux/top_ten/dir/$f" || fail "$f in \"$odd\" is not the Linux build's"
done
cmp -s "$odd/last.png" "$work/linux/top_ten/screen.png" || fail "the picture in \"$odd\" is not the Linux build's"

# The game in the window keeps its files in --user-dir, which is AppData of the prefix.
appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Roaming' | head -n1)
[ -n "$appdata" ] || fail "the Wine prefix has no AppData/Roaming"
[ ! -e "$appdata/kelmo" ] || fail "$appdata/kelmo is there before the game"
# The files the stored recording top_ten starts from: a top ten, and a saved game of one life
# to be continued and lost. (The stored recordings above have kelmo.exe write both files.)
mkdir "$appdata/kelmo"
for f in tolva.fil tolvatt.dat; do
  awk -v f="$f" '/^file / { on = $2 == f; next } on && /^data / { print substr($0, 6) } !/^data / { on = 0 }' \
    "$stored/recordings/top_ten.rec" | while IFS= read -r line; do printf '%b' "$line"; done \
    >"$appdata/kelmo/$f"
done

echo "the window: the title screen, read back cell by cell"
mkdir "$work/game"
(cd "$work/game" && exec timeout 120 wine "$exe" --user-dir --record "$work/game.rec" --scale 1 --mute) \
  >>"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --name '^KELMO$' | head -n1)
[ -n "$window" ] || fail "no window titled KELMO"
within 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
title_screen() {
  expect 6 36 " KELMO  "
  expect 17 31 "Select Game Option"
  expect 19 27 "A - 1 Player                "
  expect 23 27 "E - Quit                    "
  expect 29 19 "Press a letter to choose an option"
}
title_screen
echo "Print Screen: the picture in the data directory"
xdotool key Print
within 10 eval 'compgen -G "$appdata/kelmo/kelmo-*.png" >/dev/null' ||
  fail "Print Screen saved no kelmo-*.png in $appdata/kelmo"
echo "F11: full screen; Alt+Enter: the window again"
# The size of the window now: "WIDTHxHEIGHT".
size() { xwininfo -id "$(xdotool search --name '^KELMO$' | head -n1)" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
xdotool key F11
within 10 eval '[ "$(size)" = 1600x1200 ]' || fail "F11: the window is $(size), not the screen's 1600x1200"
xdotool key alt+Return
within 10 eval '[ "$(size)" = 640x480 ]' || fail "Alt+Enter: the window is $(size), not 640x480"
window=$(xdotool search --name '^KELMO$' | head -n1)
title_screen
echo "D, B: the utility menu and the top ten"
xdotool key d
expect 17 29 "Select Utility Option"
xdotool key b
expect 9 26 "THE BEST PLAYERS OF ALL TIME"
xdotool key space
title_screen
echo "C: a practice game, its banner, the snake stopped, a turn, conceded"
xdotool key c
expect 12 36 "LEVEL 1"
expect 10 33 "Practice  Mode"
expect 26 1 "Time to beat: 120"
expect 29 53 "Pause, Sound, Concede, Quit"
# One side of the start is open at least; a turn into a box is refused.
xdotool key Left
sleep 0.5
xdotool key Right
sleep 1
expect 29 53 "Pause, Sound, Concede, Quit"
xdotool key c
expect 28 27 "You lose!!"
expect 27 48 "Losses: 1"
title_screen
echo "A, B, P: the saved game continued, conceded, lost"
xdotool key a
expect 19 27 "     Select Game Type      "
xdotool key b
expect 8 21 "one life left"
xdotool key p
expect 12 36 "LEVEL 2"
expect 29 53 "Pause, Sound, Concede, Quit"
xdotool key c
expect 4 35 "GAME  OVER"
expect 28 23 "Do you want to play again? (y or n)"
echo "N: the program ends"
xdotool key n
within 20 eval '! kill -0 $app_pid' || fail "the game did not end"
wait "$app_pid" || fail "the game ended with status $?"
app_pid=

echo "the recording made by kelmo.exe, replayed on Linux: the same files"
"$kelmo" --replay "$work/game.rec" --headless --dir "$work/relinux" >/dev/null 2>"$work/err.txt" ||
  fail "the Linux replay of kelmo.exe's recording failed: $(cat "$work/err.txt")"
[ -z "$(ls -A "$work/game")" ] || fail "with --user-dir the game wrote in its working directory"
for f in tolva.fil tolvatt.dat; do
  if [ -e "$appdata/kelmo/$f" ]; then
    cmp -s "$appdata/kelmo/$f" "$work/relinux/$f" || fail "$f: the Linux replay wrote another"
  else
    [ ! -e "$work/relinux/$f" ] || fail "$f: made by the Linux replay only"
  fi
done
echo "PASS"
