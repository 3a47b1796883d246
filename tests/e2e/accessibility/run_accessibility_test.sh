#!/usr/bin/env bash
# The accessibility suites' setting: a private X server with openbox, a private session bus with
# the accessibility bus (at-spi2-core), and the program with Qt's AT-SPI bridge always on. The
# checks themselves read the program's tree from outside, as a screen reader does
# (check_accessibility.py). With --orca, Orca itself runs too, speaking through a private
# speech-dispatcher whose dummy module plays to ALSA's null device, each utterance in its debug
# file (check_orca.py reads it; its path is in LIGHTSTRING_ORCA_DEBUG_FILE). Everything started
# here is ended here, by its PID.
#
#   run_accessibility_test.sh [--orca] REPOSITORY PROGRAM CHECKER AT_SPI_BUS_LAUNCHER
set -uo pipefail
with_orca=0
if [ "${1:-}" = --orca ]; then
  with_orca=1
  shift
fi
repository=$1 program=$2 checker=$3 launcher=$4
source "$repository/scripts/private-display.sh"

bus_pid="" launcher_pid="" speech_pid="" orca_pid="" program_pid="" directory=""
cleanup() {
  local pid
  for pid in $program_pid $orca_pid $speech_pid $launcher_pid $bus_pid; do
    private_display_end_process "$pid"
  done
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

# Polls the command after the first argument every tenth of a second, for at most $1 seconds.
wait_until() {
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

private_display_start --window-manager || exit 1
export DISPLAY=$PRIVATE_DISPLAY
directory=$(mktemp -d -t lightstring-a11y-XXXXXX)
export XDG_RUNTIME_DIR=$directory

dbus-daemon --session --nofork --address="unix:path=$directory/bus" \
  --print-address=3 3>"$directory/address" 2>"$directory/bus.log" &
bus_pid=$!
wait_until 10 test -s "$directory/address" || { echo "the session bus gave no address" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=unix:path=$directory/bus

# The accessibility bus, started at once and ended by its PID; the registry comes on request.
"$launcher" --launch-immediately 2>"$directory/launcher.log" &
launcher_pid=$!

start_orca() {
  # Nothing of the user's settings is read or written: a home and configuration of this run.
  export HOME=$directory/home XDG_CONFIG_HOME=$directory/config XDG_DATA_HOME=$directory/data \
    XDG_CACHE_HOME=$directory/cache GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$directory/speech"
  cat >"$directory/speech/speechd.conf" <<'CONFIGURATION'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONFIGURATION
  speech-dispatcher --run-single --timeout 0 --config-dir "$directory/speech" \
    --communication-method unix_socket --socket-path "$directory/speech.sock" \
    --log-dir "$directory/speech" --pid-file "$directory/speech/pid" \
    >"$directory/speech.log" 2>&1 &
  speech_pid=$!
  if ! wait_until 20 test -S "$directory/speech.sock"; then
    echo "speech-dispatcher did not come up:" >&2
    cat "$directory/speech.log" >&2
    return 1
  fi
  export SPEECHD_ADDRESS=unix_socket:$directory/speech.sock
  export LIGHTSTRING_ORCA_DEBUG_FILE=$directory/orca.debug
  # Orca writes its debug file through a buffer that it empties only when full, unless the file
  # is a terminal: so it writes to the terminal of `script`, which copies each line into the file
  # as it comes.
  script --quiet --flush --return --command \
    "$(printf '%q ' orca --debug-file /dev/tty --user-prefs "$directory/orca")" \
    "$LIGHTSTRING_ORCA_DEBUG_FILE" </dev/null >/dev/null 2>&1 &
  orca_pid=$!
  # Orca is up and speaking through the speech server: it has taken speech-dispatcher as its
  # speech server and said that it is on.
  if ! wait_until 30 grep -qs "SPEECH OUTPUT: 'Screen reader on.'" "$LIGHTSTRING_ORCA_DEBUG_FILE" ||
    ! grep -q "Using speech server factory: speechdispatcherfactory" \
      "$LIGHTSTRING_ORCA_DEBUG_FILE"; then
    echo "Orca did not come up speaking through speech-dispatcher:" >&2
    grep -E "SPEECH|ERROR" "$LIGHTSTRING_ORCA_DEBUG_FILE" >&2
    return 1
  fi
}
if ((with_orca)); then start_orca || exit 1; fi

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$directory/program.log" 2>&1 &
program_pid=$!

/usr/bin/python3 -W ignore::DeprecationWarning "$checker" "$program_pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the program's output:"
  cat "$directory/program.log"
  if ((with_orca)); then
    echo "--- what Orca said:"
    grep "SPEECH OUTPUT" "$LIGHTSTRING_ORCA_DEBUG_FILE"
  fi
fi
exit "$status"
