# shellcheck shell=bash
# Sourced by the comparisons with peer runtimes (bench/peers.sh, bench/scenes.sh): the Debian
# packages they need, a work folder and a virtual display that go when the script ends, and the
# sums over a run's figures. The python they run is "$python" where the script names one.

# Installs those of the Debian packages named that are not there yet.
install_missing() {
  [ $# -gt 0 ] || return 0
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@" >/dev/null
}

# Sets work (a fresh folder) and display (an Xvfb of its own on the first free display number,
# ready once this returns); both are gone when the script exits.
start_virtual_display() {
  work="$(mktemp -d)"
  xvfb_pid=""
  trap cleanup EXIT
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# SDL's video driver for a mode: a window of the virtual display, or off-screen.
driver() { [ "$1" = window ] && echo x11 || echo offscreen; }

# Each runner prints its mean and median frame times in milliseconds, or nothing when it failed.
# A peer's output as "mean/median".
figures() {
  "${python:-python3}" -c '
import re, sys
text = sys.stdin.read()
mean, median = re.findall(r"mean_ms=([0-9.]+)", text), re.findall(r"median_ms=([0-9.]+)", text)
if mean and median: print("%.2f/%.2f" % (float(mean[-1]), float(median[-1])))'
}
median() { "${python:-python3}" -c 'import statistics,sys; v=[float(x) for x in sys.argv[1:] if x]; print("%.2f" % statistics.median(v) if v else "?")' "$@"; }
ratio() { "${python:-python3}" -c 'import sys; a,b=sys.argv[1:]; print("?" if "?" in (a,b) or float(b)==0 else "%.2f" % (float(a)/float(b)))' "$1" "$2"; }
# The one-minute load average, and the range of those read.
load() { cut -d' ' -f1 /proc/loadavg; }
span() { "${python:-python3}" -c 'import sys; v=[float(x) for x in sys.argv[1:]]; print("%.1f-%.1f" % (min(v), max(v)) if v else "?")' "$@"; }
# The first or second of each run's "mean/median" figures; "-" stands for a run not made.
part() { local k=$1 v out=(); shift; for v in "$@"; do [ "$v" = - ] || out+=("$(cut -d/ -f"$k" <<<"$v")"); done; echo "${out[@]}"; }
