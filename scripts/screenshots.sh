#!/usr/bin/env bash
# Runs the program on a private Xvfb with openbox for a few seconds and saves screenshots of the
# whole screen: screenshots.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/private-display.sh"

# Seconds the program may take to show its window.
readonly kWindowTimeout=20

# A session of its own: a machine without a display has no runtime directory either.
runtime=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && private_display_end_process "$program_pid"
  private_display_stop
  rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$runtime

private_display_start --window-manager --size 1280x720
export DISPLAY=$PRIVATE_DISPLAY
# After the window manager: it paints the root when it starts.
xsetroot -solid '#3a6ea5'

"$program" &
program_pid=$!
# The window manager lists every window it manages; the program's is the first.
shown=0
for ((tenth = 0; tenth < kWindowTimeout * 10; tenth++)); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "$program ended before it showed a window" >&2
    exit 1
  fi
  if xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'; then shown=1; break; fi
  sleep 0.1
done
[ "$shown" -eq 1 ] || { echo "$program showed no window within $kWindowTimeout s" >&2; exit 1; }

# One screenshot a second: the lights change in between.
for second in 1 2 3; do
  sleep 1
  import -window root "$out/desktop-$second.png"
done
echo "Screenshots saved in $out/"
