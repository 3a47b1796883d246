#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files there with Debian's own
# validators, and the manual page with man.
# Usage: check_install.sh CMAKE BUILD_DIR APPSTREAM_ID RELEASE_VERSION
set -euo pipefail
cmake_command=$1 build_dir=$2 appstream_id=$3 release_version=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli file man; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing (Debian packages desktop-file-utils, appstream, file, man-db)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
"$cmake_command" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

desktop_file=$prefix/share/applications/lightstring.desktop
metainfo_file=$prefix/share/metainfo/$appstream_id.metainfo.xml
for path in bin/lightstring share/applications/lightstring.desktop \
  share/icons/hicolor/16x16/apps/lightstring.png share/icons/hicolor/32x32/apps/lightstring.png \
  "share/metainfo/$appstream_id.metainfo.xml" share/man/man1/lightstring.1.gz \
  share/doc/lightstring/copyright share/doc/lightstring/changelog.gz; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done
[ -x "$prefix/bin/lightstring" ] || fail "bin/lightstring is not executable"

# Each theme folder must hold the icon of its own size.
for side in 16 32; do
  description=$(file -b "$prefix/share/icons/hicolor/${side}x${side}/apps/lightstring.png")
  [[ $description == "PNG image data, $side x $side, "* ]] ||
    fail "the ${side}x${side} theme icon is: $description"
done

# The desktop entry must start the installed program and name the installed icon.
# A key of the entry's main group, before its actions' groups.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[Desktop Action/s/^$1=//p" "$desktop_file"; }
exec_line=$(desktop_value Exec)
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "Exec=$exec_line names no installed program"
icon_name=$(desktop_value Icon)
[ -f "$prefix/share/icons/hicolor/32x32/apps/$icon_name.png" ] ||
  fail "Icon=$icon_name names no installed theme icon"

# Its action "Stop the lights" ends the program by its exact name, for the user's own real UID.
grep -qx 'Actions=stop;' "$desktop_file" || fail "the desktop entry lists no action stop"
action=$(sed -n '/^\[Desktop Action stop\]/,/^\[/p' "$desktop_file")
grep -qx 'Name=Stop the lights' <<<"$action" || fail "the action stop is not named Stop the lights"
grep -q '^Exec=.*pkill -x -U .*id -ru.* lightstring' <<<"$action" ||
  fail "the action stop does not end the user's own lightstring: $action"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate found errors"
appstreamcli validate --no-net "$metainfo_file" || fail "appstreamcli validate found problems"
# The tree check also follows the metadata's launchable to the desktop entry beside it.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree found problems"

# The manual page renders without a warning from man or groff, and names the program.
man_page=$prefix/share/man/man1/lightstring.1.gz
rendered=$(MANPAGER=cat MANWIDTH=80 man --warnings -l "$man_page" 2>"$scratch/man.log") ||
  { cat "$scratch/man.log" >&2; fail "man -l could not render the manual page"; }
[ ! -s "$scratch/man.log" ] || { cat "$scratch/man.log" >&2; fail "man -l warned about the manual page"; }
grep -q "^NAME" <<<"$rendered" && grep -q "lightstring - " <<<"$rendered" ||
  fail "the rendered manual page has no NAME line for lightstring"

grep -q "<release version=\"$release_version\"" "$metainfo_file" ||
  fail "the metadata has no release $release_version, the project's version"
echo "installed files are complete and valid"
