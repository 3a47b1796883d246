#!/usr/bin/env bash
# wayland_strip.sh: the strip on sway (headless, the pixman renderer) as the layer surface it is
# where the compositor offers the layer shell, against the XWayland window it is without one (the
# program given no Wayland socket), in one run and in one sway: start-up to the first frame on the
# screen, Wayland requests a tick (the program's own for the layer surface; XWayland's, which
# shows the X11 window, for the other), and the program's bursts of wake-ups, voluntary context
# switches and CPU time a tick, all threads. Prints a Markdown table of medians and ratios.
#
# Usage: bench/wayland_strip.sh [BUILD_DIR]      (default: build/bench of this checkout)
# Environment: RUNS (start-ups of each, taken in turn, default 11), BLINK_SECONDS (default 20).
# Needs sway, grim, setpriv and xprop (Debian: sway grim util-linux x11-utils); run as root, as sway runs as user
# nobody (it refuses root) and every client of it as that user too.
set -u -o pipefail

readonly RUNS=${RUNS:-11}
readonly BLINK_SECONDS=${BLINK_SECONDS:-20}
readonly INTERVAL_MS=500 # the options window's first speed
readonly USER_ID=65534
readonly WAIT_SECONDS=10
# Bulb 1's navy body in the unlit picture: the first frame is on the screen.
readonly PROBE="16,16 1x1"
readonly PROBE_COLOUR=000080

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
ORNAMENT=$BUILD/lightstring

die() {
  echo "wayland_strip.sh: $*" >&2
  exit 1
}
[[ -x $ORNAMENT ]] || die "$ORNAMENT is missing: build the bench preset"
for tool in sway swaymsg grim setpriv xprop python3; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian: sway grim util-linux x11-utils python3)"
done
[[ $(id -u) -eq 0 ]] || die "run as root: sway runs as user nobody"

WORK=$(mktemp -d)
chown "$USER_ID:$USER_ID" "$WORK"
chmod 0700 "$WORK"
SWAY_PID=
PROGRAM_PID=
KEEPER_PID=
finish() {
  [[ -n $PROGRAM_PID ]] && kill "$PROGRAM_PID" 2>/dev/null
  [[ -n $KEEPER_PID ]] && kill "$KEEPER_PID" 2>/dev/null
  [[ -n $SWAY_PID ]] && kill "$SWAY_PID" 2>/dev/null && wait "$SWAY_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT

printf 'output * resolution 1280x1024 position 0 0\nxwayland enable\ndefault_border none\n' \
  >"$WORK/sway.conf"
chown "$USER_ID:$USER_ID" "$WORK/sway.conf"

# XWayland, a client of sway, inherits WAYLAND_DEBUG=client and logs its requests into sway's
# standard error; sway itself, the server, logs nothing of the protocol.
env -i PATH="$PATH" HOME="$WORK" XDG_RUNTIME_DIR="$WORK" WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WAYLAND_DEBUG=client \
  setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups sway -c "$WORK/sway.conf" \
  >/dev/null 2>"$WORK/sway.log" &
SWAY_PID=$!
SOCKET=
for _ in $(seq 100); do
  SOCKET=$(find "$WORK" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
  IPC=$(find "$WORK" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
  [[ -n $SOCKET && -n $IPC ]] && break
  sleep 0.1
done
[[ -n $SOCKET && -n $IPC ]] || die "sway did not come up: $(tail -3 "$WORK/sway.log")"
swaymsg -s "$IPC" exec "echo \$DISPLAY > $WORK/display" >/dev/null
for _ in $(seq 100); do
  [[ -s $WORK/display ]] && break
  sleep 0.1
done
DISPLAY_NAME=$(cat "$WORK/display" 2>/dev/null)
[[ $DISPLAY_NAME == :* ]] || die "sway has no XWayland"

# sway's XWayland ends with its last X client and starts again with the next: an X client of
# the script's own keeps it up, as a desktop's other X programs do, so that no start-up pays for
# XWayland's.
as_user() {
  env -i PATH="$PATH" HOME="$WORK" XDG_RUNTIME_DIR="$WORK" DISPLAY="$DISPLAY_NAME" \
    DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
}

# Starts the program in the background as `variant` (layer: given sway's socket; xwayland: not),
# with any further variables, and sets PROGRAM_PID.
start_program() {
  local variant=$1
  shift
  local socket=()
  [[ $variant == layer ]] && socket=(WAYLAND_DISPLAY="$SOCKET")
  # A plain command in the background, so that its PID is the program's own (env and setpriv
  # exec it).
  env -i PATH="$PATH" HOME="$WORK" XDG_RUNTIME_DIR="$WORK" DISPLAY="$DISPLAY_NAME" \
    DBUS_SESSION_BUS_ADDRESS=disabled: "${socket[@]}" "$@" \
    setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups "$ORNAMENT" \
    >/dev/null 2>"$WORK/program.err" &
  PROGRAM_PID=$!
}

stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=
  sleep 0.5 # its surfaces gone from the screen
}

probe_colour() {
  as_user WAYLAND_DISPLAY="$SOCKET" setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups \
    grim -t ppm -g "$PROBE" - 2>/dev/null | tail -c 3 | od -An -tx1 | tr -d ' \n'
}

# Milliseconds from exec to the first frame on the screen, as grim sees it.
startup_ms() {
  local start end deadline
  start=$(date +%s%N)
  start_program "$1"
  deadline=$((start + WAIT_SECONDS * 1000000000))
  while [[ $(probe_colour) != "$PROBE_COLOUR" ]]; do
    (($(date +%s%N) < deadline)) || die "no first frame of the $1 strip"
  done
  end=$(date +%s%N)
  stop_program
  echo $(((end - start) / 1000))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'
}

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'
}

as_user setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups xprop -root -spy >/dev/null 2>&1 &
KEEPER_PID=$!
for _ in $(seq 50); do
  grep -q Xwayland /proc/[0-9]*/cmdline 2>/dev/null && break
  sleep 0.1
done
sleep 1

for _ in $(seq "$RUNS"); do
  startup_ms layer >>"$WORK/startup_layer"
  startup_ms xwayland >>"$WORK/startup_xwayland"
done

TICKS=$((BLINK_SECONDS * 1000 / INTERVAL_MS))
# Requests a tick: the program's own protocol log (layer), or XWayland's in sway's log (xwayland),
# over BLINK_SECONDS once the strip blinks.
requests_per_tick() {
  local variant=$1 log before after
  if [[ $variant == layer ]]; then
    log=$WORK/program.err
    start_program layer WAYLAND_DEBUG=1
  else
    log=$WORK/sway.log
    start_program xwayland
  fi
  sleep 3
  before=$(grep -c -- ' -> ' "$log")
  sleep "$BLINK_SECONDS"
  after=$(grep -c -- ' -> ' "$log")
  stop_program
  awk -v n=$((after - before)) -v t="$TICKS" 'BEGIN { printf "%.2f\n", n / t }'
}

# Wake-ups, switches and CPU a tick, without any protocol log.
blink_costs() {
  local variant=$1 cpu0 cpu1 sw0 sw1 bursts
  start_program "$variant"
  sleep 3
  cpu0=$(cpu_ns "$PROGRAM_PID")
  sw0=$(switches "$PROGRAM_PID")
  bursts=$(python3 "$ROOT/bench/thread_wakeups.py" "$PROGRAM_PID" "$BLINK_SECONDS" "$INTERVAL_MS" |
    awk '/^bursts/ { print $2 }')
  cpu1=$(cpu_ns "$PROGRAM_PID")
  sw1=$(switches "$PROGRAM_PID")
  stop_program
  awk -v b="$bursts" -v s=$((sw1 - sw0)) -v c=$((cpu1 - cpu0)) -v t="$TICKS" \
    'BEGIN { printf "%.2f %.2f %.3f\n", b / t, s / t, c / t / 1e6 }'
}

REQ_LAYER=$(requests_per_tick layer)
REQ_XWAYLAND=$(requests_per_tick xwayland)
read -r WAKE_LAYER SW_LAYER CPU_LAYER < <(blink_costs layer)
read -r WAKE_XWAYLAND SW_XWAYLAND CPU_XWAYLAND < <(blink_costs xwayland)
START_LAYER=$(median <"$WORK/startup_layer")
START_XWAYLAND=$(median <"$WORK/startup_xwayland")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f\n", a / b }'; }
ms() { awk -v u="$1" 'BEGIN { printf "%.1f ms\n", u / 1000 }'; }

echo "| figure (sway 1.7 headless, $RUNS start-ups each, $BLINK_SECONDS s of blinking at $INTERVAL_MS ms) | layer surface | XWayland window | ratio |"
echo "|---|---|---|---|"
echo "| start-up, exec to the first frame on the screen (grim) | $(ms "$START_LAYER") | $(ms "$START_XWAYLAND") | $(ratio "$START_LAYER" "$START_XWAYLAND") |"
echo "| Wayland requests a tick (the program's own; XWayland's) | $REQ_LAYER | $REQ_XWAYLAND | $(ratio "$REQ_LAYER" "$REQ_XWAYLAND") |"
echo "| bursts of wake-ups a tick, all threads | $WAKE_LAYER | $WAKE_XWAYLAND | $(ratio "$WAKE_LAYER" "$WAKE_XWAYLAND") |"
echo "| voluntary context switches a tick, all threads | $SW_LAYER | $SW_XWAYLAND | $(ratio "$SW_LAYER" "$SW_XWAYLAND") |"
echo "| program CPU a tick (schedstat) | $CPU_LAYER ms | $CPU_XWAYLAND ms | $(ratio "$CPU_LAYER" "$CPU_XWAYLAND") |"
