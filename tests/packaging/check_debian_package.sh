#!/usr/bin/env bash
# Builds the Debian package from the build folder into a temporary folder and checks its fields,
# its dependencies and its files, and that lintian finds no error and no warning in it.
# Usage: check_debian_package.sh CPACK BUILD_DIR VERSION APPSTREAM_ID
set -euo pipefail
cpack_command=$1 build_dir=$2 version=$3 appstream_id=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian package dpkg-dev)"
done
command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cpack_command" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
packages=("$scratch"/*.deb)
[ "${#packages[@]}" -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb"
package=${packages[0]}

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = lightstring ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# Depends as package names, with the version constraints taken off.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/ //g')
for needed in libc6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done

# Mode and path of every entry, as dpkg will unpack them.
contents=$(dpkg-deb -c "$package" | awk '{ print $1, $6 }')
for entry in "-rwxr-xr-x ./usr/bin/lightstring" \
  "-rw-r--r-- ./usr/share/applications/lightstring.desktop" \
  "-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/lightstring.png" \
  "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/lightstring.png" \
  "-rw-r--r-- ./usr/share/metainfo/$appstream_id.metainfo.xml" \
  "-rw-r--r-- ./usr/share/man/man1/lightstring.1.gz" \
  "-rw-r--r-- ./usr/share/doc/lightstring/copyright" \
  "-rw-r--r-- ./usr/share/doc/lightstring/changelog.gz"; do
  grep -qxF -- "$entry" <<<"$contents" || fail "the package lacks $entry"
done

# Debian's own judgement of the package: any error or warning fails (the notes of level "info"
# and below are left to the reader).
lintian_report=$(lintian --fail-on error,warning "$package" 2>"$scratch/lintian.log") ||
  { cat "$scratch/lintian.log" >&2; fail "lintian found errors or warnings:"$'\n'"$lintian_report"; }
[ -z "$(grep -E '^[EW]: ' <<<"$lintian_report")" ] || fail "lintian reports:"$'\n'"$lintian_report"
echo "$(basename "$package"): Depends: $depends; lintian: no error, no warning"
