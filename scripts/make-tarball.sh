#!/usr/bin/env bash
# Makes spoolwane-<version>-linux-x86_64.tar.gz from a Debian package made by
# scripts/make-deb.sh, so the tarball holds exactly what the package installs,
# laid out for its install.sh. Prints the tarball's path.
#   make-tarball.sh DEB OUT_DIR
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb="${1:?usage: make-tarball.sh DEB OUT_DIR}"
out_dir="${2:?usage: make-tarball.sh DEB OUT_DIR}"
product="Corvale Umberine"

version="$(dpkg-deb -f "$deb" Version)"
name="spoolwane-$version-linux-x86_64"
mkdir -p "$out_dir"
stage="$(mktemp -d "$out_dir/.tar-stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT

dpkg-deb -x "$deb" "$stage/deb"
tree="$stage/$name"
mkdir -p "$tree/vst3" "$tree/lv2" "$tree/bin" "$tree/man"
cp -R "$stage/deb/usr/lib/vst3/$product.vst3" "$tree/vst3/"
cp -R "$stage/deb/usr/lib/lv2/$product.lv2" "$tree/lv2/"
cp "$stage/deb/usr/bin/"* "$tree/bin/"
for page in "$stage/deb/usr/share/man/man1/"*.1.gz; do
  gzip -dc "$page" > "$tree/man/$(basename "$page" .gz)"
done
cp "$root/packaging/tarball/install.sh" "$tree/"
cp "$root/LICENSE" "$root/CHANGELOG.md" "$tree/"
cp "$stage/deb/usr/share/doc/spoolwane/copyright" "$tree/COPYRIGHT"
# Written beside and renamed, so an interrupted run leaves no half tarball.
tar -C "$stage" --owner=0 --group=0 --sort=name -czf "$stage/$name.tar.gz" "$name"
mv "$stage/$name.tar.gz" "$out_dir/$name.tar.gz"
echo "$out_dir/$name.tar.gz"
