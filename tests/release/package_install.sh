#!/usr/bin/env bash
# The Debian package as a user gets it: made from this build tree by
# scripts/make-deb.sh, installed by dpkg into a scratch root, used from there
# (lilv finds the LV2, JUCE's VST3 hosting loads and runs the VST3, the tools
# and their manual pages work), then removed, leaving nothing behind.
#   package_install.sh SOURCE_DIR BUILD_DIR VERSION VST3_HOST_TESTS
set -uo pipefail

source_dir="$1" build_dir="$2" version="$3" vst3_host_tests="$4"
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

deb="$("$source_dir/scripts/make-deb.sh" "$build_dir" "$work/out")" || { echo "FAILED: make-deb.sh"; exit 1; }
[ "$(basename "$deb")" = "spoolwane_${version}_amd64.deb" ] || fail "package is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is $(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in
  *libc6*libsndfile1* | *libsndfile1*libc6*) echo "ok: Depends: $depends" ;;
  *) fail "Depends lacks libc6 or libsndfile1: '$depends'" ;;
esac

# A root of its own: dpkg's database in it, nothing else.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless)
check "dpkg installs the package" "${dpkg_in_root[@]}" --install "$deb"
before="$(cd "$root" && find . -path ./var -prune -o -print | sort)"

for path in "usr/lib/vst3/$product.vst3/Contents/x86_64-linux/$product.so" \
  "usr/lib/lv2/$product.lv2/manifest.ttl" "usr/bin/corvale-umberine" "usr/bin/spoolwane-render" \
  "usr/bin/spoolwane-snapshot" "usr/share/man/man1/spoolwane-render.1.gz" "usr/share/man/man1/spoolwane-snapshot.1.gz" \
  "usr/share/man/man1/corvale-umberine.1.gz" "usr/share/applications/corvale-umberine.desktop" \
  "usr/share/icons/hicolor/scalable/apps/corvale-umberine.svg" "usr/share/doc/spoolwane/copyright"; do
  [ -e "$root/$path" ] || fail "/$path is not installed"
done

check_plugins "$root/usr/lib/lv2" "$root/usr/lib/vst3" /usr/lib/lv2 /usr/lib/vst3 "$vst3_host_tests"
for tool in spoolwane-render spoolwane-snapshot; do
  check "/usr/bin/$tool --version says $version" \
    bash -c '"$1" --version | head -n 1 | grep -qx "$2 $3 .*"' _ "$root/usr/bin/$tool" "$tool" "$version"
  check "man finds $tool's page" \
    bash -c 'MANPATH="$1/usr/share/man" man -w "$2" | grep -qx "$1/usr/share/man/man1/$2.1.gz" &&
      MANPATH="$1/usr/share/man" MANWIDTH=80 man -P cat "$2" 2>/dev/null | grep -q -- "--version"' _ "$root" "$tool"
done
check "/usr/bin/spoolwane-render renders the demo" "$root/usr/bin/spoolwane-render" --demo "$work/demo.wav"
check "the desktop entry starts corvale-umberine" grep -qx 'Exec=corvale-umberine' "$root/usr/share/applications/corvale-umberine.desktop"
[ "$before" = "$(cd "$root" && find . -path ./var -prune -o -print | sort)" ] || fail "using the package changed its files"

check "dpkg removes the package" "${dpkg_in_root[@]}" --purge spoolwane
left="$(cd "$root" && find . -mindepth 1 -path ./var/lib/dpkg -prune -o -print | grep -vx './var\|./var/lib')"
[ -z "$left" ] || fail "left behind after removal: $left"
left_db="$(find "$root/var/lib/dpkg/info" -name 'spoolwane.*')"
[ -z "$left_db" ] || fail "dpkg still lists files: $left_db"
[ -n "$left$left_db" ] || echo "ok: nothing left behind"

exit "$failed"
