#!/usr/bin/env bash
# One command from a fresh Debian machine to a playable plug-in: installs the
# build dependencies, builds what is installed (the plug-ins and the two tools;
# no tests or benchmarks) in Release, installs the VST3 and LV2 plug-ins, the
# renderer and the snapshot tool for the current user, and renders the
# built-in demo through the effect.
# With --system: makes the Debian package instead and installs it for every
# user (apt, so its dependencies come along); it is removed with
# `apt-get remove spoolwane`.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"
artefacts="$build_dir/source/Spoolwane_artefacts/Release"
product="Corvale Umberine"

system=0
case "${1:-}" in
  "") ;;
  --system) system=1 ;;
  *) echo "main: unknown option $1 (--system)" >&2; exit 2 ;;
esac

demo_wav="$build_dir/spoolwane-demo.wav"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

"$root/scripts/install-deps.sh"
SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/build.sh" --shipped

if [ "$system" -eq 1 ]; then
  deb="$("$root/scripts/make-deb.sh" "$build_dir" "$build_dir/package")"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --reinstall "$deb" </dev/null
  /usr/bin/spoolwane-render --demo "$demo_wav"
  cat <<SUMMARY

Spoolwane is built and installed system-wide from the Debian package
$deb
(remove it with: apt-get remove spoolwane):
  VST3 plug-in  /usr/lib/vst3/$product.vst3
  LV2 plug-in   /usr/lib/lv2/$product.lv2
  Standalone    /usr/bin/corvale-umberine (also in the desktop's menu)
  Renderer      /usr/bin/spoolwane-render (man spoolwane-render)
  Snapshots     /usr/bin/spoolwane-snapshot (man spoolwane-snapshot)
  Demo render   $demo_wav
  Build tree    $build_dir
SUMMARY
  exit 0
fi

vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
bin_dir="$HOME/.local/bin"
# man finds pages in ../share/man beside a folder on PATH.
man_dir="$HOME/.local/share/man/man1"

# Replace whole bundles so no file of an older build lingers inside them.
install_bundle() {
  local source="$1" target_dir="$2"
  mkdir -p "$target_dir"
  rm -rf "$target_dir/$(basename "$source")"
  cp -R "$source" "$target_dir/"
}

install_bundle "$artefacts/VST3/$product.vst3" "$vst3_dir"
install_bundle "$artefacts/LV2/$product.lv2" "$lv2_dir"
mkdir -p "$bin_dir"
install -m 755 "$build_dir/tools/render/spoolwane-render" "$bin_dir/spoolwane-render"
install -m 755 "$build_dir/tools/snapshot/spoolwane-snapshot" "$bin_dir/spoolwane-snapshot"
install -D -m 644 "$build_dir/tools/render/spoolwane-render.1" "$man_dir/spoolwane-render.1"
install -D -m 644 "$build_dir/tools/snapshot/spoolwane-snapshot.1" "$man_dir/spoolwane-snapshot.1"

"$bin_dir/spoolwane-render" --demo "$demo_wav"

cat <<SUMMARY

Spoolwane is built and installed for $(id -un) in the home folder
(./scripts/main.sh --system installs the Debian package for every user instead):
  VST3 plug-in  $vst3_dir/$product.vst3
  LV2 plug-in   $lv2_dir/$product.lv2
  Standalone    $artefacts/Standalone/$product
  Renderer      $bin_dir/spoolwane-render (man spoolwane-render)
  Snapshots     $bin_dir/spoolwane-snapshot (man spoolwane-snapshot)
  Demo render   $demo_wav
  Build tree    $build_dir
SUMMARY

case ":$PATH:" in
  *":$bin_dir:"*) ;;
  *) echo "Note: $bin_dir is not on PATH; add it to run spoolwane-render by name." ;;
esac
