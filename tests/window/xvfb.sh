# Sourced by the window tests: a private Xvfb server and the helpers the tests share.
# Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.

for tool in Xvfb xdotool xwd; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xdotool, x11-apps)"
    exit 77
  fi
done

# A sanitizer build run by hand: the system's own leaks are not the game's (ctest sets this).
export LSAN_OPTIONS=${LSAN_OPTIONS:-print_suppressions=0:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp}

work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -s "$work/app.log" ]; then
    echo "--- program output"; cat "$work/app.log"
  fi
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds=$1; shift
  local tries=$((seconds * 10))
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -le 0 ] && return 1
    sleep 0.1
  done
}

# The server picks a free display itself and tells its number. Without -noreset it starts
# afresh whenever its last client leaves, and refuses a program that connects meanwhile.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within 10 test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(head -n1 "$work/display")
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# The window titled KELMO, focused.
find_window() {
  window=$(timeout 10 xdotool search --sync --name '^KELMO$' | head -n1)
  [ -n "$window" ] || fail "no window titled KELMO"
  within 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

# The window's text, read from screenshots by $xwd_text (kelmo_xwd_text), set by the test.
# A screenshot of the window now, with its text rows; later checks read this one.
shoot() {
  xwd -id "$window" -silent >"$work/shot.xwd" &&
    "$xwd_text" "$work/shot.xwd" >"$work/text.txt"
}
# The text of row $1 from column $2 on, as long as $3, in the last screenshot.
text_of() {
  local line
  line=$(sed -n "${1}p" "$work/text.txt")
  printf '%s' "${line:$(($2 - 1)):${#3}}"
}
# The same, as the window shows it now.
shown() { shoot && text_of "$@"; }
# Row $1 shows text $3 from column $2.
at() { [ "$(shown "$1" "$2" "$3")" = "$3" ]; }
expect() {
  within 10 at "$1" "$2" "$3" || fail "row $1, column $2 does not read \"$3\": \"$(shown "$1" "$2" "$3")\""
}

# Screenshots ($1: what xwd takes, "-id WINDOW" or "-root") until "$probe check" passes on one
# with the arguments after $2, at most 50 of them $2 seconds apart; prints the check's report
# (the last failing one, and returns 1, when none passed).
until_checked() {
  local source=$1 pause=$2 tries=50
  shift 2
  # shellcheck disable=SC2086 # $source is an option and its value
  until xwd $source -silent >"$work/shot.xwd" 2>/dev/null &&
        "$probe" check "$work/shot.xwd" "$@" >"$work/check.log" 2>&1; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      cat "$work/check.log"
      return 1
    fi
    sleep "$pause"
  done
  cat "$work/check.log"
}

# The pixels of the last screenshot, read by $xwd_pixels (kelmo_xwd_pixels), set by the test:
# "MATCHING TOTAL COMMONEST" for colour $1 in the surface rectangle $2,$3 .. $4,$5.
pixels() { "$xwd_pixels" "$work/shot.xwd" "$@"; }
# Every pixel of the rectangle is colour $1.
all_of() {
  local m t c
  read -r m t c < <(pixels "$@") && [ "$m" -eq "$t" ]
}
# How many pixels of the rectangle are colour $1.
count_of() {
  local m t c
  read -r m t c < <(pixels "$@") && printf '%s' "$m"
}

yellow=ffff55 black=000000
# The playfield is drawn and the snake has run up from 320,394 to stop under the start bar.
stopped_under_bar() {
  shoot && [ "$(text_of 26 1 "Time to beat:")" = "Time to beat:" ] &&
    all_of $yellow 320 374 320 393
}

# Of the snake stopped under the start bar (both sides are open in the start area): sets $turn
# to the first black side, Left or Right, and $side to row 374 on that side, without yellow.
free_side() {
  if all_of $black 319 374 319 374; then
    turn=Left side=(2 374 319 374)
  elif all_of $black 321 374 321 374; then
    turn=Right side=(321 374 638 374)
  else
    fail "the snake is walled in at 320,374"
  fi
  [ "$(count_of $yellow "${side[@]}")" -eq 0 ] || fail "yellow on row 374 before the turn"
}
# The snake has turned into $side.
turned() { shoot && [ "$(count_of $yellow "${side[@]}")" -gt 0 ]; }

# The program ends by itself with status 0, $1 (what made it end).
program_ends() {
  local status
  within 10 eval '! kill -0 $app_pid' || fail "the game did not end $1"
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the game ended with status $status $1"
}
