#!/usr/bin/env bash
# How the game ends when it cannot go on, in a real (virtual) X window: a start in a directory
# where "tolva.fil" cannot be created shows its message in a box over the window as well as
# on standard error, and leaves the file of --record as it was; a window destroyed by another program, a connection killed and a server
# gone each end the game with status 1 and one line of its own on standard error.
# usage: run_failure_test.sh KELMO X11_CLOSE X11_FIND_TEXT
set -uo pipefail
kelmo=$1 x11_close=$2 find_text=$3
source "$(dirname "$0")/xvfb.sh"
command -v xprop >/dev/null || { echo "SKIP: xprop is not installed (Debian package x11-utils)"; exit 77; }
# SDL draws its message box with the server's fonts; Xvfb has none of its own to offer.
xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-iso8859-1' 2>/dev/null | grep -q . ||
  { echo "SKIP: the X server has no fonts for a message box (Debian package xfonts-base)"; exit 77; }

# The game with options "${@:2}", run in the directory $work/$1, its output in $work/$1.out
# and $work/$1.err.
start_game() {
  game=$work/$1
  mkdir -p "$game"
  (cd "$game" && exec "$kelmo" "${@:2}") >"$game.out" 2>"$game.err" &
  app_pid=$!
}
# The game ends within ten seconds, with status $1 and the single line $2 on standard error.
expect_end() {
  within 10 eval '! kill -0 $app_pid' || fail "the game did not end: $3"
  wait "$app_pid"
  local status=$?
  app_pid=
  cp "$game.err" "$work/app.log"
  [ "$status" -eq "$1" ] || fail "the game ended with status $status, not $1: $3"
  [ "$(wc -l <"$game.err")" -eq 1 ] && [ "$(cat "$game.err")" = "$2" ] ||
    fail "standard error is not the one line \"$2\": $3"
  [ -s "$game.out" ] && fail "nothing belongs on standard output: $3"
  return 0
}

echo "a start that cannot create tolva.fil: its message in a box over the window"
# A directory in the way of the temporary file: unwritable even for root.
mkdir -p "$work/unwritable/tolva.tmp/in-the-way"
printf 'an old game\n' >"$work/old.rec"
start_game unwritable --record "$work/old.rec"
message="cannot open or create ./tolva.fil (is the directory writable?)"
find_game_window() {
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^KELMO$' | head -n1)
  [ -n "$window" ] || fail "no window titled KELMO"
}
# The box is the top-level window that declares itself a dialog of the game's window.
box_of_game() {
  local w
  # The game's own window is the one of its class; SDL names the class after the program.
  window=$(xdotool search --onlyvisible --classname '^kelmo$' | head -n1)
  [ -n "$window" ] || return 1
  for w in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "KELMO".*/\1/p'); do
    if xprop -id "$w" WM_TRANSIENT_FOR | grep -qx "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$window")"; then
      box=$w
      return 0
    fi
  done
  return 1
}
within 10 box_of_game || {
  cp "$game.err" "$work/app.log"
  fail "no message box over the window (the game $(kill -0 "$app_pid" && echo runs || echo ended))"
}
kill -0 "$app_pid" || fail "the game did not wait for the box to be closed"
within 10 eval 'xwd -id "$box" -silent >"$work/box.xwd" && "$find_text" "$work/box.xwd" "$message" >/dev/null' ||
  fail "the box does not show \"$message\""
# Its OK button takes Return.
xdotool windowfocus --sync "$box" key Return
expect_end 1 "kelmo: $message" "after the box was closed"
[ -e "$game/tolva.fil" ] && fail "tolva.fil was created"
[ "$(cat "$work/old.rec")" = "an old game" ] || fail "the start that failed changed the recording's file"

window_of_game() {
  find_game_window
  # The title screen is up: tolva.fil was made at the start.
  within 10 test -s "$game/tolva.fil" || fail "the game did not start"
}

echo "the window destroyed by another program"
start_game destroyed
window_of_game
"$x11_close" --destroy "$window" || fail "cannot destroy the window"
expect_end 1 "kelmo: the window system refused a request (BadWindow (invalid Window parameter)); the game ends" \
  "after its window was destroyed"
[ "$(cat "$game/tolva.fil")" = $'0\r' ] || fail "tolva.fil does not hold the line 0"

echo "the game's connection to the server killed"
start_game killed
window_of_game
xdotool windowkill "$window"
expect_end 1 "kelmo: the connection to the display was lost; the game ends" \
  "after its connection was killed"

echo "the server gone"
start_game server
window_of_game
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
expect_end 1 "kelmo: the connection to the display was lost; the game ends" \
  "after the server ended"
echo "PASS"
