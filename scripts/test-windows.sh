#!/usr/bin/env bash
# Builds lightstring as a Windows program with mingw-w64 and tests it under Wine: the unit tests
# (ctest, with Wine as the cross-compiling emulator, on a private X server), then lightstring.exe
# end to end on Xvfb with openbox, seen from X11, and its resources read back with wrestool.
# Installs what is missing first. Prints a summary; exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

LIGHTSTRING_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 icoutils googletest xvfb openbox)
# Bounds, in seconds, for the steps that have no bound of their own.
readonly kWinebootTimeout=300
readonly kWineserverTimeout=60
readonly kXStartTimeout=10

# The Wine prefix of the windows preset: one for the build's tools, the tests and the program.
export WINEPREFIX="$PWD/build/windows/wine"
export WINEDEBUG=-all
# A fresh prefix would otherwise offer to install Mono and Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="

summary=()
failed=0
passed=0

note() { printf '\n== %s\n' "$*"; }

# Records an outcome. A step (packages, a build) counts only when it fails; a check counts either
# way; a ctest run counts its tests, from its closing line, and once more if it failed otherwise.
record() {
  local kind=$1 name=$2 status=$3 log=${4:-}
  local counts=""
  [ "$kind" = ctest ] && counts=$(sed -n \
    's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -1)
  if [ -n "$counts" ]; then
    local bad=${counts% *} total=${counts#* }
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$status" -ne 0 ] && [ "$bad" -eq 0 ] && failed=$((failed + 1))
    summary+=("$(printf '%-28s %s' "$name" "$((total - bad)) of $total passed")")
  elif [ "$status" -eq 0 ]; then
    [ "$kind" = step ] || passed=$((passed + 1))
    summary+=("$(printf '%-28s %s' "$name" "ok")")
  else
    failed=$((failed + 1))
    summary+=("$(printf '%-28s %s' "$name" "FAILED (status $status)")")
  fi
  return "$status"
}

finish() {
  note "Windows build summary"
  printf '%s\n' "${summary[@]}"
  echo "windows: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# The wineserver of the prefix outlives its last program by a few seconds; the next step may need
# one that starts on another display, so wait for this one to go.
wait_for_wineserver() {
  timeout "$kWineserverTimeout" wineserver --wait 2>/dev/null || true
}

# A private X server for the unit tests that make windows; its pid in xvfb_pid. The caller's own
# DISPLAY comes back when it stops.
xvfb_pid=""
caller_display=${DISPLAY-}
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
  if [ -n "$caller_display" ]; then export DISPLAY=$caller_display; else unset DISPLAY; fi
}
trap stop_xvfb EXIT

# Xvfb picks a free display itself and names it on -displayfd once it takes connections, so no
# other server can be mistaken for ours.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local waited=0
  while ! grep -q '^[0-9][0-9]*$' "$number_file" && [ "$waited" -lt $((kXStartTimeout * 10)) ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  local number
  number=$(grep -m1 '^[0-9][0-9]*$' "$number_file")
  rm -f "$number_file"
  if [ -n "$number" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$number"
    return 0
  fi
  stop_xvfb
  return 1
}

note "Packages"
lightstring_install_packages "${LIGHTSTRING_BUILD_PACKAGES[@]}" "${LIGHTSTRING_E2E_PACKAGES[@]}" \
  "${LIGHTSTRING_WINDOWS_PACKAGES[@]}"
record step "packages" $? || finish

note "Configure and build the windows preset (mingw-w64)"
cmake --preset windows && {
  # The build runs the icon writer under Wine: the prefix is made first, once.
  [ -f "$WINEPREFIX/system.reg" ] || timeout "$kWinebootTimeout" wineboot -i
} && cmake --build --preset windows
record step "build (windows)" $? || finish

note "The program file needs no DLL beyond the system's own"
dlls=$(x86_64-w64-mingw32-objdump -p build/windows/lightstring.exe | sed -n 's/.*DLL Name: //p' |
  tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
echo "imports: $dlls"
extra=$(printf '%s\n' $dlls | grep -vxE 'COMCTL32.DLL|GDI32.DLL|KERNEL32.DLL|MSVCRT.DLL|USER32.DLL')
[ -z "$extra" ]
record check "system DLLs only" $?

note "Unit tests under Wine (ctest in build/windows)"
wait_for_wineserver
unit_log=build/windows/ctest-windows.log
if start_xvfb; then
  ctest --preset windows -j "$(nproc)" 2>&1 | tee "$unit_log"
  status=${PIPESTATUS[0]}
else
  echo "no X server could be started for the unit tests" | tee "$unit_log"
  status=1
fi
stop_xvfb
wait_for_wineserver
record ctest "unit tests (wine)" "$status" "$unit_log"

note "End to end: lightstring.exe under Wine on Xvfb, and its resources"
e2e_log=build/windows/ctest-windows-e2e.log
cmake --preset windows-e2e >/dev/null && cmake --build --preset windows-e2e
build_status=$?
if [ "$build_status" -eq 0 ]; then
  ctest --preset windows-e2e 2>&1 | tee "$e2e_log"
  status=${PIPESTATUS[0]}
  wait_for_wineserver
  record ctest "end to end (wine on Xvfb)" "$status" "$e2e_log"
else
  record step "build (windows-e2e)" "$build_status"
fi

finish
