#!/usr/bin/env bash
# The program's command line as a player meets it: --help and --version, a wrong command line
# of each kind refused with a short usage and status 2, and a data directory that cannot be
# made refused with one line and status 1; a replay from a pipe. No display is reachable, so an
# attempt to open the window would show up as a display error instead.
# usage: command_line_test.sh KELMO
set -u
kelmo=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Runs the program with arguments "$@"; leaves status, out.txt and err.txt.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
    timeout 20 "$kelmo" "$@" >out.txt 2>err.txt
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
  "--dir here --user-dir" "--record a.rec --replay b.rec" "--fullscreen=yes"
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

# A replay reads its recording twice (checked whole, then played): one from a pipe as well.
# The recording ends after its files: played to one heartbeat past them, then cut short.
printf 'kelmo recording 1\norigin 0\nfile tolva.fil -\nfile tolvatt.dat -\n' >start.rec
run --replay <(cat start.rec) --headless
[ "$status" -eq 1 ] && [ "$(cat err.txt)" = "kelmo: the recording was cut short at 0 s" ] ||
  fail "a recording from a pipe: status $status:$(printf '\n'; cat err.txt)"
echo "ok, a recording from a pipe: $(cat err.txt)"

[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
