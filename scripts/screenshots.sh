#!/usr/bin/env bash
# Runs the program on a private Xvfb with openbox for a few seconds and saves screenshots of the
# whole screen: screenshots.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"

display=
for n in $(seq 70 120); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }

pids=()
# A session of its own: a machine without a display has no runtime directory either.
runtime=$(mktemp -d)
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime

Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
# After the window manager: it paints the root when it starts.
xsetroot -solid '#3a6ea5'

"$program" &
pids+=($!)
for second in 1 2 3; do
  sleep 1
  import -window root "$out/desktop-$second.png"
done
echo "Screenshots saved in $out/"
