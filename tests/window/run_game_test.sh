#!/usr/bin/env bash
# The game itself in a real (virtual) X window: the title screen read back from screenshots,
# the top-ten table through the utility menu, and Quit.
# usage: run_game_test.sh KELMO XWD_TEXT
set -uo pipefail
kelmo=$1 xwd_text=$2
source "$(dirname "$0")/xvfb.sh"

mkdir "$work/game"
(cd "$work/game" && exec "$kelmo") >"$work/app.log" 2>&1 &
app_pid=$!
find_window

# The text of row $1 from column $2 on, as the window shows it now.
shown() {
  xwd -id "$window" -silent >"$work/shot.xwd" &&
    "$xwd_text" "$work/shot.xwd" >"$work/text.txt" || return 1
  local line
  line=$(sed -n "${1}p" "$work/text.txt")
  printf '%s' "${line:$(($2 - 1)):${#3}}"
}
# Row $1 shows text $3 from column $2.
at() { [ "$(shown "$1" "$2" "$3")" = "$3" ]; }
expect() {
  within 10 at "$1" "$2" "$3" || fail "row $1, column $2 does not read \"$3\": \"$(shown "$1" "$2" "$3")\""
}

title_screen() {
  expect 6 36 " KELMO  "
  expect 12 27 "by Brevantis"
  expect 14 34 "Version  3.0"
  expect 17 31 "Select Game Option"
  expect 19 27 "A - 1 Player                "
  expect 20 27 "B - 2 Player                "
  expect 21 27 "C - Practice Mode           "
  expect 22 27 "D - Utilities               "
  expect 23 27 "E - Quit                    "
  expect 29 19 "Press a letter to choose an option"
}

echo "the title screen"
title_screen
[ "$(cat "$work/game/tolva.fil")" = $'0\r' ] || fail "tolva.fil does not hold the line 0"

echo "D: the utility menu"
xdotool key d
expect 17 29 "Select Utility Option"
expect 20 27 "B - View Top Ten Scoreboard "

echo "B: the top ten"
xdotool key b
expect 9 26 "THE BEST PLAYERS OF ALL TIME"
expect 11 26 "Name          Level   Score"
expect 13 41 " 0 "
expect 29 30 "Spacebar - Continue"

echo "a key: back to the title screen"
xdotool key space
title_screen

echo "E: the program ends"
xdotool key e
within 10 eval '! kill -0 $app_pid' || fail "the game did not end on E"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "PASS"
