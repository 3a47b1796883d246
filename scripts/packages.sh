# Installs the Debian packages that building, running and testing lightstring need, when missing.
# Sourced by ./run, ./test and the other commands. Each preset's command installs the packages of
# everything that preset configures, so that no build needs a package another command installed.
# apt-get update runs once, and only when something is missing.

# The program alone: what the dev preset configures, and the font its options window shows.
LIGHTSTRING_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libxcb1-dev
  libxcb-randr0-dev libxcb-shape0-dev libxcb-xfixes0-dev libfontconfig-dev fonts-dejavu-core
  libwayland-dev libwayland-bin wayland-protocols)
# Running it headless: a private X server, a window manager, the screenshots.
LIGHTSTRING_DESKTOP_PACKAGES=(xvfb openbox x11-xserver-utils x11-utils imagemagick)
# The benchmarks: Google Benchmark, the probe's X11 and SHAPE, whole_program.sh's tools (its
# compositing manager among them), and stacking_drag.sh's second window manager and request tracer.
LIGHTSTRING_BENCH_PACKAGES=(libbenchmark-dev libx11-dev libxext-dev xdotool xcompmgr i3-wm xtrace)
# The tests' build (GoogleTest, the harness's X11 extensions) and the end-to-end suites' tools.
LIGHTSTRING_E2E_PACKAGES=(libgtest-dev libgmock-dev libx11-dev libxext-dev libxtst-dev
  libxres-dev x11-utils weston qt6-wayland)
# The accessibility suites: the accessibility bus and its registry, a screen reader's Python
# view of them, and the screen reader itself (Orca, speaking through speech-dispatcher's dummy
# module to ALSA's null device).
LIGHTSTRING_ACCESSIBILITY_PACKAGES=(at-spi2-core python3-pyatspi dbus-daemon xdotool orca
  speech-dispatcher speech-dispatcher-audio-plugins)
# The reliability suites: compositing managers (xcompmgr, picom, marco's), a system-call tracer, a
# session bus of their own and the autolaunching one of desktops (dbus-x11), three screen lockers,
# and the window managers they lock under.
LIGHTSTRING_RELIABILITY_PACKAGES=(xcompmgr picom marco strace dbus-daemon dbus-x11 i3lock
  xsecurelock xscreensaver xfwm4 mutter)
# Validating the desktop files, building and checking the Debian package and the manual page,
# compiling the Windows resources.
LIGHTSTRING_PACKAGING_PACKAGES=(desktop-file-utils appstream appstream-compose
  binutils-mingw-w64-x86-64 dpkg-dev
  file lintian man-db)
# The window managers (and one compositor) the strip is tried on, XWayland for the strip on a
# Wayland compositor, and the whole sessions with their top panels: Xfce's, MATE's (marco reads the
# mouse settings of MATE's settings daemon) and GNOME Shell; Xfce's session manager, logged out of
# and into again; a notification daemon and notify-send for the bubble over the strip (dbus-send
# asks the bus whether the daemon is up).
LIGHTSTRING_DESKTOP_MANAGER_PACKAGES=(picom xfwm4 mutter kwin-x11 metacity fluxbox awesome i3-wm
  xwayland jwm icewm herbstluftwm wmaker marco xfce4-panel mate-panel mate-settings-daemon-common
  gnome-shell xfce4-session dunst libnotify-bin dbus-bin)

# The Wayland table: sway headless, whose IPC moves its cursor, and grim for its screenshots;
# kwin_wayland, and the description of its fake input, which the suite's clicks go through there.
LIGHTSTRING_WAYLAND_PACKAGES=(sway grim kwin-wayland plasma-wayland-protocols)

# By preset: dev (./run), bench (scripts/bench.sh), test (./test).
LIGHTSTRING_DEV_PRESET_PACKAGES=("${LIGHTSTRING_BUILD_PACKAGES[@]}")
LIGHTSTRING_BENCH_PRESET_PACKAGES=("${LIGHTSTRING_BUILD_PACKAGES[@]}"
  "${LIGHTSTRING_BENCH_PACKAGES[@]}" "${LIGHTSTRING_DESKTOP_PACKAGES[@]}")
LIGHTSTRING_TEST_PRESET_PACKAGES=("${LIGHTSTRING_BUILD_PACKAGES[@]}"
  "${LIGHTSTRING_BENCH_PACKAGES[@]}" "${LIGHTSTRING_DESKTOP_PACKAGES[@]}"
  "${LIGHTSTRING_E2E_PACKAGES[@]}" "${LIGHTSTRING_ACCESSIBILITY_PACKAGES[@]}"
  "${LIGHTSTRING_RELIABILITY_PACKAGES[@]}"
  "${LIGHTSTRING_PACKAGING_PACKAGES[@]}" "${LIGHTSTRING_DESKTOP_MANAGER_PACKAGES[@]}"
  "${LIGHTSTRING_WAYLAND_PACKAGES[@]}")

lightstring_missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$package"
    fi
  done
}

lightstring_install_packages() {
  local missing
  mapfile -t missing < <(lightstring_missing_packages "$@" | sort -u)
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  # Another apt may hold the lock for a while: wait for it rather than fail.
  local apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -q
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
}
