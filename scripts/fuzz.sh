#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, one after the other, in the
# libFuzzer + ASan + UBSan build (./build-fuzz, built as needed), and reports
# executions, speed, coverage and findings per target. New inputs collect in
# build-fuzz/corpus-work; with --merge, those that reach code the committed
# corpus does not are merged into tests/fuzz/corpus (libFuzzer's -merge=1,
# which keeps the folder minimal: an input is only added for new coverage).
# Exits non-zero when any target found a fault; its input is in
# build-fuzz/artifacts/<kind>/<time of the run>.
#
# Usage: scripts/fuzz.sh SECONDS [--merge] [TARGET...]
#   TARGET  fuzz_state, fuzz_preset, fuzz_render_args (default: all)
# Environment: SPOOLWANE_SAFETY_JOBS  parallel build jobs (default 2)
#              SPOOLWANE_FUZZ_TREE    asan: fuzz in the tree scripts/test-safety.sh
#                                     builds (build-asan) instead of build-fuzz
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${SPOOLWANE_SAFETY_JOBS:-2}"

usage() { echo "usage: $0 SECONDS [--merge] [TARGET...]" >&2; exit 2; }
seconds="${1:-}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
shift
merge=0
wanted=()
for arg in "$@"; do
  case "$arg" in
    --merge) merge=1 ;;
    fuzz_*) wanted+=("$arg") ;;
    *) usage ;;
  esac
done

fuzz_tree="${SPOOLWANE_FUZZ_TREE:-own}"
# shellcheck source=scripts/sanitizer-common.sh
. "$root/scripts/sanitizer-common.sh"

install_toolchain || { echo "could not install the clang toolchain"; exit 1; }
build_fuzzers "${wanted[@]}" || exit 2

count_files() { find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l; }

summary=()
status=0
for target in "${fuzz_targets[@]}"; do
  kind="${target#fuzz_}"
  work="$fuzz_dir/corpus-work/$kind"
  artifacts="$fuzz_dir/artifacts/$kind"
  corpus="$(fuzz_corpus "$target")"
  before="$(count_files "$corpus")"
  run_fuzzer "$target" "$seconds" "$work" "$artifacts" | tee "$fuzz_dir/$target.summary"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line="$(grep "^$target: " "$fuzz_dir/$target.summary")"
  if [ "$merge" -eq 1 ]; then
    mkdir -p "$corpus"
    # Edges only, not how often each ran: about a quarter of the files for the
    # same code reached, which keeps the replay in CI short.
    fuzz_env "$(fuzz_binary "$target")" -merge=1 -use_counters=0 -timeout=30 -rss_limit_mb=2048 \
      "$corpus" "$work" >"$fuzz_dir/$target.merge.log" 2>&1 \
      || { echo "merge of $target failed: $fuzz_dir/$target.merge.log"; status=1; }
    line="$line; corpus $before -> $(count_files "$corpus") files"
  else
    line="$line; corpus $before files (not merged)"
  fi
  summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"
exit "$status"
