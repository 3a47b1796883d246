#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop files there with Debian's own
# validators, that a software centre's composer finds the program and its icon, and the manual
# page with man.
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
icon_sides=(16 32 48 64 128 256)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
"$cmake_command" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

desktop_file=$prefix/share/applications/lightstring.desktop
metainfo_file=$prefix/share/metainfo/$appstream_id.metainfo.xml
for path in bin/lightstring share/applications/lightstring.desktop \
  "${icon_sides[@]/*/share/icons/hicolor/&x&/apps/lightstring.png}" \
  "share/metainfo/$appstream_id.metainfo.xml" share/man/man1/lightstring.1.gz \
  share/doc/lightstring/copyright share/doc/lightstring/changelog.gz; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done
[ -x "$prefix/bin/lightstring" ] || fail "bin/lightstring is not executable"

# Each theme folder must hold the icon of its own size.
for side in "${icon_sides[@]}"; do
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

# Its action "Stop the lights" asks the program itself, which the package holds: nothing else need
# be installed for it.
grep -qx 'Actions=stop;' "$desktop_file" || fail "the desktop entry lists no action stop"
action=$(sed -n '/^\[Desktop Action stop\]/,/^\[/p' "$desktop_file")
grep -qx 'Name=Stop the lights' <<<"$action" || fail "the action stop is not named Stop the lights"
grep -qx 'Exec=lightstring --stop' <<<"$action" ||
  fail "the action stop is not the program's own --stop: $action"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate found errors"
appstreamcli validate --no-net "$metainfo_file" || fail "appstreamcli validate found problems"
# The tree check also follows the metadata's launchable to the desktop entry beside it.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree found problems"

# A software centre lists only what the composer takes, and it takes no desktop application
# without an icon of at least 64 pixels: the catalog it writes must hold the component with its
# icon, and no issue of an error.
compose=$scratch/compose
appstreamcli compose --no-net --prefix=/ --origin=lightstring --result-root="$compose" \
  "$prefix" >"$scratch/compose.log" 2>&1 ||
  { cat "$scratch/compose.log" >&2; fail "appstreamcli compose failed"; }
grep -qi 'error\|icon-not-found' "$scratch/compose.log" &&
  { cat "$scratch/compose.log" >&2; fail "appstreamcli compose reported an issue"; }
catalog=$(find "$compose" -name 'lightstring.xml.gz' -o -name 'lightstring.yml.gz' | head -n 1)
[ -n "$catalog" ] || { cat "$scratch/compose.log" >&2; fail "appstreamcli compose wrote no catalog"; }
components=$(zcat "$catalog")
grep -q "<id>$appstream_id</id>" <<<"$components" ||
  fail "the composed catalog holds no $appstream_id: $components"
grep -q '<icon type="cached"[^>]*>' <<<"$components" ||
  fail "the composed component has no icon: $components"
find "$compose" -path '*/icons/*/64x64/*' -name "$appstream_id.png" | grep -q . ||
  fail "the composer cached no 64 x 64 icon"

# The manual page renders without a warning from man or groff, and names the program.
man_page=$prefix/share/man/man1/lightstring.1.gz
rendered=$(MANPAGER=cat MANWIDTH=80 man --warnings -l "$man_page" 2>"$scratch/man.log") ||
  { cat "$scratch/man.log" >&2; fail "man -l could not render the manual page"; }
[ ! -s "$scratch/man.log" ] || { cat "$scratch/man.log" >&2; fail "man -l warned about the manual page"; }
grep -q "^NAME" <<<"$rendered" && grep -q "lightstring - " <<<"$rendered" ||
  fail "the rendered manual page has no NAME line for lightstring"
# At 80 columns the autostart commands stand whole on their lines, for a copy and paste.
for command in 'mkdir -p ~/.config/autostart' \
  'cp /usr/share/applications/lightstring.desktop ~/.config/autostart/'; do
  grep -qxE "[[:space:]]*$(sed 's/[][\.*^$/]/\\&/g' <<<"$command")[[:space:]]*" <<<"$rendered" ||
    fail "at 80 columns the manual page breaks the command: $command"
done

grep -q "<release version=\"$release_version\"" "$metainfo_file" ||
  fail "the metadata has no release $release_version, the project's version"
echo "installed files are complete and valid"
