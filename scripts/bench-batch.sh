#!/usr/bin/env bash
# Times a batch of one-second files through spoolwane-render four ways: the
# tool's own batch mode with --jobs 1 and --jobs 2, a shell loop of single
# renders, and `xargs -P2` of single renders. Run by hand on a quiet
# machine; nothing asserts on the figures (they go in the README).
#   scripts/bench-batch.sh [FILES] [RENDERER]   default: 200 files, ./build's renderer
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
files="${1:-200}"
render="${2:-${SPOOLWANE_BUILD_DIR:-$root/build}/tools/render/spoolwane-render}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/in"
for i in $(seq -w 1 "$files"); do
  # 44.1 kHz 24-bit stereo noise, different in each file.
  sox -R -n -r 44100 -c 2 -b 24 "$work/in/take$i.wav" synth 1 pinknoise vol 0.3 2>/dev/null
done

seconds() { # runs "$@", prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

loop() {
  for f in "$work"/in/*.wav; do "$render" "$f" "$work/loop/$(basename "$f")"; done
}
parallel_xargs() {
  find "$work/in" -name '*.wav' -print0 | xargs -0 -P2 -I{} sh -c '"$0" "$1" "$2/$(basename "$1")"' "$render" {} "$work/xargs"
}

rm -rf "$work/loop" "$work/xargs" && mkdir -p "$work/loop" "$work/xargs"
one=$(seconds "$render" --jobs 1 "$work/in" --out-dir "$work/j1")
two=$(seconds "$render" --jobs 2 "$work/in" --out-dir "$work/j2")
shell=$(seconds loop)
xargs2=$(seconds parallel_xargs)

cmp -s "$work/j1/take$(seq -w 1 "$files" | head -1).wav" "$work/loop/take$(seq -w 1 "$files" | head -1).wav" \
  || echo "warning: batch and single renders differ" >&2

printf '%s one-second files, %s cores (%s)\n' "$files" "$(nproc)" "$(uname -m)"
printf '| Way | Wall time | Against --jobs 1 |\n|---|---|---|\n'
for row in "--jobs 1:$one" "--jobs 2:$two" "shell loop:$shell" "xargs -P2:$xargs2"; do
  name="${row%%:*}"; t="${row#*:}"
  printf '| %s | %.2f s | %.2f |\n' "$name" "$t" "$(awk -v a="$t" -v b="$one" 'BEGIN { print a / b }')"
done
