#!/usr/bin/env bash
# The program's command line as a player meets it: --help and --version, a wrong command line
# of each kind refused with a short usage and status 2, a data directory that cannot be
# made refused with one line and status 1, a --record that names one of the game's own files
# refused, a failed start that leaves the recording's file alone, a standard output that
# cannot be written, and a replay from a pipe. No display is reachable, so an attempt to open
# the window would show up as a display error instead.
# usage: command_line_test.sh KELMO RECORDING
set -u
kelmo=$(realpath "$1")
recording=$(realpath "$2")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Runs the program with arguments "$@"; leaves status, out.txt (or standard output goes to
# $out) and err.txt in $dir.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 20 "$kelmo" "$@" >"${out:-$dir/out.txt}" 2>"$dir/err.txt"
  status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
head -n1 out.txt | grep -qx 'Usage: kelmo \[OPTION\]\.\.\.' || fail "--help: no usage line"
for option in --fullscreen --scale --mute --volume --palette --dir --user-dir --record --replay \
  --headless --screenshot --help --version; do
  grep -q -- "^  $option\b" out.txt || fail "--help does not list $option"
done
[ -s err.txt ] && fail "--help: standard error holds: $(cat err.txt)"

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat out.txt)" = "kelmo 1.0.0" ] || fail "--version prints \"$(cat out.txt)\""
[ -s err.txt ] && fail "--version: standard error holds: $(cat err.txt)"

touch a-file
wrong=(
  "--frobnicate" "-x" "--scale" "--scale 0" "--scale 9" "--scale 2x" "--volume -1"
  "--volume 101" "--palette x" "stray" "--mute stray" "--headless" "--screenshot end.png"
  "--dir here --user-dir" "--record a.rec --replay b.rec" "--fullscreen=yes" "-- stray"
  "--re a.rec"
)
for line in "${wrong[@]}"; do
  # shellcheck disable=SC2086
  run $line
  if [ "$status" -ne 2 ]; then
    fail "kelmo $line: status $status, expected 2 ($(head -n1 err.txt))"
    continue
  fi
  [ "$(sed -n 2p err.txt)" = "Usage: kelmo [OPTION]..." ] &&
    [ "$(sed -n 3p err.txt)" = "Try 'kelmo --help' for more information." ] &&
    [ "$(wc -l <err.txt)" -eq 3 ] && head -n1 err.txt | grep -q '^kelmo: ' ||
    fail "kelmo $line: not a complaint and the short usage on standard error:$(printf '\n'; cat err.txt)"
  [ -s out.txt ] && fail "kelmo $line: standard output holds: $(cat out.txt)"
done
echo "ok: ${#wrong[@]} wrong command lines refused with status 2"

# Only the files of this test are in the working directory: nothing was made by the above.
[ "$(ls | sort | tr '\n' ' ')" = "a-file err.txt out.txt " ] || fail "files were made: $(ls)"

# A data directory under a regular file cannot be made: one line naming it, status 1.
for how in "--dir a-file/kelmo" "--user-dir"; do
  # shellcheck disable=SC2086
  XDG_DATA_HOME=$dir/a-file run $how
  [ "$status" -eq 1 ] || fail "kelmo $how under a regular file: status $status, expected 1"
  [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^kelmo: .*$dir/a-file\|^kelmo: .*a-file/kelmo" err.txt ||
    fail "kelmo $how: not one line naming the directory:$(printf '\n'; cat err.txt)"
  echo "ok, $how: $(cat err.txt)"
done

# What was printed must have got out: a full standard output fails with one line.
for line in "--help" "--version" "--replay $recording --headless"; do
  # shellcheck disable=SC2086
  out=/dev/full run $line
  [ "$status" -eq 1 ] && [ "$(cat err.txt)" = "kelmo: write error: No space left on device" ] ||
    fail "kelmo $line >/dev/full: status $status:$(printf '\n'; cat err.txt)"
done
echo "ok: a full standard output fails"

# A last picture that cannot be saved says why.
for shot in /dev/full missing/end.png; do
  run --replay "$recording" --headless --screenshot "$shot"
  case $shot in /dev/full) why="No space left on device" ;; *) why="No such file or directory" ;; esac
  [ "$status" -eq 1 ] && [ "$(cat err.txt)" = "kelmo: cannot write $shot: $why" ] ||
    fail "kelmo --screenshot $shot: status $status:$(printf '\n'; cat err.txt)"
done
echo "ok: a screenshot that cannot be written says why"

# --record into one of the game's own files of this run (or their temporary twins), by any
# name, is refused with one line and status 2, and nothing is touched. Beside them: a link
# to the data directory, a link to the saved games, a hard link of the top ten, a link to a
# temporary twin not there yet.
mkdir data
printf 'saved\r\n' >data/tolva.fil
printf 'top\r\n' >data/tolvatt.dat
ln -s data linked
ln -s data/tolva.fil soft
ln data/tolvatt.dat hard
ln -s data/tolva.tmp dangling
mkdir -p xdg/kelmo
cp data/* xdg/kelmo/
listing() { (cd "$1" && ls -l --time-style=+ | md5sum); }
before=$(listing data)
# Each case: the working directory, then the arguments.
own=(
  ". --dir data --record data/tolva.fil" ". --dir data --record data/tolvatt.dat"
  ". --dir data --record data/tolva.tmp" ". --dir data --record linked/tolvatt.tmp"
  ". --dir data --record soft" ". --dir data --record hard" ". --dir data --record dangling"
  ". --dir data/ --record ./data/../data/tolva.fil" "data --record tolva.fil"
  "data --record ./tolva.tmp" ". --user-dir --record xdg/kelmo/tolvatt.dat"
)
for case in "${own[@]}"; do
  read -r cwd args <<<"$case"
  cd "$cwd"
  # shellcheck disable=SC2086
  XDG_DATA_HOME=$dir/xdg run $args
  cd "$dir"
  [ "$status" -eq 2 ] && [ "$(wc -l <err.txt)" -eq 1 ] &&
    grep -q "^kelmo: --record .* would write over the game's file " err.txt ||
    fail "in $cwd, kelmo $args: status $status:$(printf '\n'; cat err.txt)"
  [ "$(listing data)" = "$before" ] && [ "$(cat data/tolva.fil)" = $'saved\r' ] &&
    [ "$(cat data/tolvatt.dat)" = $'top\r' ] && cmp -s data/tolva.fil xdg/kelmo/tolva.fil &&
    cmp -s data/tolvatt.dat xdg/kelmo/tolvatt.dat || fail "in $cwd, kelmo $args: the files changed"
done
run --dir data --record data/tolva.fil
[ "$(cat err.txt)" = "kelmo: --record data/tolva.fil would write over the game's file data/tolva.fil" ] ||
  fail "the refusal reads: $(cat err.txt)"
echo "ok: ${#own[@]} recordings into the game's own files refused"

# A start that fails (here: no display) leaves the recording's file as it was, or unmade.
# tolva.fil of another directory than the run's is an ordinary file.
printf 'an old game\n' >old.rec
for target in old.rec data/tolva.fil new.rec; do
  run --dir elsewhere --record "$target"
  [ "$status" -eq 1 ] && grep -q "display" err.txt ||
    fail "kelmo --record $target: status $status:$(printf '\n'; cat err.txt)"
done
[ "$(cat old.rec)" = "an old game" ] || fail "a failed start changed old.rec"
[ "$(cat data/tolva.fil)" = $'saved\r' ] || fail "a failed start changed data/tolva.fil"
[ -e new.rec ] && fail "a failed start made new.rec"
echo "ok: a failed start leaves the recording's file alone"

# A replay reads its recording twice (checked whole, then played): one from a pipe as well.
# The recording ends after its files: played to one heartbeat past them, then cut short.
printf 'kelmo recording 1\norigin 0\nfile tolva.fil -\nfile tolvatt.dat -\n' >start.rec
run --replay <(cat start.rec) --headless
[ "$status" -eq 1 ] && [ "$(cat err.txt)" = "kelmo: the recording was cut short at 0 s" ] ||
  fail "a recording from a pipe: status $status:$(printf '\n'; cat err.txt)"
echo "ok, a recording from a pipe: $(cat err.txt)"

[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
