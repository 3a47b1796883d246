#!/usr/bin/env bash
# whole_program.sh: the ornament as a whole against a bare Qt 6 window (lightstring_baseline), on
# private Xvfb servers with openbox: start-up to the first frame, the cost of blinking per tick
# (program CPU, voluntary context switches of all threads, X server CPU, and the X server's again
# under a compositing manager started while both blink) and resident memory.
# Prints a Markdown table of medians and ratios taken in this one run.
#
# Usage: bench/whole_program.sh [BUILD_DIR]      (default: build/bench of this checkout)
# Environment: RUNS (start-up runs per program, default 11), BLINK_SECONDS (default 60),
# COMPARE_STARTUP (another build of the ornament, an earlier version say: its start-ups are taken
# in turn with the other two, so that a before and after is measured in one run).
# Needs Xvfb, openbox, xdotool, xprop, xwininfo, xmessage and xcompmgr (Debian: xvfb openbox
# xdotool x11-utils xcompmgr).
#
# The ornament starts blinking every 500 ms; the script moves its speed slider to the right end
# and clicks "Apply" with xdotool, then checks on the screen that the frames change every 100 ms.
# Both programs blink at the same time, each on its own X server, so that the two are measured
# over the same 60 s and each X server's CPU time belongs to one program.
set -u -o pipefail

readonly INTERVAL_MS=100
readonly RUNS=${RUNS:-11}
readonly COMPARE_STARTUP=${COMPARE_STARTUP:-}
readonly BLINK_SECONDS=${BLINK_SECONDS:-60}
readonly WAIT_MS=10000
# A pixel of each program's first frame, in window coordinates, and its colour there: the
# ornament's unlit picture has bulb 1's navy body at (16, 16); the baseline's frame A is red.
readonly ORNAMENT_PROBE="16 16 000080"
readonly BASELINE_PROBE="16 16 C03030"
# The options window's controls, in its client coordinates: the slider's channel near its right
# end, and the middle of "Apply".
readonly SLIDER_RIGHT_END="95 38"
readonly APPLY_BUTTON="60 92"

# Both programs without a session bus: neither autolaunches one (dbus-x11) nor talks to the
# desktop's, so that their start-ups compare on the same footing and leave nothing running.
export DBUS_SESSION_BUS_ADDRESS=disabled:

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build/bench}
ORNAMENT=$BUILD/lightstring
BASELINE=$BUILD/bench/baseline/lightstring_baseline
PROBE=$BUILD/bench/bench_probe
SHAPE_BENCH=$BUILD/bench/shape_bench

die() {
  echo "whole_program.sh: $*" >&2
  exit 1
}

for program in "$ORNAMENT" "$BASELINE" "$PROBE" "$SHAPE_BENCH" ${COMPARE_STARTUP:+"$COMPARE_STARTUP"}; do
  [[ -x $program ]] || die "$program is missing: build the dev preset with the bench targets"
done
for tool in Xvfb openbox xdotool xprop xwininfo xmessage xcompmgr; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian: xvfb openbox xdotool x11-utils xcompmgr)"
done

source "$ROOT/scripts/private-display.sh"

# The programs this script starts, in order; ended newest first, by PID only, before the X
# sessions.
STARTED=()
WORKDIR=$(mktemp -d)

cleanup() {
  local i
  for ((i = ${#STARTED[@]} - 1; i >= 0; i--)); do
    private_display_end_process "${STARTED[i]}"
  done
  private_display_stop
  rm -rf "$WORKDIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private X server with openbox, kept until the end: sets X_DISPLAY and X_PID.
start_x_session() {
  private_display_start --window-manager -- -noreset -br || die "no private X session"
  X_DISPLAY=$PRIVATE_DISPLAY
  X_PID=$PRIVATE_DISPLAY_SERVER_PID
}

# utime and stime in clock ticks: the 12th and 13th fields of /proc/PID/stat after the command
# name (which may hold spaces, so the fields are counted from its closing parenthesis).
utime_stime() {
  local stat rest
  stat=$(cat "/proc/$1/stat") || return 1
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  echo "${fields[11]} ${fields[12]}"
}

# Nanoseconds on a CPU, summed over the live threads: finer than the clock ticks of stat. Printed
# with %.0f: mawk's %d stops at 2^31.
cpu_nanoseconds() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

voluntary_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f\n", s }'
}

# Rss or Pss in KiB.
memory_kib() {
  awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/smaps_rollup"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }
within() { awk -v r="$1" -v budget="$2" 'BEGIN { print (r != "-" && r <= budget) ? "yes" : "**no**" }'; }

# Starts a program on display $1 (the rest are the program and its arguments); sets LAUNCHED.
launch() {
  local display=$1
  shift
  DISPLAY=$display "$@" >"$WORKDIR/$(basename "$1").log" 2>&1 &
  LAUNCHED=$!
  STARTED+=("$LAUNCHED")
}

# Moves the ornament's speed to its fastest, 100 ms, through its options window.
set_ornament_speed() {
  local pid=$1 window="" i
  local candidate
  for ((i = 0; i < 50; i++)); do
    # xdotool's name search also returns the strip, whose WM_NAME is empty: the title is checked.
    for candidate in $(DISPLAY=$X_A xdotool search --onlyvisible --pid "$pid" --name '^Options$' \
      2>/dev/null); do
      if DISPLAY=$X_A xprop -id "$candidate" WM_NAME 2>/dev/null | grep -qx 'WM_NAME(STRING) = "Options"'; then
        window=$candidate
        break
      fi
    done
    [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || die "the ornament's options window did not appear"
  # shellcheck disable=SC2086  # the coordinates are two words on purpose
  DISPLAY=$X_A xdotool mousemove --window "$window" $SLIDER_RIGHT_END click 1 \
    sleep 0.3 mousemove --window "$window" $APPLY_BUTTON click 1 sleep 0.3 \
    mousemove 1270 1010 || die "xdotool could not click the options window"
}

echo "Starting two private X sessions..." >&2
start_x_session
X_A=$X_DISPLAY
XPID_A=$X_PID
start_x_session
X_B=$X_DISPLAY
XPID_B=$X_PID

# --- Start-up: exec to the shaped window's first frame on the screen, alternating the order.
echo "Start-up, $RUNS runs of each program on $X_A..." >&2
: >"$WORKDIR/startup_ornament"
: >"$WORKDIR/startup_baseline"
: >"$WORKDIR/startup_compared"
programs=(ornament baseline)
[[ -n $COMPARE_STARTUP ]] && programs+=(compared)
for ((run = 0; run < RUNS; run++)); do
  # Each program in turn goes first.
  order=("${programs[@]:run % ${#programs[@]}}" "${programs[@]:0:run % ${#programs[@]}}")
  for which in "${order[@]}"; do
    if [[ $which == ornament || $which == compared ]]; then
      program=$ORNAMENT
      [[ $which == compared ]] && program=$COMPARE_STARTUP
      # shellcheck disable=SC2086
      ms=$(DISPLAY=$X_A "$PROBE" launch "$WAIT_MS" $ORNAMENT_PROBE -- "$program" 2>>"$WORKDIR/probe.log")
    else
      # shellcheck disable=SC2086
      ms=$(DISPLAY=$X_A "$PROBE" launch "$WAIT_MS" $BASELINE_PROBE -- "$BASELINE" "$INTERVAL_MS" 2>>"$WORKDIR/probe.log")
    fi
    [[ -n $ms ]] || die "no first frame of the $which: $(cat "$WORKDIR/probe.log")"
    echo "$ms" >>"$WORKDIR/startup_$which"
  done
done
STARTUP_ORNAMENT=$(median <"$WORKDIR/startup_ornament")
STARTUP_BASELINE=$(median <"$WORKDIR/startup_baseline")

# --- Memory: each program alone, a second after its first frame. Alone, because PSS splits the
# pages of the libraries among the processes that map them.
echo "Resident memory after start-up..." >&2
launch "$X_A" "$ORNAMENT"
# shellcheck disable=SC2086
DISPLAY=$X_A "$PROBE" wait "$LAUNCHED" "$WAIT_MS" $ORNAMENT_PROBE >/dev/null || die "the ornament did not start"
sleep 1
RSS_ORNAMENT=$(memory_kib "$LAUNCHED" Rss)
PSS_ORNAMENT=$(memory_kib "$LAUNCHED" Pss)
private_display_end_process "$LAUNCHED"
launch "$X_A" "$BASELINE" "$INTERVAL_MS"
# shellcheck disable=SC2086
DISPLAY=$X_A "$PROBE" wait "$LAUNCHED" "$WAIT_MS" $BASELINE_PROBE >/dev/null || die "the baseline did not start"
sleep 1
RSS_BASELINE=$(memory_kib "$LAUNCHED" Rss)
PSS_BASELINE=$(memory_kib "$LAUNCHED" Pss)
private_display_end_process "$LAUNCHED"

# --- Blinking: both programs at 100 ms, each on its own server, over the same seconds.
echo "Blinking for ${BLINK_SECONDS} s..." >&2
launch "$X_A" "$ORNAMENT"
OPID=$LAUNCHED
launch "$X_B" "$BASELINE" "$INTERVAL_MS"
BPID=$LAUNCHED
# shellcheck disable=SC2086
DISPLAY=$X_A "$PROBE" wait "$OPID" "$WAIT_MS" $ORNAMENT_PROBE >/dev/null || die "the ornament did not start"
# shellcheck disable=SC2086
DISPLAY=$X_B "$PROBE" wait "$BPID" "$WAIT_MS" $BASELINE_PROBE >/dev/null || die "the baseline did not start"
set_ornament_speed "$OPID"
# Bulb 1 is lit in frame A only; the baseline's frames differ everywhere.
PERIOD_ORNAMENT=$(DISPLAY=$X_A "$PROBE" period "$OPID" 3000 16 16) || die "the ornament does not blink"
PERIOD_BASELINE=$(DISPLAY=$X_B "$PROBE" period "$BPID" 3000 16 16) || die "the baseline does not blink"
period_ms() { sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' <<<"$1"; }
awk -v p="$(period_ms "$PERIOD_ORNAMENT")" -v i="$INTERVAL_MS" 'BEGIN { exit !(p > 0.8 * i && p < 1.2 * i) }' ||
  die "the ornament's frames change every $(period_ms "$PERIOD_ORNAMENT") ms, not every $INTERVAL_MS ms"

# Writes the counters of both programs and both X servers (and of both compositing managers, once
# they run) into file $1, one "name value" a line.
snapshot() {
  local who pid
  for who in o b xo xb ${CPID_A:+co cb}; do
    case $who in
      o) pid=$OPID ;;
      b) pid=$BPID ;;
      xo) pid=$XPID_A ;;
      xb) pid=$XPID_B ;;
      co) pid=$CPID_A ;;
      cb) pid=$CPID_B ;;
    esac
    read -r utime stime <<<"$(utime_stime "$pid")"
    echo "${who}_utime $utime"
    echo "${who}_stime $stime"
    echo "${who}_sched $(cpu_nanoseconds "$pid")"
    echo "${who}_vcsw $(voluntary_switches "$pid")"
  done >"$1"
  echo "time $(date +%s%N)" >>"$1"
}
snapshot "$WORKDIR/before_plain"
sleep "$BLINK_SECONDS"
snapshot "$WORKDIR/after_plain"
private_display_running "$OPID" || die "the ornament ended while blinking"
private_display_running "$BPID" || die "the baseline ended while blinking"

# --- The same with a compositing manager on each server, started while both programs blink: the
# ornament's window takes an alpha channel then, and the X server draws through the manager.
echo "Blinking for ${BLINK_SECONDS} s under xcompmgr..." >&2
strip_depth() {
  local window
  window=$(DISPLAY=$X_A xwininfo -root -children | awk '/ 1000x50\+0\+0 / { print $1; exit }')
  [[ -n $window ]] && DISPLAY=$X_A xwininfo -id "$window" 2>/dev/null | awk '/Depth:/ { print $2 }'
}
launch "$X_A" xcompmgr
CPID_A=$LAUNCHED
launch "$X_B" xcompmgr
CPID_B=$LAUNCHED
for ((i = 0; i < 50; i++)); do
  [[ $(strip_depth) == 32 ]] && break
  sleep 0.1
done
[[ $(strip_depth) == 32 ]] || die "the ornament's window took no alpha channel under xcompmgr"
PERIOD_COMPOSITED=$(DISPLAY=$X_A "$PROBE" period "$OPID" 3000 16 16) ||
  die "the ornament does not blink under xcompmgr"
awk -v p="$(period_ms "$PERIOD_COMPOSITED")" -v i="$INTERVAL_MS" 'BEGIN { exit !(p > 0.8 * i && p < 1.2 * i) }' ||
  die "under xcompmgr the ornament's frames change every $(period_ms "$PERIOD_COMPOSITED") ms"
snapshot "$WORKDIR/before_composited"
sleep "$BLINK_SECONDS"
snapshot "$WORKDIR/after_composited"
for pid in "$OPID" "$BPID" "$CPID_A" "$CPID_B"; do
  private_display_running "$pid" || die "a program ended while blinking under xcompmgr"
done

# The change of counter $1 between the snapshots $SNAPSHOTS (before and after, in $WORKDIR).
SNAPSHOTS=plain
delta() {
  awk -v key="$1" 'FNR == NR { before[$1] = $2; next } $1 == key { printf "%.0f\n", $2 - before[key] }' \
    "$WORKDIR/before_$SNAPSHOTS" "$WORKDIR/after_$SNAPSHOTS"
}
CLK_TCK=$(getconf CLK_TCK)
TICKS=$(awk -v ns="$(delta time)" -v i="$INTERVAL_MS" 'BEGIN { printf "%.1f", ns / 1e6 / i }')
# Per tick, in ms: clock ticks of stat, nanoseconds of schedstat, and plain counts.
ms_from_ticks() { awk -v t="$1" -v hz="$CLK_TCK" -v n="$TICKS" 'BEGIN { printf "%.4f", t / hz * 1000 / n }'; }
ms_from_ns() { awk -v t="$1" -v n="$TICKS" 'BEGIN { printf "%.4f", t / 1e6 / n }'; }
per_tick() { awk -v t="$1" -v n="$TICKS" 'BEGIN { printf "%.2f", t / n }'; }
cpu_per_tick() { ms_from_ticks "$(($(delta "$1_utime") + $(delta "$1_stime")))"; }
split_per_tick() { echo "$(ms_from_ticks "$(delta "$1_utime")") / $(ms_from_ticks "$(delta "$1_stime")")"; }

CPU_O=$(cpu_per_tick o)
CPU_B=$(cpu_per_tick b)
SPLIT_O=$(split_per_tick o)
SPLIT_B=$(split_per_tick b)
SCHED_O=$(ms_from_ns "$(delta o_sched)")
SCHED_B=$(ms_from_ns "$(delta b_sched)")
CSW_O=$(per_tick "$(delta o_vcsw)")
CSW_B=$(per_tick "$(delta b_vcsw)")
XCPU_O=$(cpu_per_tick xo)
XCPU_B=$(cpu_per_tick xb)
XSCHED_O=$(ms_from_ns "$(delta xo_sched)")
XSCHED_B=$(ms_from_ns "$(delta xb_sched)")
TICKS_PLAIN=$TICKS

SNAPSHOTS=composited
TICKS=$(awk -v ns="$(delta time)" -v i="$INTERVAL_MS" 'BEGIN { printf "%.1f", ns / 1e6 / i }')
CXSCHED_O=$(ms_from_ns "$(delta xo_sched)")
CXSCHED_B=$(ms_from_ns "$(delta xb_sched)")
CMSCHED_O=$(ms_from_ns "$(delta co_sched)")
CMSCHED_B=$(ms_from_ns "$(delta cb_sched)")
CSCHED_O=$(ms_from_ns "$(delta o_sched)")
CSCHED_B=$(ms_from_ns "$(delta b_sched)")
TICKS_COMPOSITED=$TICKS

# --- The shape builder on the unlit picture, against the start-up measured above.
BUILD_UNLIT_US=$("$SHAPE_BENCH" --benchmark_filter='^build/unlit$' 2>/dev/null |
  awk '$1 == "build/unlit_median" { v = $4; if ($5 == "ms") v *= 1000; if ($5 == "ns") v /= 1000; print v }')
[[ -n $BUILD_UNLIT_US ]] || die "shape_bench gave no median for build/unlit"

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

r_startup=$(ratio "$STARTUP_ORNAMENT" "$STARTUP_BASELINE")
r_cpu=$(ratio "$CPU_O" "$CPU_B")
r_sched=$(ratio "$SCHED_O" "$SCHED_B")
r_csw=$(ratio "$CSW_O" "$CSW_B")
r_xcpu=$(ratio "$XCPU_O" "$XCPU_B")
r_xsched=$(ratio "$XSCHED_O" "$XSCHED_B")
r_cxsched=$(ratio "$CXSCHED_O" "$CXSCHED_B")
r_cmsched=$(ratio "$CMSCHED_O" "$CMSCHED_B")
r_csched=$(ratio "$CSCHED_O" "$CSCHED_B")
r_rss=$(ratio "$RSS_ORNAMENT" "$RSS_BASELINE")
r_pss=$(ratio "$PSS_ORNAMENT" "$PSS_BASELINE")
r_build=$(awk -v us="$BUILD_UNLIT_US" -v ms="$STARTUP_ORNAMENT" 'BEGIN { printf "%.4f", us / 1000 / ms }')

cat <<EOF

Whole program, $(date -u +%Y-%m-%d), $(nproc) CPUs, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
Start-up: median of $RUNS runs each. Blinking: both at the same time over ${BLINK_SECONDS} s at ${INTERVAL_MS} ms, ${TICKS_PLAIN} ticks each; then again under xcompmgr, ${TICKS_COMPOSITED} ticks each.

| figure | ornament | baseline | ratio | budget | within |
|---|---|---|---|---|---|
| start-up, exec to shaped first frame on screen (ms) | $STARTUP_ORNAMENT | $STARTUP_BASELINE | $r_startup | <= 1.15 | $(within "$r_startup" 1.15) |
| program CPU per tick, utime+stime (ms) | $CPU_O | $CPU_B | $r_cpu | <= 0.8 | $(within "$r_cpu" 0.8) |
| program CPU per tick, user / system (ms) | $SPLIT_O | $SPLIT_B | | | |
| program CPU per tick, schedstat of live threads (ms) | $SCHED_O | $SCHED_B | $r_sched | <= 0.8 | $(within "$r_sched" 0.8) |
| voluntary context switches per tick, all threads | $CSW_O | $CSW_B | $r_csw | <= 1 | $(within "$r_csw" 1) |
| X server CPU per tick, utime+stime (ms) | $XCPU_O | $XCPU_B | $r_xcpu | <= 0.5 | $(within "$r_xcpu" 0.5) |
| X server CPU per tick, schedstat (ms) | $XSCHED_O | $XSCHED_B | $r_xsched | <= 0.5 | $(within "$r_xsched" 0.5) |
| under xcompmgr: program CPU per tick, schedstat (ms) | $CSCHED_O | $CSCHED_B | $r_csched | - | - |
| under xcompmgr: X server CPU per tick, schedstat (ms) | $CXSCHED_O | $CXSCHED_B | $r_cxsched | - | - |
| under xcompmgr: xcompmgr CPU per tick, schedstat (ms) | $CMSCHED_O | $CMSCHED_B | $r_cmsched | - | - |
| RSS after start-up (MiB) | $(mib "$RSS_ORNAMENT") | $(mib "$RSS_BASELINE") | $r_rss | <= 1.1 | $(within "$r_rss" 1.1) |
| PSS after start-up (MiB) | $(mib "$PSS_ORNAMENT") | $(mib "$PSS_BASELINE") | $r_pss | - | - |
| shape builder on the unlit picture / ornament start-up | ${BUILD_UNLIT_US} us | | $r_build | <= 0.01 | $(within "$r_build" 0.01) |

Frames on screen before the measurement: ornament $PERIOD_ORNAMENT; baseline $PERIOD_BASELINE; the ornament under xcompmgr $PERIOD_COMPOSITED.
Start-up runs (ms): ornament $(tr '\n' ' ' <"$WORKDIR/startup_ornament"); baseline $(tr '\n' ' ' <"$WORKDIR/startup_baseline").
EOF
if [[ -n $COMPARE_STARTUP ]]; then
  STARTUP_COMPARED=$(median <"$WORKDIR/startup_compared")
  cat <<EOF
Start-up of $COMPARE_STARTUP, in turn with the two above: median $STARTUP_COMPARED ms, $(ratio "$STARTUP_COMPARED" "$STARTUP_BASELINE") of the baseline's; the ornament's is $(ratio "$STARTUP_ORNAMENT" "$STARTUP_COMPARED") of it. Runs (ms): $(tr '\n' ' ' <"$WORKDIR/startup_compared").
EOF
fi
