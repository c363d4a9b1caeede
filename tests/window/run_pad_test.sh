#!/usr/bin/env bash
# The game played with SDL's virtual game controllers in a real (virtual) X window: a pad
# plugged in after the start chooses a practice game, steers the snake with its stick and
# concedes; it is unplugged and a device known only as a joystick steers with its hat; then
# the pad, plugged in again, quits to the title screen and its trigger-held letter ends the
# program.
# usage: run_pad_test.sh PAD_GAME XWD_TEXT XWD_PIXELS
set -uo pipefail
pad_game=$1 xwd_text=$2 xwd_pixels=$3
source "$(dirname "$0")/xvfb.sh"

mkfifo "$work/pad"
mkdir "$work/game"
(cd "$work/game" && exec "$pad_game" "$work/pad") >>"$work/app.log" 2>&1 &
app_pid=$!
exec 5<>"$work/pad"  # held open: the program reads on across commands
find_window

# Sends command $1 to the devices and waits until it is done.
pad() {
  local before
  before=$(grep -c '^done \|^failed ' "$work/app.log")
  echo "$*" >&5
  within 10 eval '[ $(grep -c "^done \|^failed " "$work/app.log") -gt $before ]' ||
    fail "the command \"$*\" was not taken"
  tail -n1 "$work/app.log" | grep -q "^done " || fail "$(tail -n1 "$work/app.log")"
}
# SDL's numbers of a game controller's buttons and axes.
A=0 B=1 X=2 BACK=4 RIGHTSTICK=8 LEFTX=0 TRIGGERRIGHT=5
tap() { pad button "$1" 1 && pad button "$1" 0; }

# A practice level begun: the snake stands under the start bar, $turn its free side.
practice_stop() {
  within 10 at 12 36 "LEVEL 1" || fail "no LEVEL 1 banner: \"$(text_of 12 36 "LEVEL 1")\""
  within 15 stopped_under_bar || fail "the snake does not stand under the start bar"
  free_side
}

expect 19 27 "A - 1 Player"

echo "a pad plugged in after the start: the right trigger held and X chooses C, practice"
pad attach pad
pad axis $TRIGGERRIGHT 32767
tap $X
pad axis $TRIGGERRIGHT -32768
practice_stop

echo "the stick turns the snake $turn"
if [ "$turn" = Left ]; then pad axis $LEFTX -32768; else pad axis $LEFTX 32767; fi
pad axis $LEFTX 0
within 10 turned || fail "no yellow on row 374 to the $turn of 320 after the stick"

echo "the right stick pressed in concedes"
tap $RIGHTSTICK
within 10 at 28 27 "You lose!!" || fail "no \"You lose!!\": \"$(shown 28 27 "You lose!!")\""
expect 19 27 "A - 1 Player"

echo "the pad unplugged: its buttons are gone; a joystick steers with its hat"
pad detach
pad attach joystick
xdotool key c
practice_stop
if [ "$turn" = Left ]; then pad hat 0 8; else pad hat 0 2; fi  # SDL_HAT_LEFT, SDL_HAT_RIGHT
pad hat 0 0
within 10 turned || fail "no yellow on row 374 to the $turn of 320 after the hat"
pad detach

echo "the pad plugged in again: Back quits to the title screen"
pad attach pad
tap $BACK
expect 19 27 "A - 1 Player"
echo "the right trigger held and the left shoulder: E, the program ends"
pad axis $TRIGGERRIGHT 32767
echo "button 9 1" >&5  # the program ends on it, before it could say so
program_ends "on E"
echo "PASS"
