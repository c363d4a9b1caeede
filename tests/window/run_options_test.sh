#!/usr/bin/env bash
# The command line's window options on a real (virtual) X server: --scale gives the window's
# size, or the largest that fits the screen with a line saying so, --record replaces a file
# there with the recording, --fullscreen covers the screen, --dir and --user-dir keep the files where they say,
# --mute opens no audio device, Print Screen saves the picture as the window shows it and the
# game goes on, and --palette contrast changes the colours shown and nothing else.
# usage: run_options_test.sh KELMO XWD_TEXT XWD_PIXELS PNG_CHECK X11_CLOSE
set -uo pipefail
read -r kelmo xwd_text xwd_pixels png_check x11_close < <(realpath "$@" | tr "\n" " ")
source "$(dirname "$0")/xvfb.sh"

# The game with options "$@", run in $work/cwd, and its window.
start_game() {
  mkdir -p "$work/cwd"
  (cd "$work/cwd" && exec "$kelmo" "$@") >>"$work/app.log" 2>&1 &
  app_pid=$!
  find_window
}
# The window is closed; the program ends with status 0.
close_game() {
  local status
  "$x11_close" "$window" || fail "cannot ask the window to close"
  within 10 eval '! kill -0 $app_pid' || fail "the game did not end when its window was closed"
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

title_screen() {
  expect 6 36 " KELMO  "
  expect 23 27 "E - Quit                    "
}
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
}
size() { geometry | cut -d' ' -f3-; }

# Print Screen: one more kelmo-YYYYMMDD-HHMMSS[-N].png in $1; its name is left in $png.
# The window is shot while the key is pressed, before and after, so both hold the picture.
print_screen() {
  local dir=$1 before after
  before=$(ls "$dir" | grep -c '^kelmo-.*\.png$')
  xdotool key Print
  within 10 eval '[ "$(ls "$dir" | grep -c "^kelmo-.*\.png$")" -gt "$before" ]' ||
    fail "Print Screen saved no picture in $dir"
  after=$(ls "$dir" | grep -c '^kelmo-.*\.png$')
  [ "$after" -eq $((before + 1)) ] || fail "Print Screen saved $((after - before)) pictures"
  png=$dir/$(ls -t "$dir" | grep '^kelmo-.*\.png$' | head -n1)
  [[ $(basename "$png") =~ ^kelmo-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] ||
    fail "the picture is named $(basename "$png")"
}
# The last picture saved is what the window shows (rows $1 to $2 of the surface).
png_is_shown() {
  shoot || fail "cannot shoot the window"
  "$png_check" shown "$png" "$work/shot.xwd" "$@" >"$work/png.log" ||
    { cat "$work/png.log"; fail "$(basename "$png") is not the picture the window shows"; }
}

echo "--scale 1 and --scale 2: the window's size"
for scale in 1 2; do
  start_game --scale "$scale" --mute
  expected="$((640 * scale)) $((480 * scale))"
  within 10 eval '[ "$(size)" = "$expected" ]' || fail "--scale $scale: the window is $(size)"
  title_screen
  close_game
done
[ -s "$work/app.log" ] && fail "a scale that fits: the game said: $(cat "$work/app.log")"

echo "--scale 3 and --scale 8 on a 1600x1200 screen: the largest scale that fits, said in one line"
for scale in 3 8; do
  start_game --scale "$scale" --mute
  within 10 eval '[ "$(size)" = "1280 960" ]' || fail "--scale $scale: the window is $(size)"
  title_screen
  close_game
  [ "$(cat "$work/app.log")" = "kelmo: --scale $scale does not fit the screen; scale 2 used" ] ||
    fail "--scale $scale: the game said: $(cat "$work/app.log")"
  : >"$work/app.log"
done

echo "--record into a file there: it becomes the recording once the game has started"
printf 'an old game\n' >"$work/old.rec"
start_game --record "$work/old.rec" --dir "$work/recorded" --mute
title_screen
[ "$(head -n1 "$work/old.rec")" = "kelmo recording 2" ] || fail "old.rec is not a recording"
close_game
grep -q '^E ' "$work/old.rec" || fail "old.rec does not end as a recording ends"
grep -q 'an old game' "$work/old.rec" && fail "old.rec still holds the old game"

echo "--fullscreen: the window covers the screen, F11 makes it a window again"
start_game --fullscreen --mute
within 10 eval '[ "$(geometry)" = "0 0 1600 1200" ]' || fail "--fullscreen: at $(geometry)"
title_screen
xdotool key F11
within 10 eval '[ "$(size)" = "1280 960" ]' || fail "after F11 the window is $(size)"
close_game

echo "--dir: the files are made there, not in the working directory"
rm -rf "$work/cwd"
start_game --dir "$work/data/kelmo" --mute
title_screen
within 10 test -f "$work/data/kelmo/tolva.fil" || fail "no tolva.fil in --dir"
[ -z "$(ls -A "$work/cwd")" ] || fail "files in the working directory: $(ls -A "$work/cwd")"

echo "Print Screen on the title screen, twice: two pictures, both as the window shows it"
print_screen "$work/data/kelmo"
png_is_shown
cp "$png" "$work/title-standard.png"
print_screen "$work/data/kelmo"
png_is_shown
[ -z "$(ls -A "$work/cwd")" ] || fail "files in the working directory: $(ls -A "$work/cwd")"

echo "Print Screen on the top ten: the picture is saved and the key does not leave the table"
xdotool key d
expect 17 29 "Select Utility Option"
xdotool key b
expect 9 26 "THE BEST PLAYERS OF ALL TIME"
expect 29 30 "Spacebar - Continue"
print_screen "$work/data/kelmo"
png_is_shown 0 447  # the animated continue prompt aside
sleep 0.5  # time enough for a key to end the table, had it reached the game
expect 9 26 "THE BEST PLAYERS OF ALL TIME"
expect 29 30 "Spacebar - Continue"
xdotool key space
title_screen
close_game

echo "a picture that cannot be saved: one line saying why, and the game goes on"
start_game --dir "$work/gone" --mute
title_screen
rm -rf "$work/gone"
: >"$work/app.log"
xdotool key Print
within 10 test -s "$work/app.log" || fail "no complaint about the picture"
[ "$(wc -l <"$work/app.log")" -eq 1 ] &&
  grep -q "^kelmo: cannot save the screenshot $work/gone/kelmo-.*\.png: No such file or directory$" "$work/app.log" ||
  fail "not one line about the picture: $(cat "$work/app.log")"
xdotool key d
expect 17 29 "Select Utility Option"
close_game
: >"$work/app.log"

echo "--user-dir: the files are made in \$XDG_DATA_HOME/kelmo"
rm -rf "$work/cwd"
XDG_DATA_HOME=$work/xdg start_game --user-dir --mute
title_screen
within 10 test -f "$work/xdg/kelmo/tolva.fil" || fail "no tolva.fil in \$XDG_DATA_HOME/kelmo"
print_screen "$work/xdg/kelmo"
[ -z "$(ls -A "$work/cwd")" ] || fail "files in the working directory: $(ls -A "$work/cwd")"
close_game

echo "--palette contrast: the same colour numbers, other colours for the key entries"
start_game --palette contrast --dir "$work/contrast" --mute
title_screen
print_screen "$work/contrast"
png_is_shown
entries=$("$png_check" compare "$work/title-standard.png" "$png") ||
  fail "the contrast picture is not the standard one recoloured: $entries"
# On the title screen the starting palette holds brown (6) and light green (10).
[ "$entries" = "6 10" ] || fail "the palettes differ in entries \"$entries\", expected \"6 10\""

echo "--palette contrast in a level: the red boxes in the contrast red, none in the standard"
xdotool key c
within 10 at 12 36 "LEVEL 1" || fail "no LEVEL 1 banner"
snake_stands() { shoot && [ "$(text_of 26 1 "Time to beat:")" = "Time to beat:" ] &&
  read -r m t c < <("$xwd_pixels" "$work/shot.xwd" ffff55 320 374 320 393) && [ "$m" -eq "$t" ]; }
within 15 snake_stands || fail "the snake does not stand under the start bar"
read -r contrast_red _ _ standard_red _ _ < <("$xwd_pixels" "$work/shot.xwd" \
  d25120 4 4 636 366 df0000 4 4 636 366 | tr '\n' ' ')
echo "red boxes: $contrast_red pixels in the contrast red, $standard_red in the standard"
[ "$contrast_red" -gt 5000 ] || fail "only $contrast_red pixels of the contrast red"
[ "$standard_red" -eq 0 ] || fail "$standard_red pixels of the standard red"
print_screen "$work/contrast"
png_is_shown 0 399
close_game

echo "--mute: no audio device is opened; without it one is, for the first sound and not before"
for mute in --mute ""; do
  rm -f "$work/audio.raw"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw start_game $mute --dir "$work/sound"
  # The window shows the title screen only once the window back end, sound and all, is made;
  # the driver lists its device, so it is found without opening it.
  title_screen
  [ -e "$work/audio.raw" ] && fail "${mute:-without --mute}: an audio device was opened before any sound"
  xdotool key c
  within 15 snake_stands || fail "the snake does not stand under the start bar"
  xdotool key c  # conceded: the loss tune
  if [ -n "$mute" ]; then
    sleep 1
    [ -e "$work/audio.raw" ] && fail "--mute: an audio device was opened"
  else
    within 10 test -s "$work/audio.raw" || fail "without --mute the loss tune opened no audio device"
  fi
  close_game
done
[ -s "$work/app.log" ] && fail "the game said: $(cat "$work/app.log")"
echo "PASS"
