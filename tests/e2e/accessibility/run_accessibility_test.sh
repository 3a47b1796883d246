#!/usr/bin/env bash
# The accessibility suite's setting: a private X server with openbox, a private session bus with
# the accessibility bus (at-spi2-core), and the program with Qt's AT-SPI bridge always on. The
# checks themselves read the program's tree from outside, as a screen reader does
# (check_accessibility.py). Everything started here is ended here, by its PID.
#
#   run_accessibility_test.sh REPOSITORY PROGRAM CHECKER AT_SPI_BUS_LAUNCHER
set -uo pipefail
repository=$1 program=$2 checker=$3 launcher=$4
source "$repository/scripts/private-display.sh"

bus_pid="" launcher_pid="" program_pid="" directory=""
cleanup() {
  local pid
  for pid in $program_pid $launcher_pid $bus_pid; do private_display_end_process "$pid"; done
  # What the buses started for themselves (the accessibility bus, its registry) ends with them;
  # any still there that carries this run's address is ended by its PID.
  if [ -n "$directory" ]; then
    for pid in $(grep -lz "DBUS_SESSION_BUS_ADDRESS=unix:path=$directory/bus" \
      /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
      private_display_end_process "$pid"
    done
    rm -rf "$directory"
  fi
  private_display_stop
}
trap cleanup EXIT

private_display_start --window-manager || exit 1
export DISPLAY=$PRIVATE_DISPLAY
directory=$(mktemp -d -t lightstring-a11y-XXXXXX)
export XDG_RUNTIME_DIR=$directory

dbus-daemon --session --nofork --address="unix:path=$directory/bus" \
  --print-address=3 3>"$directory/address" 2>"$directory/bus.log" &
bus_pid=$!
for ((i = 0; i < 100; i++)); do
  [ -s "$directory/address" ] && break
  sleep 0.1
done
[ -s "$directory/address" ] || { echo "the session bus gave no address" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$directory/bus

# The accessibility bus, started at once and ended by its PID; the registry comes on request.
"$launcher" --launch-immediately 2>"$directory/launcher.log" &
launcher_pid=$!

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$directory/program.log" 2>&1 &
program_pid=$!

/usr/bin/python3 -W ignore::DeprecationWarning "$checker" "$program_pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the program's output:"
  cat "$directory/program.log"
fi
exit "$status"
