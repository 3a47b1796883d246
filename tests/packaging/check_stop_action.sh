#!/usr/bin/env bash
# The desktop entry's "Stop the lights", run as a desktop runs it (GLib's GDesktopAppInfo, from the
# installed entry), on one of two displays where the user's lights run: the lights of that display
# end as the session's end would end them (status 0, nothing printed); those of the other display
# keep running, and so do a process of another user of the same name and one of the user's own
# whose name only begins with it.
# Usage: check_stop_action.sh CMAKE BUILD_DIR REPOSITORY
set -uo pipefail
cmake_command=$1 build_dir=$2 repository=$3
source "$repository/scripts/private-display.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
others=()
programs=()
cleanup() {
  local pid
  for pid in "${others[@]}" "${programs[@]}"; do private_display_end_process "$pid"; done
  private_display_stop
  rm -rf "$scratch"
}
trap cleanup EXIT

prefix=$scratch/prefix
"$cmake_command" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
desktop_file=$prefix/share/applications/lightstring.desktop
# GLib takes an entry whose program it finds on the PATH, as a desktop's menu does.
export PATH=$prefix/bin:$PATH

# The lights on display $1, their output in $scratch/$2.out and .err; sets started_pid.
start_lights() {
  mkdir -p "$scratch/$2.runtime" && chmod 700 "$scratch/$2.runtime"
  DISPLAY=$1 XDG_RUNTIME_DIR=$scratch/$2.runtime DBUS_SESSION_BUS_ADDRESS=disabled: \
    "$prefix/bin/lightstring" >"$scratch/$2.out" 2>"$scratch/$2.err" &
  started_pid=$!
  programs+=("$started_pid")
  local i
  for ((i = 0; i < 100; i++)); do
    xwininfo -display "$1" -root -tree 2>/dev/null | grep -q '"Options"' && return 0
    sleep 0.1
  done
  fail "the lights on $1 showed no options window: $(cat "$scratch/$2.err")"
}

private_display_start || fail "no X server"
stopped_display=$PRIVATE_DISPLAY
private_display_start || fail "no second X server"
other_display=$PRIVATE_DISPLAY
start_lights "$stopped_display" stopped
stopped_pid=$started_pid
start_lights "$other_display" other
other_pid=$started_pid

# Processes the action must leave alone: the user's own whose name only begins with the
# program's, and, where this runs as root, one of the same name that another user runs.
cp /bin/sleep "$scratch/lightstringx"
"$scratch/lightstringx" 60 &
others+=($!)
names=("lightstringx of this user")
if [ "$(id -ru)" -eq 0 ]; then
  cp /bin/sleep "$scratch/lightstring"
  chmod 755 "$scratch" "$scratch/lightstring"
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$scratch/lightstring" 60 &
  others+=($!)
  names+=("lightstring of the user nobody")
else
  echo "not root: no process of another user to leave alone"
fi
sleep 0.3
for pid in "${others[@]}"; do private_display_running "$pid" || fail "process $pid did not start"; done

DISPLAY=$stopped_display /usr/bin/python3 - "$desktop_file" <<'PYTHON' ||
import sys
from gi.repository import Gio
entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
assert entry is not None, "GLib does not take the desktop entry"
assert "stop" in entry.list_actions(), entry.list_actions()
assert entry.get_action_name("stop") == "Stop the lights", entry.get_action_name("stop")
entry.launch_action("stop", None)
PYTHON
  fail "the desktop entry's action did not run"

for ((i = 0; i < 100; i++)); do
  private_display_running "$stopped_pid" || break
  sleep 0.1
done
private_display_running "$stopped_pid" && fail "the lights on $stopped_display still run 10 s after the action"
wait "$stopped_pid"
status=$?
[ "$status" -eq 0 ] || fail "the lights on $stopped_display ended with status $status, not 0"
[ ! -s "$scratch/stopped.err" ] && [ ! -s "$scratch/stopped.out" ] ||
  fail "the lights on $stopped_display printed: $(cat "$scratch/stopped.out" "$scratch/stopped.err")"

# Another look after a while: an end by any other way than the display would come by now.
sleep 1
private_display_running "$other_pid" || fail "the action ended the lights on the other display"
xwininfo -display "$other_display" -root -tree | grep -q '"lightstring"' ||
  fail "the strip on the other display is gone"
for i in "${!others[@]}"; do
  private_display_running "${others[i]}" || fail "the action ended ${names[i]}"
done
echo "the action ended the lights of its display, and only those"
