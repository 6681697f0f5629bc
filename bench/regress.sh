#!/usr/bin/env bash
# A change timed against the commit before it: builds BASE and this work tree in release (the
# `bench` preset, RelWithDebInfo as the program ships), runs the same benchmarks of both
# interleaved (base, work, base, work, ... for ROUNDS rounds, each program pinned to the same
# cores) and prints, for every figure both builds report, the ratio work/base of the medians over
# the rounds with the spread of the round-by-round ratios and the range of the one-minute load
# average read before each run. The machine is shared, so only the ratio of two builds run side by
# side means anything; a figure run once says little.
#   bench/regress.sh BASE [BENCH[:FILTER] ...]
# BASE is a commit (its checkout is made once, as a detached git worktree under
# build-regress/<commit>/, and built there), a checkout of the project (built in its build-bench/)
# or a build folder that already holds bin/<bench> programs.
# BENCH is a benchmark program of bench/ (its name, e.g. step_bench) and FILTER a Google Benchmark
# filter (a regular expression over the benchmarks' names); by default the runner's hot paths and
# the scene and game frame benchmarks:
#   step_bench:StepAndDrawPasses ds_bench:Priority particle_bench:ParticleUpdate
#   sprite_bench draw_bench idle_bench 'ship_bench:ShipStep|Frame' guards_bench station_bench
# A program that either build lacks (an older commit without it) or a figure one of them does not
# report is named and left out.
#   ROUNDS=5 CORES=0,1 JOBS=3 MIN_TIME=<seconds a benchmark runs, Google Benchmark's default if unset>
# prints a line per figure:
#   <program>/<benchmark> <figure> base=<median> work=<median> ratio=<work/base> spread=<min>-<max>
# the figure being real_time (the benchmark's own time unit) or one of its counters named ns_per_*
# (a cost per item in nanoseconds), and a last line with the load range over the whole run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
[ $# -ge 1 ] || { sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
base_arg="$1"
shift
benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(step_bench:StepAndDrawPasses ds_bench:Priority particle_bench:ParticleUpdate
  sprite_bench draw_bench idle_bench 'ship_bench:ShipStep|Frame' guards_bench station_bench)
rounds="${ROUNDS:-5}"
[ "$rounds" -ge 1 ] || { echo "ROUNDS must be at least 1" >&2; exit 2; }
jobs="${JOBS:-3}"
pin=(taskset -c "${CORES:-0,1}")
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
command -v python3 >/dev/null || { echo "python3 is needed to read the benchmarks' figures" >&2; exit 1; }

names=()
for b in "${benches[@]}"; do names+=("${b%%:*}"); done

# Configures (once) and builds the named programs in the checkout $1's build-bench/.
build_checkout() {
  local checkout="$1"
  # An older commit may lack the preset: its settings are given as the preset gives them.
  if [ ! -f "$checkout/build-bench/CMakeCache.txt" ]; then
    if grep -q '"name": "bench"' "$checkout/CMakePresets.json"; then
      (cd "$checkout" && cmake --preset bench >/dev/null)
    else
      (cd "$checkout" && cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_SANITIZE=OFF \
        -DDW_TESTS=ON -DDW_BENCH=ON >/dev/null)
    fi
  fi
  local present=()
  for n in "${names[@]}"; do [ -f "$checkout/bench/$n.cpp" ] && present+=("$n"); done
  [ ${#present[@]} -eq 0 ] || cmake --build "$checkout/build-bench" -j "$jobs" --target "${present[@]}" >/dev/null
}

# The base: a build folder, a checkout, or a commit checked out under build-regress/.
if [ -d "$base_arg/bin" ] && [ ! -f "$base_arg/CMakePresets.json" ]; then
  base_bin="$(cd "$base_arg/bin" && pwd)"
  base_name="$base_arg"
elif [ -f "$base_arg/CMakePresets.json" ]; then
  base_checkout="$(cd "$base_arg" && pwd)"
  build_checkout "$base_checkout"
  base_bin="$base_checkout/build-bench/bin"
  base_name="$base_arg"
else
  commit="$(git -C "$root" rev-parse --verify --quiet "$base_arg^{commit}")" ||
    { echo "$base_arg is neither a build folder, a checkout nor a commit" >&2; exit 2; }
  base_checkout="$root/build-regress/${commit:0:12}"
  if [ ! -f "$base_checkout/CMakePresets.json" ]; then
    # --force: a checkout deleted by hand may still be registered.
    git -C "$root" worktree add --force --detach "$base_checkout" "$commit" >/dev/null
  fi
  build_checkout "$base_checkout"
  base_bin="$base_checkout/build-bench/bin"
  base_name="$(git -C "$root" log -1 --format='%h %s' "$commit" | cut -c1-72)"
fi
build_checkout "$root"
work_bin="$root/build-bench/bin"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/loads"

run_one() {  # side program filter round
  local side="$1" program="$2" filter="$3" round="$4" bin
  [ "$side" = base ] && bin="$base_bin/$program" || bin="$work_bin/$program"
  local args=(--benchmark_format=json --benchmark_out_format=json
              --benchmark_out="$work/$side.$program.$round.json")
  [ -z "$filter" ] || args+=(--benchmark_filter="$filter")
  [ -z "${MIN_TIME:-}" ] || args+=(--benchmark_min_time="$MIN_TIME")
  cut -d' ' -f1 /proc/loadavg >>"$work/loads"
  # The game benchmarks find their art and scripts from the build folder they were built in.
  if ! (cd "$(dirname "$bin")" && "${pin[@]}" "$bin" "${args[@]}" >/dev/null 2>"$work/$side.$program.$round.err"); then
    echo "$side $program failed in round $round:" >&2
    tail -5 "$work/$side.$program.$round.err" >&2
  fi
}

echo "base: $base_name"
echo "work: $(git -C "$root" log -1 --format='%h %s' | cut -c1-72)$(git -C "$root" diff --quiet HEAD -- . ':!build-*' || echo ' (with changes not committed)')"
for b in "${benches[@]}"; do
  program="${b%%:*}"
  filter=""; [[ "$b" == *:* ]] && filter="${b#*:}"
  if [ ! -x "$base_bin/$program" ] || [ ! -x "$work_bin/$program" ]; then
    echo "$program: not built on both sides, left out"
    continue
  fi
  for r in $(seq "$rounds"); do
    # Which side goes first alternates, so a drift in the machine's load over a round does not
    # always fall on the same side.
    if [ $((r % 2)) -eq 1 ]; then order=(base work); else order=(work base); fi
    for side in "${order[@]}"; do run_one "$side" "$program" "$filter" "$r"; done
  done
done

python3 - "$work" "$rounds" "${names[@]}" <<'EOF'
import json, os, statistics, sys

folder, rounds, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def figures(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return {}
    out = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        name = b["name"]
        out[(name, "real_time")] = (b["real_time"], b.get("time_unit", "ns"))
        for key, value in b.items():
            if key.startswith("ns_per") and isinstance(value, (int, float)):
                # Some benchmarks give the cost per item as an inverted rate, in seconds.
                out[(name, key)] = (value * 1e9 if 0 < value < 1e-3 else value, "ns")
    return out

seen = set()
for program in programs:
    if program in seen:
        continue
    seen.add(program)
    runs = {side: [figures(os.path.join(folder, f"{side}.{program}.{r}.json")) for r in range(1, rounds + 1)]
            for side in ("base", "work")}
    keys = []
    for run in runs["base"] + runs["work"]:
        for k in run:
            if k not in keys:
                keys.append(k)
    for key in keys:
        pairs = [(b[key][0], w[key][0]) for b, w in zip(runs["base"], runs["work"]) if key in b and key in w]
        if not pairs:
            side = "base" if all(key not in b for b in runs["base"]) else "work"
            print(f"{program}/{key[0]} {key[1]}: only the {'work' if side == 'base' else 'base'} build reports it")
            continue
        unit = next(run[key][1] for run in runs["base"] if key in run)
        base = statistics.median(p[0] for p in pairs)
        work = statistics.median(p[1] for p in pairs)
        ratios = [w / b for b, w in pairs if b > 0]
        ratio = work / base if base > 0 else float("nan")
        spread = f"{min(ratios):.3f}-{max(ratios):.3f}" if ratios else "?"
        print(f"{program}/{key[0]} {key[1]} base={base:.4g}{unit} work={work:.4g}{unit} "
              f"ratio={ratio:.3f} spread={spread} rounds={len(pairs)}")

with open(os.path.join(folder, "loads")) as f:
    loads = [float(x) for x in f.read().split()]
if loads:
    print(f"load={min(loads):.2f}-{max(loads):.2f} over {len(loads)} runs")
EOF
