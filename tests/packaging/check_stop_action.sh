#!/usr/bin/env bash
# The desktop entry's "Stop the lights", run as a desktop runs it (GLib's GDesktopAppInfo, from the
# installed entry): the user's running program ends as the session's end would end it (SIGTERM,
# nothing printed), and a process of another user of the same name, and one of the user's own
# whose name only begins with it, keep running.
# Usage: check_stop_action.sh CMAKE BUILD_DIR REPOSITORY
set -uo pipefail

# pkill ends every process of the name and the user it is given, here every other test's running
# program too: the check runs in a PID namespace of its own (with its own /proc), where pkill sees
# only the processes that the check starts. Without one it does not run.
# Where no such namespace can be made (in a chroot, whose root is no mount point, /proc cannot be
# mounted anew), the check is skipped, and says so: ctest counts it as skipped, not passed.
if [ -z "${LIGHTSTRING_STOP_ACTION_NAMESPACE:-}" ]; then
  export LIGHTSTRING_STOP_ACTION_NAMESPACE=1
  namespace=(unshare --pid --fork --mount-proc)
  [ "$(id -ru)" -eq 0 ] || namespace=(unshare --user --map-current-user --pid --fork --mount-proc)
  if ! why=$("${namespace[@]}" true 2>&1); then
    echo "SKIPPED: no PID namespace of its own can be made here ($why)," \
      "and without one pkill would end every other test's program" >&2
    exit 77
  fi
  exec "${namespace[@]}" "$0" "$@"
fi
cmake_command=$1 build_dir=$2 repository=$3
source "$repository/scripts/private-display.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
scratch=$(mktemp -d)
others=()
program_pid=""
cleanup() {
  local pid
  for pid in "${others[@]}" $program_pid; do private_display_end_process "$pid"; done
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

private_display_start || fail "no X server"
export DISPLAY=$PRIVATE_DISPLAY
XDG_RUNTIME_DIR=$scratch DBUS_SESSION_BUS_ADDRESS=disabled: \
  "$prefix/bin/lightstring" >"$scratch/program.out" 2>"$scratch/program.err" &
program_pid=$!
for ((i = 0; i < 100; i++)); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Options"' && break
  sleep 0.1
done
xwininfo -root -tree | grep -q '"Options"' || fail "the program showed no options window"

# The namespace holds this check's processes alone: the only program pkill can find is ours.
[ "$(pgrep -x lightstring)" = "$program_pid" ] ||
  fail "processes named lightstring in the check's namespace: $(pgrep -x lightstring | xargs)"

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

/usr/bin/python3 - "$desktop_file" <<'PYTHON' || fail "the desktop entry's action did not run"
import sys
from gi.repository import Gio
entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
assert entry is not None, "GLib does not take the desktop entry"
assert "stop" in entry.list_actions(), entry.list_actions()
assert entry.get_action_name("stop") == "Stop the lights", entry.get_action_name("stop")
entry.launch_action("stop", None)
PYTHON

for ((i = 0; i < 100; i++)); do
  private_display_running "$program_pid" || break
  sleep 0.1
done
private_display_running "$program_pid" && fail "the program still runs 10 s after the action"
wait "$program_pid"
status=$?
program_pid=""
[ "$status" -eq $((128 + 15)) ] || fail "the program ended with status $status, not by SIGTERM"
[ ! -s "$scratch/program.err" ] && [ ! -s "$scratch/program.out" ] ||
  fail "the program printed: $(cat "$scratch/program.out" "$scratch/program.err")"
for i in "${!others[@]}"; do
  private_display_running "${others[i]}" || fail "the action ended ${names[i]}"
done
echo "the action ended the user's running program, and only it"
