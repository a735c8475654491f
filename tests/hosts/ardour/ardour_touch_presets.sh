#!/usr/bin/env bash
# Runs touch_presets.lua in Ardour 7 without its GUI (ardour7-lua, Dummy
# backend) against the built VST3 bundle, in a scratch home so neither the
# user's Ardour settings nor their plug-in index are touched.
# Usage: ardour_touch_presets.sh BUNDLE.vst3
# Exits 0 when Ardour survived and every instance kept its program; 77 (a
# skip for CTest) when Ardour is not installed.
set -euo pipefail

bundle="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lua="$(command -v ardour7-lua || true)"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -z "$lua" ] || [ ! -x "$scanner" ]; then
  echo "ardour7-lua or its VST3 scanner is missing (Debian package ardour): skipped"
  exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/vst3"
# The bundle's name has a space; Ardour indexes what it finds in VST3_PATH.
ln -s "$bundle" "$scratch/vst3/$(basename "$bundle")"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export VST3_PATH="$scratch/vst3"

LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$scratch/vst3/$(basename "$bundle")" >"$scratch/scan.log" 2>&1 \
  || { cat "$scratch/scan.log"; echo "Ardour's VST3 scanner refused the bundle"; exit 1; }

status=0
timeout 180 "$lua" "$here/touch_presets.lua" "$scratch/session" >"$scratch/run.log" 2>&1 || status=$?
grep -v -e "^MIDI Clock" -e "^MTC in" "$scratch/run.log" | tail -n 20
if [ "$status" -ne 0 ]; then
  echo "Ardour ended with status $status (139: a segmentation fault)"
  exit 1
fi
grep -q "touch presets: all instances kept their programs" "$scratch/run.log"
