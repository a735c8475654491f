#!/bin/sh
# Installs Corvale Umberine from this folder for the current user, on any
# Linux distribution: the VST3 into ~/.vst3, the LV2 into ~/.lv2, the
# standalone app and the tools into ~/.local/bin, their manual pages into
# ~/.local/share/man/man1. `./install.sh --uninstall` removes exactly those.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
product="Corvale Umberine"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
bin_dir="$HOME/.local/bin"
man_dir="$HOME/.local/share/man/man1"
tools="corvale-umberine spoolwane-render spoolwane-snapshot"

uninstall() {
  rm -rf "$vst3_dir/$product.vst3" "$lv2_dir/$product.lv2"
  for tool in $tools; do
    rm -f "$bin_dir/$tool" "$man_dir/$tool.1"
  done
}

case "${1:-}" in
  --uninstall)
    uninstall
    echo "Corvale Umberine removed from $vst3_dir, $lv2_dir, $bin_dir and $man_dir."
    exit 0 ;;
  "") ;;
  *) echo "usage: ./install.sh [--uninstall]" >&2; exit 2 ;;
esac

# Whole bundles are replaced, so nothing of an older version lingers in them.
uninstall
mkdir -p "$vst3_dir" "$lv2_dir" "$bin_dir" "$man_dir"
cp -R "$here/vst3/$product.vst3" "$vst3_dir/"
cp -R "$here/lv2/$product.lv2" "$lv2_dir/"
for tool in $tools; do
  cp "$here/bin/$tool" "$bin_dir/$tool"
  chmod 755 "$bin_dir/$tool"
  cp "$here/man/$tool.1" "$man_dir/$tool.1"
done

echo "Corvale Umberine installed:"
echo "  VST3 plug-in  $vst3_dir/$product.vst3"
echo "  LV2 plug-in   $lv2_dir/$product.lv2"
echo "  Standalone    $bin_dir/corvale-umberine"
echo "  Tools         $bin_dir/spoolwane-render, $bin_dir/spoolwane-snapshot"
echo "Rescan plug-ins in your host. Remove with: ./install.sh --uninstall"
case ":$PATH:" in
  *":$bin_dir:"*) ;;
  *) echo "Note: $bin_dir is not on PATH; add it to run the tools by name." ;;
esac
