#!/bin/bash
# Plays a scripted input into the game on a virtual display of its own and saves the screen at the
# given times, from a fresh save area (or a copy of one given with -save).
#
#   tools/screengrab/shoot.sh [-save <folder>] <input script> <out prefix> <seconds>...
#
# Writes <out prefix>-<seconds>.png for each time and <out prefix>.log with the game's output, and
# keeps the save area the run leaves in <out prefix>-save/ (its Logs/Log.txt holds the game's log).
# Needs the default build (build/bin/driftwake, input_script, screen_grab) and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
save=""
if [ "${1:-}" = "-save" ]; then save=$2; shift 2; fi
[ $# -ge 3 ] || { echo "usage: $0 [-save <folder>] <input script> <out prefix> <seconds>..." >&2; exit 2; }
script=$1 prefix=$2
shift 2
bin=$here/build/bin
work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; } || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$prefix-save"
  cp -r "$work/home/.local/share" "$prefix-save" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$bin/input_script" "$script" "$work/input.rec" >/dev/null
mkdir -p "$work/home/.local/share"
[ -z "$save" ] || cp -r "$save/." "$work/home/.local/share/"
display=$((100 + RANDOM % 800))
Xvfb ":$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
(cd "$here" && DISPLAY=":$display" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
  exec "$bin/driftwake" -playback "$work/input.rec") >"$prefix.log" 2>&1 &
game_pid=$!
start=$SECONDS
for at in "$@"; do
  while [ $((SECONDS - start)) -lt "$at" ]; do sleep 0.2; done
  DISPLAY=":$display" "$bin/screen_grab" "$prefix-$at.png"
  echo "$prefix-$at.png"
done
