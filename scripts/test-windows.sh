#!/usr/bin/env bash
# Builds lightstring as a Windows program with mingw-w64 and tests it under Wine: the unit tests
# (ctest, with Wine as the cross-compiling emulator, on a private X server), then lightstring.exe
# end to end on Xvfb with openbox, seen from X11, and its resources read back with wrestool.
# Installs what is missing first. Prints a summary; exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/private-display.sh

LIGHTSTRING_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 icoutils googletest xvfb openbox)
# Bounds, in seconds, for the steps that have no bound of their own.
readonly kWinebootTimeout=300
readonly kWineserverTimeout=60

# The Wine prefix of the windows preset: one for the build's tools, the tests and the program.
export WINEPREFIX="$PWD/build/windows/wine"
export WINEDEBUG=-all
# A fresh prefix would otherwise offer to install Mono and Gecko, and write menu entries and
# file associations into the home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A new prefix makes the menu folders of the desktop's standards: in the build folder, not in the
# home folder.
export XDG_CONFIG_HOME="$PWD/build/windows/xdg/config"
export XDG_DATA_HOME="$PWD/build/windows/xdg/data"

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

# The unit tests that make windows run on a private X server, stopped when they are done.
trap private_display_stop EXIT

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
if private_display_start 2>"$unit_log"; then
  DISPLAY=$PRIVATE_DISPLAY ctest --preset windows -j "$(nproc)" 2>&1 | tee "$unit_log"
  status=${PIPESTATUS[0]}
else
  cat "$unit_log" >&2
  status=1
fi
private_display_stop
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
