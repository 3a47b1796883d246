#!/usr/bin/env bash
# stacking_drag.sh: what keeping the strip on top costs while the user drags a window. On private
# Xvfb servers, under openbox and under i3 (its windows floating, so that a title bar drags them),
# with 10 and 40 windows mapped, one window's title bar is dragged 100 steps with xdotool while
# the ornament runs. For each setup and each build (BEFORE, an earlier build, and this one), in
# the same run:
# - the requests the program sends during the drag, counted by xtrace from the drag's first step
#   to half a second after its last: all of them (a blink's CopyArea, the options window's
#   repaints and Qt's look at the input devices that xdotool's pointer changes among them), and
#   those that looking at the stacking or the screens takes (QueryTree, GetWindowAttributes,
#   GetGeometry, GetProperty, GetAtomName, ConfigureWindow, RandR), with the ConfigureNotify
#   events it was sent meanwhile;
# - how long its main thread is busy each time it wakes during the drag (the busy_probe library
#   preloaded: from a poll() returning to the next one entered): the longest, the longest once
#   the button is down and the window moves, and the median, in a run without xtrace, whose
#   round trips would stretch the program's waits.
# Prints a Markdown table.
#
# Usage: bench/stacking_drag.sh [BUILD_DIR]      (default: build/bench of this checkout)
# Environment: BEFORE (another build's lightstring, measured first in each setup), MANAGERS
# (default "openbox i3"), WINDOW_COUNTS (default "10 40"), KEEP_LOGS (a folder that the last
# setup's logs, the trace among them, are copied into at the end).
# Needs Xvfb, openbox, i3, xdotool, xmessage, xprop, xwininfo and xtrace (Debian: xvfb openbox
# i3-wm xdotool x11-utils xtrace).
set -u -o pipefail

readonly STEPS=100
readonly MANAGERS=${MANAGERS:-openbox i3}
readonly WINDOW_COUNTS=${WINDOW_COUNTS:-10 40}
readonly BEFORE=${BEFORE:-}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
AFTER=$BUILD/lightstring
PROBE=$BUILD/bench/libbusy_probe.so

die() {
  echo "stacking_drag.sh: $*" >&2
  exit 1
}

for program in "$AFTER" ${BEFORE:+"$BEFORE"}; do
  [[ -x $program ]] || die "$program is missing: build the bench preset"
done
[[ -f $PROBE ]] || die "$PROBE is missing: build the bench preset"
for tool in Xvfb openbox i3 xdotool xmessage xprop xtrace; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian: xvfb openbox i3-wm xdotool x11-utils xtrace)"
done

source "$ROOT/scripts/private-display.sh"

export DBUS_SESSION_BUS_ADDRESS=disabled:
WORKDIR=$(mktemp -d)
STARTED=()

end_started() {
  local i
  for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do private_display_end_process "${STARTED[i]}"; done
  STARTED=()
}
cleanup() {
  end_started
  private_display_stop
  [[ -n ${KEEP_LOGS:-} ]] && mkdir -p "$KEEP_LOGS" && cp -r "$WORKDIR"/. "$KEEP_LOGS"
  rm -rf "$WORKDIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private X server with manager $1 on it: sets DISPLAY. With $2 "traced" the server also takes
# connections on localhost's TCP port: xtrace finds a server only by its socket file, which a
# busy machine's clean-up of /tmp may remove under a running server.
start_desktop() {
  local manager=$1 server=()
  [[ $2 == traced ]] && server=(-- -listen tcp)
  case $manager in
    openbox)
      private_display_start --window-manager --size 1280x1024 "${server[@]}" ||
        die "no X session with openbox"
      ;;
    i3)
      private_display_start --size 1280x1024 "${server[@]}" || die "no X server"
      printf '%s\n' '# i3 config file (v4)' 'font pango:DejaVu Sans Mono 8' \
        'focus_follows_mouse no' 'for_window [class=".*"] floating enable' \
        'default_floating_border normal' >"$WORKDIR/i3.config"
      DISPLAY=$PRIVATE_DISPLAY i3 -c "$WORKDIR/i3.config" >"$WORKDIR/i3.log" 2>&1 &
      STARTED+=("$!")
      private_display_wait_for 20 private_display_wm_announced "${PRIVATE_DISPLAY#:}" ||
        die "i3 did not start"
      ;;
    *) die "no such manager: $manager" ;;
  esac
  export DISPLAY=$PRIVATE_DISPLAY
}

# Maps $1 windows, the last one titled drag-me, and waits for each to be managed.
map_windows() {
  local count=$1 i title geometry
  for ((i = 1; i <= count; i++)); do
    title="window-$i"
    geometry="300x120+$((40 + (i * 23) % 700))+$((120 + (i * 37) % 600))"
    # The dragged one, and the pointer over it, keep clear of the options window at the centre.
    ((i == count)) && title=drag-me && geometry=300x120+700+650
    xmessage -title "$title" -geometry "$geometry" "$title" >/dev/null 2>&1 &
    STARTED+=("$!")
    private_display_wait_for 10 sh -c "xprop -name '$title' WM_STATE | grep -q 'window state'" ||
      die "$title was not managed"
  done
}

# The client's top-left on the root (xdotool's own answer is off by the frame under openbox).
window_corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                            END { print x, y }'
}

# Drags window $1 by its title bar: the press, then $STEPS steps of (3, 2), 10 ms apart, in one
# xdotool, the moment the steps begin in MOVING.
drag() {
  local window=$1 x y i steps=()
  read -r x y < <(window_corner "$window")
  for ((i = 0; i < STEPS; i++)); do steps+=(mousemove_relative -- 3 2 sleep 0.01); done
  xdotool mousemove $((x + 60)) $((y - 10)) sleep 0.2 mousedown 1 sleep 0.2 ||
    die "xdotool could not press"
  MOVING=$(now_ns)
  xdotool "${steps[@]}" mouseup 1 || die "xdotool could not drag"
}

now_ns() { date +%s%N; }

# One program in one setup: manager $1, $2 windows, program $3, "traced" or "probed" $4. Writes
# "requests stacking-requests configure-events" or "longest-busy-us longest-while-moving-us
# median-busy-us wakes" into $WORKDIR/result.
measure() {
  local manager=$1 count=$2 program=$3 mode=$4 window before_x before_y after_x after_y start end
  start_desktop "$manager" "$mode"
  map_windows "$count"
  window=$(xdotool search --name '^drag-me$' | head -n 1)
  [[ -n $window ]] || die "no window to drag"
  local trace=$WORKDIR/trace.log busy=$WORKDIR/busy.log fake
  rm -f "$trace" "$busy"
  if [[ $mode == traced ]]; then
    # A display number that no server, and no other xtrace, is likely to take meanwhile.
    fake=$((400 + RANDOM % 500))
    while [[ -e /tmp/.X11-unix/X$fake || -e /tmp/.X$fake-lock ]]; do fake=$((400 + RANDOM % 500)); done
    # Qt's shared-memory images pass a file descriptor, which xtrace cannot carry.
    # Through TCP only where the socket file went: a program that waits on its round trips (the
    # build of before) then makes fewer of them in the drag, as each comes back later.
    local server=$DISPLAY
    if [[ ! -S /tmp/.X11-unix/X${DISPLAY#:} ]]; then
      server=localhost$DISPLAY
      echo "stacking_drag.sh: $manager, $count windows: xtrace through TCP" >&2
    fi
    QT_XCB_NO_MITSHM=1 xtrace -n -d "$server" -D ":$fake" -o "$trace" -- "$program" \
      >"$WORKDIR/program.log" 2>&1 &
  else
    LD_PRELOAD=$PROBE BUSY_PROBE_OUT=$busy "$program" >"$WORKDIR/program.log" 2>&1 &
  fi
  STARTED+=("$!")
  # Up once its strip shows, then given time for its start-up to settle.
  private_display_wait_for 60 sh -c "xdotool search --name '^Options$' | grep -q ." ||
    die "the program did not start: $(tail -n 3 "$WORKDIR/program.log")"
  sleep 2
  read -r before_x before_y < <(window_corner "$window")
  local lines_before=0
  [[ $mode == traced ]] && lines_before=$(wc -l <"$trace")
  start=$(now_ns)
  drag "$window"
  sleep 0.5
  end=$(now_ns)
  echo "$start $MOVING $end" >"$WORKDIR/drag-window"
  read -r after_x after_y < <(window_corner "$window")
  ((after_x - before_x >= STEPS * 2 && after_y - before_y >= STEPS)) ||
    die "$manager did not move the window ($before_x,$before_y -> $after_x,$after_y)"
  if [[ $mode == traced ]]; then
    tail -n +"$((lines_before + 1))" "$trace" >"$WORKDIR/drag.log"
    awk '/^[0-9]+:<:/ { all++ }
         /^[0-9]+:<:.*(QueryTree|GetWindowAttributes|GetGeometry|GetProperty|GetAtomName|ConfigureWindow|RANDR)/ { looks++ }
         /^[0-9]+:>:.*ConfigureNotify/ { events++ }
         END { printf "%d %d %d\n", all, looks, events }' "$WORKDIR/drag.log" >"$WORKDIR/result"
  else
    end_started  # the probe writes as the program waits: all is written now
    local longest_moving
    longest_moving=$(awk -v from="$MOVING" -v end="$end" '$1 >= from && $1 <= end { print $2 }' \
      "$busy" | sort -n | awk '{ v = $1 } END { printf "%.0f", v / 1000 }')
    awk -v start="$start" -v end="$end" '$1 >= start && $1 <= end { print $2 }' "$busy" | sort -n |
      awk -v moving="$longest_moving" '{ v[NR] = $1 } END { if (NR == 0) { print "- - - 0"; exit }
             printf "%.0f %s %.0f %d\n", v[NR] / 1000, moving, v[int((NR + 1) / 2)] / 1000, NR }' \
        >"$WORKDIR/result"
  fi
  end_started
  private_display_stop
}

printf '| manager | windows | build | requests in the drag | of them stacking and screens | ConfigureNotify received | longest busy per wake | of them while it moves | median busy per wake | wakes |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
for manager in $MANAGERS; do
  for count in $WINDOW_COUNTS; do
    for build in ${BEFORE:+before} after; do
      program=$AFTER
      [[ $build == before ]] && program=$BEFORE
      measure "$manager" "$count" "$program" traced
      read -r requests looks events <"$WORKDIR/result"
      measure "$manager" "$count" "$program" probed
      read -r longest moving median wakes <"$WORKDIR/result"
      printf '| %s | %s | %s | %s | %s | %s | %s us | %s us | %s us | %s |\n' "$manager" "$count" \
        "$build" "$requests" "$looks" "$events" "$longest" "$moving" "$median" "$wakes"
    done
  done
done
