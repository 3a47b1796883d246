#!/usr/bin/env bash
# Compiles the Windows resource script with mingw-w64's windres against the generated icon file,
# then decompiles the result and checks the icon group and the version resource.
# Usage: check_windows_resources.sh WINDRES PREPROCESSOR SCRIPT ICON_DIR FILE_VERSION DISPLAY_VERSION
# FILE_VERSION as the script writes it ("1, 0, 0, 0"), DISPLAY_VERSION as shown ("1.00").
set -euo pipefail
windres=$1 preprocessor=$2 script=$3 icon_dir=$4 file_version=$5 display_version=$6

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v "$windres" >/dev/null ||
  fail "$windres is missing (Debian package binutils-mingw-w64-x86-64)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# windres wants a C preprocessor; the build's own compiler does, so no mingw-w64 compiler is needed.
compile() {
  "$windres" --preprocessor="$preprocessor" --preprocessor-arg=-E --preprocessor-arg=-xc \
    --preprocessor-arg=-DRC_INVOKED -I "$icon_dir" -i "$script" "$@"
}
# Run from the scratch folder, so that the icon is found only through the include path.
cd "$scratch"
compile -O coff -o resources.o || fail "windres cannot compile $script"
compile -O res -o resources.res || fail "windres cannot compile $script to a .res"
"$windres" -i resources.res -O rc -o decompiled.rc || fail "windres cannot read its own .res"

# The entries of the one icon group, which windres writes as
#     "\040\040\002\000", 1, 1, 0x130L, 1,	/* Element no 1.  */
# for width, height, colour count and padding in octal, then planes, bit count, bytes and id.
groups=$(grep -c 'RT_GROUP_ICON' decompiled.rc || true)
[ "$groups" -eq 1 ] || fail "$groups icon groups, not one"
octal='\\\([0-7]*\)'
entries=$(sed -n "s/^ *\"$octal$octal$octal$octal\", \([0-9]*\), \([0-9]*\),.*Element no.*/\1 \2 \3 \5 \6/p" \
  decompiled.rc | while read -r width height colours planes bits; do
  echo "$((8#$width))x$((8#$height)) colours=$((8#$colours)) planes=$planes bits=$bits"
done)
expected_entries="32x32 colours=2 planes=1 bits=1
32x32 colours=16 planes=1 bits=4
16x16 colours=16 planes=1 bits=4"
[ "$entries" = "$expected_entries" ] || fail "icon group entries:"$'\n'"${entries:-none}"

# Every resource in U.S. English.
languages=$(grep '^LANGUAGE' decompiled.rc | sort -u)
[ "$languages" = "LANGUAGE 9, 1" ] || fail "resource languages: ${languages:-none}"

expect_line() {
  grep -qxF -- "$1" <(sed 's/^ *//' decompiled.rc) || fail "no line '$1' in the version resource"
}
[ "$(grep -c '^[0-9]* VERSIONINFO' decompiled.rc || true)" -eq 1 ] || fail "not one VERSIONINFO"
expect_line "FILEVERSION $file_version"
expect_line "PRODUCTVERSION $file_version"
expect_line "VALUE \"FileVersion\", \"$display_version\""
expect_line "VALUE \"ProductVersion\", \"$display_version\""

# The string block's code page must be the one that Translation announces.
blocks=$(grep -o 'BLOCK "[0-9A-Fa-f]\{8\}"' decompiled.rc | tr -d '"' | cut -d' ' -f2)
case "$blocks" in
  040904B0 | 040904b0) code_page=1200 ;;
  040904E4 | 040904e4) code_page=1252 ;;
  *) fail "string blocks '$blocks': want one U.S. English block, 040904B0 or 040904E4" ;;
esac
expect_line "VALUE \"Translation\", 0x409, $code_page"
echo "the resource script compiles: $(wc -c <resources.o) bytes of COFF"
