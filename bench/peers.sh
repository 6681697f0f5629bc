#!/usr/bin/env bash
# Sprite scene against the peer runtime: for each N (default 1000 5000 10000) runs our
# sprite_bench scene and the peer's bunnymark interleaved, both off-screen, pinned to two cores
# with two rasteriser threads, and prints the medians and their ratio:
#   N=<n> ours_ms=<median> peer_ms=<median> ratio=<ours/peer>
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
peer_dir="${PEER_DIR:-$root/../shared/peers/love-bunnymark}"
[ -d "$peer_dir" ] || peer_dir=/work/shared/peers/love-bunnymark
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 5000 10000)

# Our side: the default (RelWithDebInfo) build of the scene benchmark.
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset default >/dev/null)
fi
cmake --build "$root/build" --target sprite_bench -j2 >/dev/null
bench="$(find "$root/build" -name sprite_bench -type f -perm -u+x | head -n1)"
[ -n "$bench" ] || { echo "sprite_bench was not built" >&2; exit 1; }

# The peer: its Debian package.
if ! command -v love >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y love >/dev/null; else sudo apt-get install -y love >/dev/null; fi
fi

export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2
pin=(taskset -c 0,1)

# The runner logs to standard output, so the results go to a file of their own.
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
ours() {
  "${pin[@]}" "$bench" --benchmark_filter="BM_Bunnymark/$1/" --benchmark_out="$out" \
    --benchmark_out_format=json >/dev/null 2>&1 || return 0
  python3 -c 'import json,sys; print("%.2f" % json.load(open(sys.argv[1]))["benchmarks"][0]["median_ms"])' "$out"
}

peer() {
  (cd "$peer_dir" && BUNNIES="$1" "${pin[@]}" love . 2>/dev/null) |
    sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' | tail -n1
}

for n in "${counts[@]}"; do
  o="$(ours "$n")"
  p="$(peer "$n")"
  if [ -z "$o" ] || [ -z "$p" ]; then
    echo "N=$n ours_ms=${o:-?} peer_ms=${p:-?} ratio=?"
    continue
  fi
  echo "N=$n ours_ms=$o peer_ms=$p ratio=$(python3 -c "print('%.2f' % ($o / $p))")"
done
