#!/usr/bin/env bash
# Runs lv2_session.lua in Ardour 7 without its GUI (ardour7-lua, Dummy
# backend) against the built LV2 bundle, three times: to build and save a
# session, to reopen it, and to render one with Mix automation to a file. A
# scratch home keeps the user's Ardour settings and plug-ins out of it;
# LV2_PATH holds only this bundle.
# Usage: ardour_lv2.sh BUNDLE.lv2
# Exits 0 when every run passed; 77 (a skip for CTest) without Ardour.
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

run() {
  local phase="$1" folder="$2"
  status=0
  timeout 60 "$lua" "$here/lv2_session.lua" "$folder" "$phase" >"$scratch/$phase.log" 2>&1 || status=$?
  grep -v -e "^MIDI Clock" -e "^MTC in" -e "Ignored format" "$scratch/$phase.log" | tail -n 15
}

for phase in create reopen; do
  run "$phase" "$scratch/session"
  if [ "$status" -ne 0 ]; then
    echo "Ardour ended with status $status in the $phase run (139: a segmentation fault)"
    exit 1
  fi
done
grep -q "lv2 session: created" "$scratch/create.log"
grep -q "lv2 session: reopened with every value" "$scratch/reopen.log"

# The render: a take of the backend's sine bounced through the plug-in. Ardour
# 7.3 run headless dies now and then on its own (inside lilv, under its
# automation, with the scripting thread busy; after a bounce or an export,
# on its way out — both seen with no plug-in of ours in the session too),
# so a run that died by a signal before its verdict is tried again, twice at
# most. A wrong render fails at once.
for attempt in 1 2 3; do
  rm -rf "$scratch/render"
  run render "$scratch/render"
  if grep -q "lv2 render: wet before 1 s, dry after" "$scratch/render.log"; then
    exit 0
  fi
  if [ "$status" -le 128 ] || [ "$status" -eq 124 ]; then
    echo "the render run failed (status $status)"
    exit 1
  fi
  echo "Ardour died (status $status) before its verdict, attempt $attempt"
done
echo "Ardour died in every render run"
exit 1
