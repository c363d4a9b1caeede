#!/usr/bin/env bash
# A replay in a real (virtual) X window: a stored recording plays at its recorded pace to its
# end and the program exits by itself with status 0, leaving the recorded picture and files;
# keys typed meanwhile are ignored (one that reached the game would make it go otherwise).
# Then a game played in the window with --record, its window closed, replays headless.
# usage: run_replay_test.sh KELMO REPLAY_DIR X11_CLOSE
set -uo pipefail
kelmo=$(realpath "$1") stored=$2 x11_close=$3
source "$(dirname "$0")/xvfb.sh"
name=won_level
expected=$stored/expected/$name

start=$(date +%s.%N)
"$kelmo" --replay "$stored/recordings/$name.rec" --dir "$work/dir" --screenshot "$work/shot.png" \
  --scale 1 --mute >"$work/app.out" 2>"$work/app.log" &
app_pid=$!
find_window
echo "keys typed during the replay"
for key in c Escape Up Left q e; do
  xdotool key --window "$window" "$key" 2>/dev/null
  sleep 0.2
done
within 30 eval '! kill -0 $app_pid' || fail "the replay did not end by itself"
wait "$app_pid"
status=$?
app_pid=
took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
[ "$status" -eq 0 ] || fail "the replay ended with status $status"
[ -s "$work/app.log" ] && fail "the replay said something"
[ -s "$work/app.out" ] && fail "a replay in the window prints no standing"
# The recorded game lasted 5.6 modelled seconds: played at its pace, not as fast as can be.
awk -v t="$took" 'BEGIN { exit !(t >= 5) }' || fail "the replay took only $took s"
echo "the picture and files of the recording, after $took s"
# The headless replay's picture is the expected one (kelmo_replay_tests decodes both); the
# window's must be that one, written by the same library.
"$kelmo" --replay "$stored/recordings/$name.rec" --headless --screenshot "$work/headless.png" \
  >/dev/null || fail "the headless replay failed"
cmp -s "$work/shot.png" "$work/headless.png" || fail "the last picture differs"
for file in tolva.fil tolvatt.dat; do
  if [ -e "$expected/$file" ]; then
    cmp -s "$work/dir/$file" "$expected/$file" || fail "$file differs"
  else
    [ ! -e "$work/dir/$file" ] || fail "$file was made"
  fi
done

echo "a game recorded in the window, closed, replayed headless"
mkdir "$work/game"
(cd "$work/game" && exec "$kelmo" --record "$work/game.rec" --scale 1 --mute) >"$work/app.out" \
  2>"$work/app.log" &
app_pid=$!
find_window
sleep 0.5
for key in a b p Up Left Down Right c; do
  xdotool key --window "$window" "$key"
  sleep 0.3
done
"$x11_close" "$window" || fail "cannot ask the window to close"
within 10 eval '! kill -0 $app_pid' || fail "the game did not end"
wait "$app_pid" || fail "the game ended with status $?"
app_pid=
tail -n1 "$work/game.rec" | grep -q '^E .* 0 closed ' || fail "no end line of a closed window"
grep -q '^A ' "$work/game.rec" || fail "no key recorded"
"$kelmo" --replay "$work/game.rec" --headless --dir "$work/again" >"$work/app.out" \
  2>"$work/app.log" || fail "the replay ended with status $?"
[ "$(tail -n1 "$work/app.out")" = "status 0" ] || fail "no standing"
for file in tolva.fil tolvatt.dat; do
  if [ -e "$work/game/$file" ]; then
    cmp -s "$work/game/$file" "$work/again/$file" || fail "$file differs"
  else
    [ ! -e "$work/again/$file" ] || fail "$file was made"
  fi
done
[ -n "${KEEP_RECORDING:-}" ] && cp "$work/game.rec" "$KEEP_RECORDING"

echo "a recording that cannot be written ends, the game goes on"
mkdir "$work/full"
(cd "$work/full" && exec "$kelmo" --record /dev/full --scale 1 --mute) >"$work/app.out" \
  2>"$work/app.log" &
app_pid=$!
find_window
sleep 0.5
for key in a b p Up; do
  xdotool key --window "$window" "$key"
  sleep 0.3
done
kill -0 "$app_pid" 2>/dev/null || fail "the game ended when its recording could not be written"
"$x11_close" "$window" || fail "cannot ask the window to close"
within 10 eval '! kill -0 $app_pid' || fail "the game did not end"
wait "$app_pid" || fail "the game ended with status $?"
app_pid=
[ "$(grep -c . "$work/app.log")" -eq 1 ] &&
  grep -q '^kelmo: cannot write the recording /dev/full: .*; the game goes on unrecorded$' \
    "$work/app.log" || fail "not one line about the recording: $(cat "$work/app.log")"
[ -s "$work/full/tolva.fil" ] || fail "the game made no tolva.fil"
echo "ok"
