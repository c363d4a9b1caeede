#!/usr/bin/env bash
# Remakes the pictures of the README: the real program in a private Xvfb server, driven with
# real key presses (xdotool) and captured with xwd. A top-ten file and a saved-games file with
# a game at level 15 and one at level 20 (whose challenge stage comes first), written into a
# temporary --dir, take it to a level in play and a challenge stage through its own menus.
# ImageMagick (Debian package imagemagick) turns the captures into PNGs and draws the labels
# of the how-to-play picture; it is needed only for this script, not to build, play or test.
# A few lines of Python read the playfield to steer the snake along free runs.
#
# usage: scripts/screenshots.sh [KELMO [OUT_DIR]]
#   KELMO    the program (default build/release/kelmo, built as ./play builds it)
#   OUT_DIR  where the pictures go (default doc/images)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
top=$PWD
source scripts/setup.sh
kelmo_setup "${KELMO_BUILD_PACKAGES[@]}" "${KELMO_TEST_PACKAGES[@]}" "${KELMO_PICTURE_PACKAGES[@]}"

kelmo=${1:-}
out=$(mkdir -p "${2:-doc/images}" && cd "${2:-doc/images}" && pwd) || exit 1
if [ -z "$kelmo" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
  cmake --build build/release --target kelmo -j"$(nproc)" >/dev/null || exit 1
  kelmo=$top/build/release/kelmo
fi
kelmo=$(realpath "$kelmo")
# The screenshot readers of the window tests, to wait for what the screen shows.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMO_TESTS=ON >/dev/null || exit 1
cmake --build build/test --target kelmo_xwd_text kelmo_xwd_pixels -j"$(nproc)" >/dev/null || exit 1
xwd_text=$top/build/test/tests/window/kelmo_xwd_text
xwd_pixels=$top/build/test/tests/window/kelmo_xwd_pixels
# ImageMagick's own convert: another program of that name may come first on the PATH.
magick=$(command -v magick || echo /usr/bin/convert)
"$magick" -version 2>/dev/null | grep -q ImageMagick || { echo "ImageMagick's convert is missing" >&2; exit 1; }
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# Xvfb, the cleanup, fail, within and find_window.
source tests/window/xvfb.sh

# --- what the program reads: a top ten and two saved games ---------------------------------
mkdir "$work/game"
number() { printf ' %s \r\n' "$@"; }
{
  for entry in "Maren 48210 41" "Tobias 39950 36" "Ines 31475 30" "Kofi 26300 27" \
    "Lena 19845 22" "Oskar 15120 18" "Priya 11760 15" "Rune 8405 12" "Sami 5230 9" \
    "Yuki 2610 6"; do
    read -r name score level <<<"$entry"
    printf '%s\r\n' "$name"
    number "$score" "$level"
  done
} >"$work/game/tolvatt.dat"
# A saved game: its description, then the 30 slots (level, wins, losses, lives, held time,
# score, hearts, hearts used, the eight challenge stages done, eight unused, difficulty 5 with
# its score factor, streak time and time cap, the winning streak, one unused).
saved_game() {
  printf '%s\r\n' "$1"
  shift
  number "$@"
}
{
  number 2
  saved_game "Level 15" 15 14 3 3 0 7400 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 4.5 8 50 2 0
  saved_game "Level 20, a challenge stage first" \
    20 19 2 3 0 9800 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 4.5 8 50 1 0
} >"$work/game/tolva.fil"

# --- the program and its screen ------------------------------------------------------------
("$kelmo" --dir "$work/game" --scale 1 --mute) >>"$work/app.log" 2>&1 &
app_pid=$!
find_window

shoot() { xwd -id "$window" -silent >"$work/shot.xwd" && "$xwd_text" "$work/shot.xwd" >"$work/text.txt"; }
# Row $1 shows text $3 from column $2 in a screenshot taken now.
at() {
  shoot || return 1
  local line
  line=$(sed -n "${1}p" "$work/text.txt")
  [ "${line:$(($2 - 1)):${#3}}" = "$3" ]
}
expect() { within 15 at "$@" || fail "row $1, column $2 does not read \"$3\""; }
# How many pixels of colour $1 the last screenshot has in the rectangle $2,$3 .. $4,$5.
count_of() {
  local m
  read -r m _ < <("$xwd_pixels" "$work/shot.xwd" "$@") && printf '%s' "$m"
}
yellow=ffff55
# The snake stands under the start bar, where every level begins.
under_bar() { shoot && [ "$(count_of $yellow 320 374 320 393)" -eq 20 ]; }
# The playfield has not changed for a quarter of a second: the snake has stopped.
playfield_sum() { "$magick" xwd:"$work/shot.xwd" -crop 640x397+0+0 rgb:- | md5sum; }
settled() {
  local a
  shoot && a=$(playfield_sum) && sleep 0.25 && shoot && [ "$(playfield_sum)" = "$a" ]
}
# The last screenshot as a small indexed PNG of 640x480.
save() {
  "$magick" xwd:"$work/shot.xwd" -strip -colors 16 PNG8:"$out/$1" || fail "cannot write $1"
  echo "$out/$1"
}
# Steers the snake standing with its head at $1,$2, coming from direction $3, for up to $4
# stops: each time into the free direction, up or sideways, whose run is longest (up counts
# double) and ends at a red box or the frame, whose only effect is to stop it. Ends when no such direction is left; head_x and
# head_y tell where the head stands then.
steer() {
  local from=$3 stops=$4 key x y
  head_x=$1 head_y=$2
  while [ "$stops" -gt 0 ]; do
    shoot || return
    read -r key x y < <("$magick" xwd:"$work/shot.xwd" -crop 640x397+0+0 +repage -depth 8 ppm:- |
      python3 -c "$next_run" "$head_x" "$head_y" "$from")
    [ -n "$key" ] || return
    xdotool key "$key"
    sleep 0.3
    within 10 settled || fail "the snake does not stop"
    from=$key stops=$((stops - 1)) head_x=$x head_y=$y
  done
}
# Reads the playfield as a PPM; prints the arrow key and where the head will stop.
next_run=$(
  cat <<'PY'
import sys
data = sys.stdin.buffer.read()
fields, pos = [], 0
while len(fields) < 4:  # P6, width, height, maximum; then one whitespace byte
    while data[pos:pos + 1].isspace(): pos += 1
    if data[pos:pos + 1] == b"#":  # a comment, to the end of its line
        pos = data.index(b"\n", pos)
        continue
    start = pos
    while not data[pos:pos + 1].isspace(): pos += 1
    fields.append(data[start:pos])
width, height, pixels = int(fields[1]), int(fields[2]), data[pos + 1:]
def colour(x, y):
    if not (0 <= x < width and 0 <= y < height): return None
    i = 3 * (y * width + x)
    return pixels[i:i + 3].hex()
x, y, came = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
moves = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}
back = {"Up": "Down", "Down": "Up", "Left": "Right", "Right": "Left"}
best = None
for key, (dx, dy) in moves.items():
    if key in (came, back[came]): continue
    n = 0
    while colour(x + (n + 1) * dx, y + (n + 1) * dy) == "000000": n += 1
    # Red boxes and the frame only stop the snake; anything else would have an effect.
    end = colour(x + (n + 1) * dx, y + (n + 1) * dy) or ""
    if n > 20 and (end == "ff5555" or (end[:2] >= "c0" and end[2:] == "0000")):
        # Towards the window first: the picture shows the snake on its way.
        score = 2 * n if key == "Up" else n
        if key != "Down" and (best is None or score > best[0]):
            best = (score, key, x + n * dx, y + n * dy)
if best: print(best[1], best[2], best[3])
PY
)

expect 17 31 "Select Game Option"
expect 29 19 "Press a letter to choose an option"
save title.png

xdotool key d
expect 17 29 "Select Utility Option"
xdotool key b
expect 9 26 "THE BEST PLAYERS OF ALL TIME"
expect 13 25 "Maren"
save top-ten.png
xdotool key space
expect 17 31 "Select Game Option"

# Level 15: the snake runs up to the start bar, turns and runs on until something stops it.
xdotool key a
expect 19 27 "     Select Game Type      "
xdotool key b
expect 8 21 "Level 15"
xdotool key p
within 15 under_bar || fail "the snake does not stand under the start bar"
steer 320 374 Up 4
level_head="$head_x $head_y"
save level.png

# The game ends; the second saved game begins with its challenge stage.
xdotool key q
expect 17 31 "Select Game Option"
xdotool key a
expect 19 27 "     Select Game Type      "
xdotool key b
expect 9 21 "Level 20"
xdotool key Down
sleep 0.3
xdotool key p
expect 10 32 "CHALLENGE  STAGE"
within 15 under_bar || fail "the snake does not stand under the start bar of the stage"
steer 320 374 Up 1
save challenge.png

# --- the how-to-play picture: the level with its goal, snake and status bar pointed out -----
# The level on a wider canvas: the labels stand beside it and the enlarged window above it, so
# that nothing of the game's picture is covered.
level=$out/level.png
# The window: the white pixels of the frame's top row.
read -r wl wr < <("$magick" "$level" -crop 640x1+0+1 +repage -depth 8 txt:- |
  awk -F'[,:]' '/#FFFFFF/ { x = $1 + 0; if (!n++ || x < l) l = x; if (x > r) r = x }
                END { if (n) print l, r }')
[ -n "${wl:-}" ] || fail "no white window in the top edge of the level picture"

top_band=100 side=270 zoom=5 cyan='#55ffff'
# The inset: the top rows of the frame around the window, enlarged.
ix0=$((wl - 30 < 0 ? 0 : wl - 30)) ix1=$((wr + 30 > 639 ? 639 : wr + 30))
iw=$(((ix1 - ix0 + 1) * zoom)) ih=$((6 * zoom))
inset_x=$((wl + (wr - wl) / 2 - iw / 2)) inset_y=12
[ "$inset_x" -lt 4 ] && inset_x=4
[ $((inset_x + iw)) -gt 636 ] && inset_x=$((636 - iw))
oy=$top_band  # where the level's row 0 lies on the canvas
read -r hx hy <<<"$level_head"
hy=$((oy + hy))
# The snake's label stands between the other two.
snake_y=$((hy < oy + 140 ? oy + 140 : hy > oy + 300 ? oy + 300 : hy))
"$magick" -size $((640 + side))x$((480 + top_band)) xc:'#202020' \
  "$level" -geometry +0+$oy -composite \
  \( "$level" -crop $((ix1 - ix0 + 1))x6+"$ix0"+0 +repage -filter point -resize ${zoom}00% \
  -bordercolor "$cyan" -border 2 \) -geometry +$((inset_x - 2))+$((inset_y - 2)) -composite \
  -stroke "$cyan" -strokewidth 2 -fill none \
  -draw "line $wl,$((oy + 1)) $((inset_x + (wl - ix0) * zoom)),$((inset_y + ih + 1))" \
  -draw "line $((wr + 1)),$((oy + 1)) $((inset_x + (wr - ix0 + 1) * zoom)),$((inset_y + ih + 1))" \
  -draw "circle $hx,$hy $((hx + 7)),$hy" \
  -draw "line $((hx + 7)),$hy 648,$snake_y" \
  -draw "line 644,$((oy + 400)) 650,$((oy + 400)) line 644,$((oy + 400)) 644,$((oy + 463))" \
  -draw "line 644,$((oy + 463)) 650,$((oy + 463))" \
  -stroke none -fill white -font "$font" -pointsize 15 \
  -annotate +656+$((oy + 14)) "The goal: the white window\nin the top edge of the frame,\none pixel high (above: ${zoom}x).\nReach it within the time." \
  -annotate +656+$((snake_y - 8)) "The snake: the yellow line,\nits head in the circle. It runs\nstraight on until something\nstops it; then turn it with\nthe arrow keys." \
  -annotate +656+$((oy + 396)) "The status bar: time to\nbeat, elapsed time, player,\nwins, losses, lives, level\nand score." \
  -strip -colors 32 PNG8:"$out/how-to-play.png" || fail "cannot draw how-to-play.png"
echo "$out/how-to-play.png"
