#!/usr/bin/env bash
# Runs lv2_session.lua in Ardour 7 without its GUI (ardour7-lua, Dummy
# backend) against the built LV2 bundle, twice: once to build and save a
# session, once to reopen it. A scratch home keeps the user's Ardour settings
# and plug-ins out of it; LV2_PATH holds only this bundle.
# Usage: ardour_lv2.sh BUNDLE.lv2
# Exits 0 when both runs passed; 77 (a skip for CTest) without Ardour.
set -euo pipefail

bundle="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lua="$(command -v ardour7-lua || true)"
if [ -z "$lua" ]; then
  echo "ardour7-lua is missing (Debian package ardour): skipped"
  exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/lv2"
ln -s "$bundle" "$scratch/lv2/$(basename "$bundle")"
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export LV2_PATH="$scratch/lv2"

for phase in create reopen; do
  status=0
  timeout 120 "$lua" "$here/lv2_session.lua" "$scratch/session" "$phase" >"$scratch/$phase.log" 2>&1 || status=$?
  grep -v -e "^MIDI Clock" -e "^MTC in" "$scratch/$phase.log" | tail -n 15
  if [ "$status" -ne 0 ]; then
    echo "Ardour ended with status $status in the $phase run (139: a segmentation fault)"
    exit 1
  fi
done
grep -q "lv2 session: created" "$scratch/create.log"
grep -q "lv2 session: reopened with every value" "$scratch/reopen.log"
