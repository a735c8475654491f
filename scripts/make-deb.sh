#!/usr/bin/env bash
# Makes spoolwane_<version>_amd64.deb from an existing build tree (no
# building here: scripts/package.sh and scripts/main.sh --system build first,
# the package test uses the tree CTest runs in). Prints the package's path.
#   make-deb.sh BUILD_DIR OUT_DIR
# The dependencies are computed by dpkg-shlibdeps from the binaries, the
# copyright file is generated from packaging/copyright.in.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "${1:?usage: make-deb.sh BUILD_DIR OUT_DIR}" && pwd)"
out_dir="${2:?usage: make-deb.sh BUILD_DIR OUT_DIR}"
artefacts="$build_dir/source/Spoolwane_artefacts/Release"
product="Corvale Umberine"

version="$(cat "$build_dir/spoolwane-version.txt")"
deb="$out_dir/spoolwane_${version}_amd64.deb"

for part in "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2" "$artefacts/Standalone/$product" \
  "$build_dir/tools/render/spoolwane-render" "$build_dir/tools/render/spoolwane-render.1" \
  "$build_dir/tools/snapshot/spoolwane-snapshot" "$build_dir/tools/snapshot/spoolwane-snapshot.1"; do
  if [ ! -e "$part" ]; then
    echo "make-deb: $part is missing; build first (scripts/build.sh --shipped)" >&2
    exit 1
  fi
done

mkdir -p "$out_dir"
stage="$(mktemp -d "$out_dir/.deb-stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
pkg="$stage/root"

install -d "$pkg/usr/bin" "$pkg/usr/lib/vst3" "$pkg/usr/lib/lv2" "$pkg/usr/share/man/man1" \
  "$pkg/usr/share/doc/spoolwane" "$pkg/usr/share/applications" "$pkg/usr/share/icons/hicolor/scalable/apps" \
  "$pkg/DEBIAN"
cp -R "$artefacts/VST3/$product.vst3" "$pkg/usr/lib/vst3/"
cp -R "$artefacts/LV2/$product.lv2" "$pkg/usr/lib/lv2/"
install -m 755 "$artefacts/Standalone/$product" "$pkg/usr/bin/corvale-umberine"
install -m 755 "$build_dir/tools/render/spoolwane-render" "$pkg/usr/bin/"
install -m 755 "$build_dir/tools/snapshot/spoolwane-snapshot" "$pkg/usr/bin/"
install -m 644 "$build_dir/tools/render/spoolwane-render.1" "$build_dir/tools/snapshot/spoolwane-snapshot.1" \
  "$pkg/usr/share/man/man1/"
sed "s/@VERSION@/$version/" "$root/packaging/linux/corvale-umberine.1" > "$pkg/usr/share/man/man1/corvale-umberine.1"
install -m 644 "$root/packaging/linux/corvale-umberine.desktop" "$pkg/usr/share/applications/"
install -m 644 "$root/packaging/linux/corvale-umberine.svg" "$pkg/usr/share/icons/hicolor/scalable/apps/"
"$root/scripts/make-copyright.sh" > "$pkg/usr/share/doc/spoolwane/copyright"
# A native package's changelog, in Debian's format, naming what CHANGELOG.md
# describes for this version.
{
  echo "spoolwane ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version; see /usr/share/doc/spoolwane/CHANGELOG.md."
  echo
  echo " -- Corvale Audio <packages@corvale.audio>  $(date -R -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)")"
} | gzip -9n > "$pkg/usr/share/doc/spoolwane/changelog.gz"
install -m 644 "$root/CHANGELOG.md" "$pkg/usr/share/doc/spoolwane/CHANGELOG.md"
gzip -9n "$pkg"/usr/share/man/man1/*.1

# Debian ships binaries without debugging symbols; the bundles' libraries too.
find "$pkg/usr" -type f \( -perm -u+x -o -name '*.so' \) -print0 |
  while IFS= read -r -d '' file; do
    if file -b "$file" | grep -q '^ELF'; then
      strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
    fi
  done
find "$pkg" -type d -exec chmod 755 {} +
find "$pkg/usr" -type f ! -perm -u+x -exec chmod 644 {} +
find "$pkg/usr" -type f -name '*.so' -exec chmod 644 {} +

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$stage/debian"
printf 'Source: spoolwane\n\nPackage: spoolwane\nArchitecture: amd64\n' > "$stage/debian/control"
mapfile -d '' elves < <(find "$pkg/usr" -type f -print0 | while IFS= read -r -d '' f; do
  file -b "$f" | grep -q '^ELF' && printf '%s\0' "$f"; done)
depends="$(cd "$stage" && dpkg-shlibdeps -O --ignore-missing-info "${elves[@]}" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"

installed_size="$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)"
cat > "$pkg/DEBIAN/control" <<CONTROL
Package: spoolwane
Version: $version
Architecture: amd64
Maintainer: Corvale Audio <packages@corvale.audio>
Installed-Size: $installed_size
Depends: $depends
Section: sound
Priority: optional
Homepage: https://corvale.audio/plugins/spoolwane
Description: Corvale Umberine lo-fi tape machine effect (VST3, LV2, standalone)
 Corvale Umberine is a lo-fi tape machine effect: wow and flutter, dropouts,
 tape saturation with drive and bias, hiss and head buzz, bit and rate
 reduction, stereo width, and a motor switch that glides the tape to a halt
 and back. Eight machine profiles, from cassettes to VHS and reel-to-reel,
 set each machine's response and hiss.
 .
 This package holds the VST3 and LV2 plug-ins, the standalone app, the
 offline renderer spoolwane-render and the picture tool spoolwane-snapshot.
CONTROL
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

# Built beside the final name and renamed, so a failed run leaves no package.
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$stage/package.deb" >/dev/null
mv -f "$stage/package.deb" "$deb"
echo "$deb"
