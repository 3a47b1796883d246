# shellcheck shell=bash
# A private X server (Xvfb) on a display that Xvfb finds free itself (-displayfd), optionally with a
# window manager (openbox): sourced by the scripts that run programs headless. It waits for what
# it needs, each wait bounded, and ends only the processes it started.
#
#   source scripts/private-display.sh
#   private_display_start [--window-manager] [--size WIDTHxHEIGHT] [-- XVFB_ARGUMENT...]
#       sets PRIVATE_DISPLAY (":N") and PRIVATE_DISPLAY_SERVER_PID; returns non-zero, with a
#       line on standard error, when no server or no window manager came up. May be called again
#       for a second display.
#   private_display_stop
#       ends every process that private_display_start started, newest first, by its PID.
#   private_display_end_process PID
#       ends one process: SIGTERM, then SIGKILL if it is still there after three seconds.
#   private_display_running PID
#       true while the process runs (a zombie does not count).
#   private_display_wait_for SECONDS COMMAND [ARGUMENT...]
#       polls the command every tenth of a second until it succeeds, for at most SECONDS.
#   private_display_wm_announced N
#       true while a window manager that announces itself runs on display :N.
#
# Needs Xvfb, and with a window manager openbox, xprop and xmessage (Debian: xvfb x11-utils
# openbox).

# Seconds each step may take: the server coming up, the window manager managing windows.
: "${PRIVATE_DISPLAY_TIMEOUT:=20}"

PRIVATE_DISPLAY=
PRIVATE_DISPLAY_SERVER_PID=
_private_display_pids=()
_private_display_dirs=()

private_display_running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [[ ${stat##*) } != Z* ]]
}

private_display_end_process() {
  local pid=$1 i
  # Every step may fail harmlessly (the process ended meanwhile), also under `set -e`.
  if private_display_running "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 30; i++)); do
      private_display_running "$pid" || break
      sleep 0.1
    done
    if private_display_running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  fi
  wait "$pid" 2>/dev/null || true
}

private_display_stop() {
  local i
  for ((i = ${#_private_display_pids[@]} - 1; i >= 0; i--)); do
    private_display_end_process "${_private_display_pids[i]}"
  done
  _private_display_pids=()
  for i in "${_private_display_dirs[@]}"; do rm -rf "$i"; done
  _private_display_dirs=()
}

# Polls the command after the first argument every tenth of a second, for at most $1 seconds.
private_display_wait_for() {
  local tenths=$(($1 * 10)) i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb has written a whole line into file $1, or its process $2 has ended.
_private_display_said() {
  read -r _ <"$1" || ! private_display_running "$2"
}

# The window named on the root of display $1 by _NET_SUPPORTING_WM_CHECK names itself too: the
# check of a window manager that is running, not one left behind by a manager that has ended.
private_display_wm_announced() {
  local root child
  root=$(xprop -display ":$1" -root 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  root=${root##* }
  [[ $root == 0x* ]] || return 1
  child=$(xprop -display ":$1" -id "$root" 32x ' $0' _NET_SUPPORTING_WM_CHECK 2>/dev/null) ||
    return 1
  [[ ${child##* } == "$root" ]]
}

# A window manager announces itself before it manages windows, and a window mapped in that
# moment may stay unmanaged. So map small probe windows, one after another, until the manager
# gives one WM_STATE. Display $1, work folder $2.
_private_display_wm_manages() {
  local display=$1 dir=$2 deadline=$((SECONDS + PRIVATE_DISPLAY_TIMEOUT)) n=0 pid title
  while ((SECONDS < deadline)); do
    n=$((n + 1))
    title="private-display-probe-$$-$n"
    xmessage -display ":$display" -title "$title" -geometry +0+0 probe >>"$dir/probe.log" 2>&1 &
    pid=$!
    if private_display_wait_for 1 sh -c \
      "xprop -display ':$display' -name '$title' WM_STATE | grep -q 'window state'"; then
      private_display_end_process "$pid"
      return 0
    fi
    private_display_end_process "$pid"
  done
  return 1
}

private_display_start() {
  local window_manager=0 size=1280x1024 xvfb_arguments=() dir n pid
  while (($#)); do
    case $1 in
      --window-manager) window_manager=1 ;;
      --size) size=$2; shift ;;
      --) shift; xvfb_arguments=("$@"); break ;;
      *) echo "private_display_start: unknown argument $1" >&2; return 2 ;;
    esac
    shift
  done
  dir=$(mktemp -d)
  _private_display_dirs+=("$dir")

  # Xvfb takes the lowest display that no server listens on (it binds the display's socket, which
  # only one server can hold) and writes its number into descriptor 3 once it takes connections.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${xvfb_arguments[@]}" \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  pid=$!
  _private_display_pids+=("$pid")
  private_display_wait_for "$PRIVATE_DISPLAY_TIMEOUT" _private_display_said "$dir/display" "$pid"
  if ! read -r n <"$dir/display" || ! [[ $n =~ ^[0-9]+$ ]] || ! private_display_running "$pid"; then
    echo "private display: Xvfb did not come up within ${PRIVATE_DISPLAY_TIMEOUT} s:" \
      "$(head -n 1 "$dir/xvfb.log")" >&2
    return 1
  fi
  PRIVATE_DISPLAY=":$n"
  # shellcheck disable=SC2034  # read by the scripts that source this one
  PRIVATE_DISPLAY_SERVER_PID=$pid
  ((window_manager)) || return 0

  # Its own configuration and cache homes: nothing of the user's openbox setup is read, and its
  # log is not written into the home folder.
  mkdir -p "$dir/openbox"
  DISPLAY=$PRIVATE_DISPLAY XDG_CONFIG_HOME="$dir/openbox" XDG_CACHE_HOME="$dir/openbox" \
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  _private_display_pids+=("$!")
  if ! private_display_wait_for "$PRIVATE_DISPLAY_TIMEOUT" private_display_wm_announced "$n"; then
    echo "private display: openbox did not take $PRIVATE_DISPLAY within" \
      "${PRIVATE_DISPLAY_TIMEOUT} s: $(head -n 1 "$dir/openbox.log")" >&2
    return 1
  fi
  if ! _private_display_wm_manages "$n" "$dir"; then
    echo "private display: openbox on $PRIVATE_DISPLAY managed no window within" \
      "${PRIVATE_DISPLAY_TIMEOUT} s: $(head -n 1 "$dir/probe.log")" >&2
    return 1
  fi
}
