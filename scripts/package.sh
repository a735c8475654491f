#!/usr/bin/env bash
# Builds the release packages into ./dist (or $SPOOLWANE_DIST_DIR), all in one
# folder with their SHA-256 sums:
#   spoolwane_<version>_amd64.deb          Debian package (checked by lintian)
#   spoolwane-<version>-linux-x86_64.tar.gz  bundles and tools with install.sh
#   spoolwane-<version>-windows-x64-setup.exe, spoolwane-<version>-windows-x64.zip
#                                          Windows installer and bundle
#   SHA256SUMS
# With --no-windows the Windows build and its packages are left out.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"
dist="${SPOOLWANE_DIST_DIR:-$root/dist}"
product="Corvale Umberine"

windows=1
case "${1:-}" in
  "") ;;
  --no-windows) windows=0 ;;
  *) echo "package: unknown option $1 (--no-windows)" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/build.sh" --shipped
version="$(cat "$build_dir/spoolwane-version.txt")"

rm -rf "$dist"
mkdir -p "$dist"

deb="$("$root/scripts/make-deb.sh" "$build_dir" "$dist")"
echo "package: $deb"
# Errors fail the release; every tag down to the informational ones is kept
# beside the package, and README's "Packages" section explains those left.
lintian --fail-on error --display-level '>=pedantic' "$deb" | tee "$dist/lintian.txt"
echo "package: lintian: $(grep -c '^E:' "$dist/lintian.txt") errors, $(grep -c '^W:' "$dist/lintian.txt") warnings," \
  "$(grep -c '^I:' "$dist/lintian.txt") informational tags"

tarball="$("$root/scripts/make-tarball.sh" "$deb" "$dist")"
echo "package: $tarball"

if [ "$windows" -eq 1 ]; then
  "$root/scripts/package-windows.sh" "$dist"
fi

(cd "$dist" && sha256sum -- *.deb *.tar.gz *.exe *.zip 2>/dev/null > SHA256SUMS) || true
if [ "$(wc -l < "$dist/SHA256SUMS")" -ne $((2 + 2 * windows)) ]; then
  echo "package: some files are missing from $dist" >&2
  exit 1
fi
echo "package: done in $dist"
ls -l "$dist"
