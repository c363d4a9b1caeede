#!/usr/bin/env bash
# The game itself in a real (virtual) X window: the title screen read back from screenshots,
# the top-ten table through the utility menu, a practice game (its playfield, status bar, a
# turn of the snake and a concession), a saved game continued that earns a heart and spends it
# on two lives, and Quit; then, in a new run, a saved game at level 80 continued into the
# challenge stage of the multi-function boxes, and the window closed.
# usage: run_game_test.sh KELMO XWD_TEXT XWD_PIXELS XWD_STAMPS X11_CLOSE
set -uo pipefail
kelmo=$1 xwd_text=$2 xwd_pixels=$3 xwd_stamps=$4 x11_close=$5
source "$(dirname "$0")/xvfb.sh"

# The game, run in $work/game, and its window.
start_game() {
  (cd "$work/game" && exec "$kelmo") >>"$work/app.log" 2>&1 &
  app_pid=$!
  find_window
}
mkdir "$work/game"
start_game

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

# As all_of, or the test fails saying $1 and what is there instead.
expect_all() {
  local what=$1; shift
  local m t c
  read -r m t c < <(pixels "$@") || fail "cannot read the screenshot"
  [ "$m" -eq "$t" ] || fail "$what: $m of $t pixels in $2,$3 .. $4,$5 are $1 (commonest $c)"
}
# The last screenshot shows text $3 at row $1, column $2.
expect_shot() {
  [ "$(text_of "$1" "$2" "$3")" = "$3" ] ||
    fail "row $1, column $2 does not read \"$3\": \"$(text_of "$1" "$2" "$3")\""
}

light_red=ff5555 white=ffffff red55=da0000

echo "C: a practice game, its banner"
xdotool key c
within 10 at 12 36 "LEVEL 1" || fail "no LEVEL 1 banner: \"$(text_of 12 36 "LEVEL 1")\""
expect_shot 10 33 "Practice  Mode"

echo "the playfield, the status bar, the snake stopped under the start bar"
within 15 stopped_under_bar || fail "the snake does not stand under the start bar at 320,374"
expect_all "left frame line" $light_red 1 1 1 395
expect_all "right frame line" $light_red 639 1 639 395
expect_all "bottom frame line" $light_red 1 395 639 395
expect_all "top frame line left of the window" $light_red 1 1 275 1
expect_all "top frame line right of the window" $light_red 365 1 639 1
expect_all "window of level 1" $white 276 1 364 1
expect_all "start bar" $red55 286 370 354 373
boxes=$(count_of $red55 4 4 636 366)
[ "${boxes:-0}" -gt 5000 ] || fail "only ${boxes:-0} red pixels of boxes in the playfield"
expect_shot 26 1 "Time to beat: 120"
expect_shot 27 1 "Elapsed Time:"
expect_shot 28 1 "Player: 1"
expect_shot 26 63 "Level: 1"
expect_shot 26 48 "Wins:   0"
expect_shot 27 48 "Losses: 0"
expect_shot 28 48 "Life:   1"
expect_shot 29 53 "Pause, Sound, Concede, Quit"

free_side
echo "$turn: the snake turns along row 374"
xdotool key "$turn"
within 10 turned || fail "no yellow on row 374 to the $turn of 320 after $turn"

echo "C: the player concedes"
xdotool key c
within 10 at 28 27 "You lose!!" || fail "no \"You lose!!\": \"$(text_of 28 27 "You lose!!")\""
expect_shot 27 48 "Losses: 1"
expect_shot 28 48 "Life:   0"
echo "back to the title screen"
title_screen

# A saved-games file of one game: description $1, then the 30 slots.
saved_game() {
  local n
  printf ' 1 \r\n%s\r\n' "$1"
  shift
  for n in "$@"; do printf ' %s \r\n' "$n"; done
}
# 10,500 points and no heart yet: level 2, 3 lives, difficulty 5 (score factor 4.5, streak
# time 8, time cap 50), one level won.
echo "a saved game worth a heart is continued: A, B, P"
saved_game "worth a heart" 2 1 0 3 0 10500 0 0  0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0  5 4.5 8 50 1 0 \
  >"$work/game/tolva.fil"
xdotool key a
expect 19 27 "     Select Game Type      "
xdotool key b
expect 6 35 "SAVED GAMES"
expect 8 21 "worth a heart"
xdotool key p
within 10 at 12 36 "LEVEL 2" || fail "no LEVEL 2 banner: \"$(text_of 12 36 "LEVEL 2")\""

# The pixels of the text cell at row $1, column $2 (8 x 16 each), as pixels() takes them.
cell() {
  printf '%s %s %s %s' $((($2 - 1) * 8)) $((($1 - 1) * 16)) $(($2 * 8 - 1)) $(($1 * 16 - 1))
}
# The glyph of the cell at row $2, column $3 of the last screenshot is in colour $1: its
# pixels are that colour or black, and some are that colour. $4 says what it is.
expect_glyph() {
  local m t c b rest
  { read -r m t c && read -r b rest; } < <(pixels "$1" $(cell "$2" "$3") $black $(cell "$2" "$3")) \
    || fail "cannot read the screenshot"
  [ "$m" -gt 0 ] && [ $((m + b)) -eq "$t" ] ||
    fail "$4: row $2, column $3 has $m pixels of $1 and $b black of $t (commonest $c)"
}
heart=$'\x03'
echo "the heart earned: its mark under the score, and the H hint"
# The mark blinks for three seconds before the snake sets off; then it stays.
within 15 at 28 63 "$heart " ||
  fail "no heart mark at row 28, column 63: \"$(text_of 28 63 "$heart ")\""
expect_shot 27 63 "Score: 10500 "
expect_glyph $light_red 28 63 "the heart mark in light red"
expect_shot 29 46 "Heart, Pause, Sound, Concede, Quit"
expect_glyph $light_red 29 46 "the H of the hint in light red"
expect_glyph $yellow 29 47 "the rest of the hint in yellow"
expect_shot 28 48 "Life:   3"

echo "H, then 1 at the first stop: two lives more for the heart"
within 15 stopped_under_bar || fail "the snake does not stand under the start bar at 320,374"
xdotool key h
expect 26 5 "Select Heart Option:  1 - Increase Life by 2"
expect_shot 27 5 "                      2 - Enter Secret Passageway to Other Levels"
expect_glyph $light_red 26 27 "option 1 in light red"
xdotool key 1
expect 28 48 "Life:   5"
expect_shot 28 63 "    "
expect_shot 29 46 "       Pause, Sound, Concede, Quit"
expect_shot 26 63 "Level: 2"

echo "Q: the game ends, back to the title screen"
xdotool key q
title_screen

echo "E: the program ends"
xdotool key e
program_ends "on E"

# Level 80 with the stages of themes 9 to 15 behind it: that of theme 16 is still to come.
# Difficulty 5 as above, 79 levels won.
echo "a new run: a saved game at level 80 is continued: A, B, P"
saved_game "at the last stage" 80 79 0 3 0 9000 0 0  1 1 1 1 1 1 1 0  0 0 0 0 0 0 0 0 \
  5 4.5 8 50 0 0 >"$work/game/tolva.fil"
start_game
expect 19 27 "A - 1 Player                "
xdotool key a
expect 19 27 "     Select Game Type      "
xdotool key b
expect 8 21 "at the last stage"
xdotool key p

echo "the announcement of the challenge stage"
# It stands for three seconds.
within 10 at 10 32 "CHALLENGE  STAGE" ||
  fail "no CHALLENGE  STAGE at row 10, column 32: \"$(text_of 10 32 "CHALLENGE  STAGE")\""
expect_shot 12 23 "Attack of the Multi-Function Boxes"

echo "the stage: the snake stopped under the start bar, the stage's rows under the playfield"
# No key is typed in the stage: the snake stands there until the stage's time runs out.
within 15 stopped_under_bar || fail "the snake does not stand under the start bar at 320,374"
blank=$(printf '%80s' '')
expect_shot 26 1 "Time to beat: 45${blank:0:64}"
expect_shot 27 1 "Elapsed Time:"
expect_shot 27 63 "Bonus: 0 "
expect_shot 28 1 "$blank"
expect_shot 29 1 "$blank"
expect_all "left frame line" $light_red 1 1 1 395
expect_all "bottom frame line" $light_red 1 395 639 395
expect_all "window of level 80" $white 295 1 345 1
expect_all "start bar" $red55 286 370 354 373

echo "the multi-function boxes"
purple=aa00aa green=55ff55 grey=555555 light_blue=5555ff light_cyan=55ffff light_magenta=ff55ff
for colour in $red55 $green $grey $purple; do
  n=$(count_of $colour 4 4 636 392)
  [ "${n:-0}" -gt 5000 ] || fail "only ${n:-0} pixels of $colour in the playfield"
done
# Where boxes overlap, OR mixes: red and grey light blue, red and green light cyan, grey and
# purple light magenta.
for colour in $light_blue $light_cyan $light_magenta; do
  n=$(count_of $colour 4 4 636 392)
  [ "${n:-0}" -gt 0 ] || fail "no pixel of $colour where boxes overlap"
done
"$xwd_stamps" "$work/shot.xwd" >"$work/stamps.txt" || fail "cannot read the boxes"
read -r _ model _ whole _ mixed _ foreign < <(tr '\n' ' ' <"$work/stamps.txt")
echo "boxes: $whole whole, $mixed with OR mixes"
[ "$model" -eq 0 ] || fail "$model pixels of the model square are not in its quarters' colours"
[ "$whole" -ge 20 ] || fail "only $whole whole boxes in the playfield"
[ "$mixed" -ge 20 ] || fail "only $mixed boxes with OR mixes in the playfield"
[ "$foreign" -eq 0 ] || fail "$foreign playfield pixels in colours the boxes cannot make"

echo "the window closed: the program ends"
"$x11_close" "$window" || fail "cannot ask the window to close"
program_ends "when its window was closed"
echo "PASS"
