#!/usr/bin/env bash
# Makes the README's pictures in docs/ with spoolwane-snapshot, the only way
# they are made: the editor at 100 % with default settings, the editor with
# its displays at work, and the machine profiles' responses. Builds just the
# tool first, in ./build or $SPOOLWANE_BUILD_DIR. Needs no display.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"
docs="$root/docs"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --target spoolwane-snapshot
snapshot="$build_dir/tools/snapshot/spoolwane-snapshot"

mkdir -p "$docs"
# Default settings, four seconds into the demo.
"$snapshot" "$docs/editor.png"
# Heavy wow, flutter and dropouts; the motor switched off 0.9 s before the
# picture, gliding down over 3 s.
"$snapshot" --set wow=75 --set flutter=55 --set dropout=90 --set time=3 \
  --stop-at 3.8 --seconds 4.7 "$docs/editor-at-work.png"
"$snapshot" --profiles "$docs/profiles.png"
