#!/usr/bin/env bash
# The Windows release files, from the Windows build (scripts/build-windows.sh,
# run first unless --no-build):
#   spoolwane-<version>-windows-x64-setup.exe  NSIS installer (package nsis)
#   spoolwane-<version>-windows-x64.zip        the bundle, licence and notices
#   package-windows.sh [--no-build] OUT_DIR
# Prints the two files' paths. scripts/package.sh calls it; the Wine checks
# (scripts/test-windows.sh) install and uninstall the installer it makes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows_build="${SPOOLWANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
product="Corvale Umberine"

build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
out_dir="${1:?usage: package-windows.sh [--no-build] OUT_DIR}"

if [ "$build" -eq 1 ]; then
  SPOOLWANE_WINDOWS_BUILD_DIR="$windows_build" "$root/scripts/build-windows.sh" >&2
fi
bundle="$windows_build/source/Spoolwane_artefacts/Release/VST3/$product.vst3"
if [ ! -f "$bundle/Contents/x86_64-win/$product.vst3" ]; then
  echo "package-windows: no Windows bundle in $windows_build; run scripts/build-windows.sh" >&2
  exit 1
fi
version="$(cat "$windows_build/spoolwane-version.txt")"
name="spoolwane-$version-windows-x64"

mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
# Windows readers expect CRLF in text files opened from Explorer.
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
"$root/scripts/make-copyright.sh" | sed 's/$/\r/' > "$stage/COPYRIGHT.txt"

# The bundle as shipped: its library without debugging symbols (13 MB to a
# few), as the Linux package's are.
cp -R "$bundle" "$stage/"
bundle="$stage/$product.vst3"
x86_64-w64-mingw32-strip --strip-unneeded "$bundle/Contents/x86_64-win/$product.vst3"

makensis -V2 -DVERSION="$version" -DBUNDLE="$bundle" -DLICENSE="$stage/LICENSE.txt" \
  -DCOPYRIGHT="$stage/COPYRIGHT.txt" -DOUTFILE="$stage/$name-setup.exe" \
  "$root/packaging/windows/spoolwane.nsi" >&2
mv -f "$stage/$name-setup.exe" "$out_dir/"

mkdir -p "$stage/zip/$name"
cp -R "$bundle" "$stage/zip/$name/"
cp "$stage/LICENSE.txt" "$stage/COPYRIGHT.txt" "$stage/zip/$name/"
(cd "$stage/zip" && zip -q -r -X "$stage/$name.zip" "$name")
mv -f "$stage/$name.zip" "$out_dir/"

echo "$out_dir/$name-setup.exe"
echo "$out_dir/$name.zip"
