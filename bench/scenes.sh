#!/usr/bin/env bash
# The game's typical scenes against a peer runtime drawing the same frames. Each scene is a frame
# of the real game recorded at a playthrough's step (`scenes record`, bench/scenes.cpp) and drawn
# again and again: ours replays the recorded device calls on our device (`scenes replay`), LÖVE 11.4
# (Debian `love`) draws the same quads into the same canvases from the frame list
# bench/peers/scene_replay/convert.py makes of it. Before timing, the first frame each draws is
# compared with the game's own picture of that step (compare.py: at most one pixel in 100 may
# differ by more than 24 in a channel), so both are known to draw the same frame.
#   offscreen  both draw off-screen (SDL's offscreen driver);
#   window     both draw into a window of a virtual display (Xvfb) and present every frame.
# Both programs are pinned to the same two cores with two rasteriser threads, interleaved (ours,
# LÖVE for each scene in turn, ROUNDS times); each takes the time at one point of every frame and
# gives the mean and the median of the intervals after the warm-up (see bench/peers.sh for why the
# ratio is of the means). The medians over the rounds are printed, with the range of the one-minute
# load average read before each run.
#   bench/scenes.sh [SCENE ...]     default: every scene `scenes list` names
#   MODES="offscreen window" ROUNDS=1 CORES=0,1 WARMUP=120 FRAMES=600
#   RECORD=1                        record the scenes again even when the build folder has them
# prints, per scene, what its frame asks of the device (draws, triangles, state changes, target
# changes, clears, copies, the pixels its triangles and copies cover, and those as screens: the
# recording holds what reaches the renderer, after what a window's device leaves out, and a draw made within
# rectangles counts its pixels within them; `within=` counts such draws), the CPU side of the game's
# frames before it (the main thread's processor time a frame, split by the game's systems, each in
# milliseconds and as a share of a 16.7 ms frame: scenes.cpp CpuSplit) and, per mode and scene:
#   scene=<name> screens=<shaded screens> ours_ms= love_ms= ratio=<ours/love> ours_median= love_median= rounds=<r> load=<min>-<max>
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
read -r -a modes <<<"${MODES:-offscreen window}"
rounds="${ROUNDS:-1}"
warmup="${WARMUP:-120}" frames="${FRAMES:-600}"
pin=(taskset -c "${CORES:-0,1}")
python=/usr/bin/python3
# shellcheck source=bench/peer_runs.sh
. "$here/peer_runs.sh"

# The peer, the virtual display and the picture library: their Debian packages.
missing=()
command -v love >/dev/null 2>&1 || missing+=(love)
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
"$python" -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
install_missing "${missing[@]}"

if [ ! -f "$root/build-bench/CMakeCache.txt" ]; then (cd "$root" && cmake --preset bench >/dev/null); fi
cmake --build "$root/build-bench" --target scenes -j "${JOBS:-3}" >/dev/null
scenes_bin="$root/build-bench/bin/scenes"
recorded="$root/build-bench/scenes"

# Scenes the game benchmarks draw on the game test host (a frame of their replay on the real
# device, recorded through DW_SCENE_RECORD, bench/bench_replay_scene.h): no playthrough reaches a
# ship this large or this many guards yet. A recording run draws through the window's devices in
# front of the capturing one, as the game's scenes are recorded, so the recording holds what a
# window's devices hand the renderer; the benchmarks' timed runs draw through the lazy device alone,
# as a run without a window does. name program filter recording
bench_scenes=(
  "ship_modules ship_bench BM_Frame1280x720ArtSizedModules/ oShipsReplay-1"
  "guards_close guard_drawing_bench BM_GuardsFrame1280x720/1000/ oGuardsReplay-1"
)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <("$scenes_bin" list | cut -f1)
  for b in "${bench_scenes[@]}"; do names+=("${b%% *}"); done
fi
need=()
for s in "${names[@]}"; do
  [ -z "${RECORD:-}" ] && [ -f "$recorded/$s/frame.txt" ] && continue
  from_bench=""
  for b in "${bench_scenes[@]}"; do
    read -r name program filter recording <<<"$b"
    [ "$name" = "$s" ] || continue
    from_bench=1
    cmake --build "$root/build-bench" --target "$program" -j "${JOBS:-3}" >/dev/null
    rm -rf "$recorded/bench" "$recorded/$s"
    (cd "$root/build-bench" && DW_SCENE_RECORD="$recorded/bench" "bin/$program" --benchmark_filter="$filter" >/dev/null 2>&1) || true
    mkdir -p "$recorded"
    mv "$recorded/bench/$recording" "$recorded/$s"
    rm -rf "$recorded/bench"
  done
  [ -n "$from_bench" ] || need+=("$s")
done
# Recorded with the rasteriser's two threads, as a player's run draws: the CPU split of each scene
# (cpu.txt, the 60 frames before the recorded one) is then the main thread's own work.
[ ${#need[@]} -eq 0 ] || LP_NUM_THREADS=2 "${pin[@]}" "$scenes_bin" record --out "$recorded" "${need[@]}" 2>/dev/null >/dev/null

start_virtual_display

export LP_NUM_THREADS=2
# Each program's own line: its mean and median frame times and its resident memory at the first frame.
ours_run() {  # scene mode warmup frames [png]
  DISPLAY=":$display" SDL_VIDEODRIVER="$(driver "$2")" "${pin[@]}" "$scenes_bin" replay "$recorded/$1" \
    --warmup "$3" --frames "$4" ${5:+--png "$5"} 2>/dev/null || true
}
love_run() {  # scene mode warmup frames [png]
  (cd "$here/peers/scene_replay" && DISPLAY=":$display" SDL_VIDEODRIVER="$(driver "$2")" SCENE_DIR="$work/$1" \
    WARMUP="$3" FRAMES="$4" PNG="${5:-}" "${pin[@]}" love . 2>/dev/null) || true
}
ours() { ours_run "$@" | figures; }
love_ms() { love_run "$@" | figures; }
rss() { grep -o 'rss_kb=[0-9]*' | tail -n1 | cut -d= -f2; }

# Each scene converted for LÖVE, what it asks of the device, and the first frame of each compared
# with the game's own picture of it.
same=1
declare -A screens
for s in "${names[@]}"; do
  made=$("$python" "$here/peers/scene_replay/convert.py" "$recorded/$s" "$work/$s")
  echo "scene=$s $made"
  screens[$s]=$(grep -o 'screens=[0-9.]*' <<<"$made" | cut -d= -f2)
  [ ! -f "$recorded/$s/cpu.txt" ] || echo "  cpu: $(cat "$recorded/$s/cpu.txt")"
  ours_rss=$(ours_run "$s" window 0 2 "$work/$s-ours.png" | rss)
  love_rss=$(love_run "$s" window 0 2 "$work/$s-love.png" | rss)
  echo "  resident at the first frame in a window, the scene's textures loaded: ours_kb=$ours_rss love_kb=$love_rss" \
    "ratio=$(ratio "${ours_rss:-?}" "${love_rss:-?}")"
  # A scene of the benchmarks has no picture of the game's own: LÖVE's is compared with ours.
  reference="$recorded/$s/game.png" against="the game's frame" who_all=(ours love)
  [ -f "$reference" ] || { reference="$work/$s-ours.png" against="ours" who_all=(love); }
  for who in "${who_all[@]}"; do
    if ! c=$("$python" "$here/peers/scene_replay/compare.py" "$work/$s-$who.png" "$reference"); then same=0; fi
    echo "  $who against $against: $c"
  done
done
[ "$same" = 1 ] || echo "a replay does not draw the game's frame: its figure compares different work" >&2

declare -A got
for round in $(seq "$rounds"); do
  for mode in "${modes[@]}"; do
    for s in "${names[@]}"; do
      l1=$(load) o=$(ours "$s" "$mode" "$warmup" "$frames")
      l2=$(load) l=$(love_ms "$s" "$mode" "$warmup" "$frames")
      got[$mode,$s,ours]+=" $o" got[$mode,$s,love]+=" $l" got[$mode,$s,load]+=" $l1 $l2"
      echo "round=$round mode=$mode scene=$s ours_ms=$o love_ms=$l load=$l1,$l2" >&2
    done
  done
done

for mode in "${modes[@]}"; do
  echo "mode=$mode"
  for s in "${names[@]}"; do
    # shellcheck disable=SC2086
    {
      o=$(median $(part 1 ${got[$mode,$s,ours]})) l=$(median $(part 1 ${got[$mode,$s,love]}))
      om=$(median $(part 2 ${got[$mode,$s,ours]})) lm=$(median $(part 2 ${got[$mode,$s,love]}))
      echo "scene=$s screens=${screens[$s]:-?} ours_ms=$o love_ms=$l ratio=$(ratio "$o" "$l") ours_median=$om love_median=$lm rounds=$rounds" \
        "load=$(span ${got[$mode,$s,load]})"
    }
  done
done
