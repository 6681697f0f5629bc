#!/usr/bin/env bash
# The sprite scene against two peer runtimes, like for like: N alpha-blended 32 × 32 sprites
# sampled linearly in a 1440 × 900 window, vsync off, 120 warm-up frames and the median of the
# next 600. Ours is bench/sprite_bench (BM_Bunnymark); the peers are LÖVE (Debian `love`,
# ../shared/peers/love-bunnymark) and Godot 3 (Debian `godot3-runner`, GLES2,
# ../shared/peers/godot-bunnymark). Two modes:
#   offscreen  ours and LÖVE draw off-screen (SDL's offscreen driver); Godot 3 has no off-screen
#              renderer, so it draws into a window of a virtual display (Xvfb) in both modes and
#              is run once per round and N, its figure standing in both modes' lines;
#   window     all three draw into a window of a virtual display (Xvfb) and present every frame.
# Every program is pinned to the same two cores with two rasteriser threads, and the runs are
# interleaved (ours, LÖVE, Godot for each N in turn, ROUNDS times; the medians of the rounds are
# printed, with the range of the one-minute load average read before each run).
#
# Sampling is the same for all three: each takes the time at one point of every frame, with
# nothing in between waiting for the device, and gives the mean and the median of the intervals.
# The software renderer draws on threads of its own and lets a program queue frames ahead of it,
# so once the warm-up has filled that queue the mean interval is the pace of whole frames; the
# median can be far below it, as queued frames come in bursts of quick ones between a few that
# wait long, and the bursts differ from one program to another. The ratios are of the means. Off-screen, ours and LÖVE's
# present is a swap of an EGL pbuffer, which waits for nothing; in a window every present reads
# or copies the frame out and so waits for it to be drawn. (Our benchmark once read a pixel after
# each frame: off-screen that made ours wait while LÖVE's frames queued.) LÖVE's standard loop
# sleeps 1 ms after each frame and its figure spans whole loops; it runs here through that same
# loop without the sleep, as ours and Godot's have none.
#   bench/peers.sh [N ...]        default N: 1000 5000 10000 20000 50000 (0: an empty frame)
#   MODES="offscreen window" ROUNDS=1 CORES=0,1 SPRITE_BENCH=<program>
#   PEERS="love godot"            the peers to run; one left out prints "?" for its figures
#   WARMUP=120 FRAMES=600         fewer frames for every program alike, for a shorter round
# prints, per mode, one line per N:
#   N=<n> ours_ms= love_ms= godot_ms= ratio_love=<ours/love> ratio_godot=<ours/godot> ours_median= love_median=
#     godot_median= rounds=<r> load=<min>-<max>
# each figure the median over the rounds of a run's mean (or median) frame time in milliseconds.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/peer_runs.sh
. "$here/peer_runs.sh"
root="$(dirname "$here")"
peers="${PEERS_DIR:-$root/../shared/peers}"
[ -d "$peers/love-bunnymark" ] || peers=/work/shared/peers
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 5000 10000 20000 50000)
read -r -a modes <<<"${MODES:-offscreen window}"
read -r -a peers_run <<<"${PEERS:-love godot}"
wanted() { [[ " ${peers_run[*]} " == *" $1 "* ]]; }
rounds="${ROUNDS:-1}"
warmup="${WARMUP:-120}" frames="${FRAMES:-600}"
pin=(taskset -c "${CORES:-0,1}")
export LP_NUM_THREADS=2

# Our side: the bench build (RelWithDebInfo) of the scene benchmark, or the program SPRITE_BENCH
# names (a copy kept from an earlier build, to compare two builds in one run).
bench="${SPRITE_BENCH:-}"
if [ -z "$bench" ]; then
  if [ ! -f "$root/build-bench/CMakeCache.txt" ]; then
    (cd "$root" && cmake --preset bench >/dev/null)
  fi
  cmake --build "$root/build-bench" --target sprite_bench -j2 >/dev/null
  bench="$(find "$root/build-bench" -name sprite_bench -type f -perm -u+x | head -n1)"
fi
[ -n "$bench" ] || { echo "sprite_bench was not built" >&2; exit 1; }

# The peers and the virtual display: their Debian packages.
missing=()
wanted love && ! command -v love >/dev/null 2>&1 && missing+=(love)
wanted godot && ! command -v godot3-runner >/dev/null 2>&1 && missing+=(godot3-runner)
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
install_missing "${missing[@]}"

# One virtual display for every windowed run.
start_virtual_display

# The peers' own scenes and settings, with the frame counts asked for (the same order statistics:
# the median is the (frames/2)th interval, the 95th percentile the (frames × 0.95)th).
mkdir -p "$work/love" "$work/godot"
cp "$peers/love-bunnymark/conf.lua" "$work/love/conf.lua"
sed -e "s/frame > 120/frame > $warmup/" -e "s/#times >= 600/#times >= $frames/" \
  -e "s/times\[300\]/times[$((frames / 2))]/" -e "s/times\[570\]/times[$((frames * 95 / 100))]/" \
  "$peers/love-bunnymark/main.lua" >"$work/love/scene.lua"
cp "$peers/godot-bunnymark/project.godot" "$peers/godot-bunnymark/main.tscn" "$work/godot/"
sed -e "s/frame > 120/frame > $warmup/" -e "s/times.size() >= 600/times.size() >= $frames/" \
  -e "s/times\[299\]/times[$((frames / 2 - 1))]/" -e "s/times\[569\]/times[$((frames * 95 / 100 - 1))]/" \
  -e "s/^\t\ttimes.sort()/\t\tvar total = 0.0\n\t\tfor t in times:\n\t\t\ttotal += t\n\t\ttimes.sort()/" \
  -e "s/^\t\tget_tree().quit()/\t\tprint(\"godot bunnymark mean_ms=%.3f\" % (total \/ times.size()))\n\t\tget_tree().quit()/" \
  "$peers/godot-bunnymark/main.gd" >"$work/godot/main.gd"
export SPRITE_WARMUP="$warmup" SPRITE_FRAMES="$frames"

# LÖVE run through its standard loop minus the sleep.
cat >"$work/love/main.lua" <<EOF
dofile("$work/love/scene.lua")
local drawn, since = 0, 0
function love.run()
  if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
  if love.timer then love.timer.step() end
  local dt = 0
  return function()
    if love.event then
      love.event.pump()
      for name, a, b, c, d, e, f in love.event.poll() do
        if name == "quit" then
          if not love.quit or not love.quit() then return a or 0 end
        end
        love.handlers[name](a, b, c, d, e, f)
      end
    end
    if love.timer then dt = love.timer.step() end
    if love.update then love.update(dt) end
    if love.graphics and love.graphics.isActive() then
      love.graphics.origin()
      love.graphics.clear(love.graphics.getBackgroundColor())
      if love.draw then love.draw() end
      -- The mean of the intervals the scene's median is taken from: the frames after the warm-up.
      drawn = drawn + 1
      if drawn == $warmup then since = love.timer.getTime() end
      if drawn == $((warmup + frames)) then
        print(string.format("love bunnymark mean_ms=%.3f", (love.timer.getTime() - since) * 1000 / $frames))
      end
      love.graphics.present()
    end
  end
end
EOF

ours() {  # n mode
  local out="$work/ours.json"
  DISPLAY=":$display" SDL_VIDEODRIVER="$(driver "$2")" "${pin[@]}" "$bench" --benchmark_filter="BM_Bunnymark/$1/" \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1 || return 0
  python3 -c 'import json,sys; b=json.load(open(sys.argv[1]))["benchmarks"][0]; print("%.2f/%.2f" % (b["mean_ms"], b["median_ms"]))' "$out"
}
love_ms() {  # n mode
  (cd "$work/love" && DISPLAY=":$display" SDL_VIDEODRIVER="$(driver "$2")" BUNNIES="$1" "${pin[@]}" love . 2>/dev/null) |
    figures
}
godot_ms() {  # n
  DISPLAY=":$display" BUNNIES="$1" "${pin[@]}" godot3-runner --path "$work/godot" --audio-driver Dummy \
    2>/dev/null | figures
}
declare -A got godot_round
for round in $(seq "$rounds"); do
  for mode in "${modes[@]}"; do
    for n in "${counts[@]}"; do
      l1=$(load) o=$(ours "$n" "$mode")
      l2=$(load) l=""
      if wanted love; then l=$(love_ms "$n" "$mode"); fi
      got[$mode,$n,ours]+=" $o" got[$mode,$n,love]+=" $l" got[$mode,$n,load]+=" $l1 $l2"
      g=-
      if wanted godot && [ "${godot_round[$n]:-}" != "$round" ]; then
        l3=$(load) g=$(godot_ms "$n")
        godot_round[$n]=$round
        for m in "${modes[@]}"; do got[$m,$n,godot]+=" $g" got[$m,$n,load]+=" $l3"; done
      fi
      # Each run as it comes, for a round cut short.
      echo "round=$round mode=$mode N=$n ours_ms=$o love_ms=$l godot_ms=$g load=$l1,$l2${l3:+,$l3}" >&2
      l3=""
    done
  done
done

for mode in "${modes[@]}"; do
  echo "mode=$mode"
  for n in "${counts[@]}"; do
    # shellcheck disable=SC2086
    {
      o=$(median $(part 1 ${got[$mode,$n,ours]})) l=$(median $(part 1 ${got[$mode,$n,love]}))
      g=$(median $(part 1 ${got[$mode,$n,godot]:-}))
      om=$(median $(part 2 ${got[$mode,$n,ours]})) lm=$(median $(part 2 ${got[$mode,$n,love]}))
      gm=$(median $(part 2 ${got[$mode,$n,godot]:-}))
      echo "N=$n ours_ms=$o love_ms=$l godot_ms=$g ratio_love=$(ratio "$o" "$l") ratio_godot=$(ratio "$o" "$g")" \
        "ours_median=$om love_median=$lm godot_median=$gm rounds=$rounds load=$(span ${got[$mode,$n,load]})"
    }
  done
done
