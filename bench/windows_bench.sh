#!/usr/bin/env bash
# kelmo.exe under Wine beside the Linux window, in one run under one Xvfb: the start-up time
# (from the start of the program to the title screen read back from the window) and the
# share of a core used while the title screen waits for a key (the process's own CPU time,
# and for Wine the wineserver's as well), each program RUNS times in turn.
# usage: windows_bench.sh KELMO KELMO_EXE XWD_TEXT [RUNS [SECONDS]]
# (xvfb.sh's server; pin it with taskset -c N to a core of its own, as doc/benchmarks.md says)
set -uo pipefail
kelmo=$(realpath "$1") exe=$(realpath "$2") xwd_text=$(realpath "$3") runs=${4:-3} seconds=${5:-10}
source "$(dirname "$0")/../tests/window/xvfb.sh"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
timeout 120 wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
# The server stays between the runs, as it does on a desktop where Wine has been started once.
wineserver -p 600

# CPU nanoseconds of every thread of process $1 (the scheduler's count, finer than ticks).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%d", n }'; }
now() { date +%s.%N; }

one() {
  local what=$1; shift
  local start pid window server_pid server_before server_after before after took
  start=$(now)
  "$@" --scale 1 --mute >>"$work/app.log" 2>&1 &
  app_pid=$!
  # Polled at 20 ms: xdotool's own --sync waits half a second between its looks.
  local tries=1500
  window=
  while [ -z "$window" ] && ((tries-- > 0)); do
    window=$(xdotool search --name '^KELMO$' 2>/dev/null | head -n1)
    [ -n "$window" ] || sleep 0.02
  done
  [ -n "$window" ] || fail "$what: no window"
  while ! at 17 31 "Select Game Option" && ((tries-- > 0)); do sleep 0.02; done
  ((tries > 0)) || fail "$what: no title screen"
  took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }')
  # wine execs its loader, which runs the program in the same process.
  pid=$app_pid
  server_pid=
  [ "$what" = wine ] && server_pid=$(pgrep -n '^wineserver')
  before=$(cpu_ns "$pid") server_before=$([ -n "$server_pid" ] && cpu_ns "$server_pid" || echo 0)
  sleep "$seconds"
  after=$(cpu_ns "$pid") server_after=$([ -n "$server_pid" ] && cpu_ns "$server_pid" || echo 0)
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key e
  within 20 eval '! kill -0 $app_pid' || kill "$app_pid"
  wait "$app_pid" 2>/dev/null
  app_pid=
  # The next run must not find this window on its way out.
  within 10 eval '! xdotool search --name "^KELMO\$" >/dev/null' || fail "$what: the window stays"
  awk -v w="$what" -v t="$took" -v p=$((after - before)) -v s=$((server_after - server_before)) \
      -v secs="$seconds" \
      'BEGIN { printf "%-5s start-up %s s, idle CPU %.2f %% (program) + %.2f %% (wineserver)\n",
               w, t, 100 * p / 1e9 / secs, 100 * s / 1e9 / secs }'
}

for ((i = 0; i < runs; ++i)); do
  one linux "$kelmo"
  one wine wine "$exe"
done
