# Installs the Debian packages that building, running and testing lightstring need, when missing.
# Sourced by ./run and ./test; apt-get update runs once, and only when something is missing.

LIGHTSTRING_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libxcb1-dev
  libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core)
LIGHTSTRING_DESKTOP_PACKAGES=(xvfb openbox x11-xserver-utils x11-utils imagemagick)
LIGHTSTRING_E2E_PACKAGES=(libx11-dev libxext-dev libxtst-dev x11-utils weston qt6-wayland)
# The reliability suites: X resources of a client, a compositing manager, a system-call tracer.
LIGHTSTRING_RELIABILITY_PACKAGES=(libxres-dev xcompmgr strace)
# The window managers (and one compositor) the strip is tried on, the XWayland of mutter's Wayland
# session, and the private session bus that some of them need.
LIGHTSTRING_DESKTOP_MANAGER_PACKAGES=(picom xfwm4 mutter kwin-x11 metacity fluxbox awesome i3-wm
  xwayland dbus-daemon)
# Validating the desktop files, building the Debian package, compiling the Windows resources.
LIGHTSTRING_PACKAGING_PACKAGES=(desktop-file-utils appstream binutils-mingw-w64-x86-64 dpkg-dev file)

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
  mapfile -t missing < <(lightstring_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}
