#!/usr/bin/env bash
# Sanitizer and fuzzer jobs, in two clang build directories:
#   build-tsan  ThreadSanitizer build of the concurrency stress test
#   build-asan  ASan (LeakSanitizer on) + UBSan build of the product, the
#               whole CTest suite and the fuzz targets, with libFuzzer's
#               coverage feedback everywhere: the suite runs in it as one job,
#               then each fuzz target replays the committed corpus and fuzzes
#               for a bounded time
# JUCE is compiled once per directory; no benchmarks. Every job runs even
# when an earlier one failed; the exit status is non-zero when any of them
# failed. (scripts/fuzz.sh's long runs use a faster tree of their own.)
#
# Environment:
#   SPOOLWANE_FUZZ_SECONDS  time per fuzz target (default 60)
#   SPOOLWANE_SAFETY_JOBS   parallel build jobs (default 2)
#   SPOOLWANE_ASAN_SUITE    1 runs the ASan + UBSan CTest job (default 0:
#                           it has not yet had a whole run that fits in CI's
#                           time, so it is asked for until it has); the fuzz
#                           targets build in its tree either way
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz_seconds="${SPOOLWANE_FUZZ_SECONDS:-60}"
jobs="${SPOOLWANE_SAFETY_JOBS:-2}"
tsan_dir="$root/build-tsan"
fuzz_tree=asan
# shellcheck source=scripts/sanitizer-common.sh
. "$root/scripts/sanitizer-common.sh"

passed=0
failed=0
failures=()

record() {
  local name="$1" status="$2"
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "--- $name: passed"
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "--- $name: FAILED (status $status)"
  fi
}

#------------------------------------------------------------------------------
run_tsan() {
  log "ThreadSanitizer: build"
  configure "$tsan_dir" -DSPOOLWANE_TSAN=ON || return 1
  timed_build "$tsan_dir" safety_concurrency_tests || return 1

  log "ThreadSanitizer: concurrency stress test"
  local binary
  binary="$(find "$tsan_dir/tests/safety" -maxdepth 1 -name safety_concurrency_tests -type f | head -n 1)"
  TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4 suppressions=$root/tests/safety/tsan.supp${symbolizer:+ external_symbolizer_path=$symbolizer}" \
    "$binary"
}

#------------------------------------------------------------------------------
# Labels of the tests that cannot run instrumented, each with its reason; they
# still run in the Release build's CTest suite. Not even built here, as they
# replace the allocator for their whole process, which no sanitizer runtime
# tolerates: safety_realtime_tests (the audio thread's allocation and lock
# probe) and the soak hosts (lv2_soak, vst3_soak), which carry the same probe.
asan_excluded_labels=(
  # Ardour 7 (ardour7-lua's luasession and its VST3 scanner) is an
  # uninstrumented host that would need the sanitizer runtime preloaded into
  # it and every tool its scripts start; that has not been made to work yet.
  # Our own hosts and lilv's tools load the same instrumented bundles here,
  # and the Ardour runs stay in the Release suite.
  'ardour'
)

run_asan() {
  log "AddressSanitizer + UndefinedBehaviorSanitizer: build"
  configure "$asan_dir" "${asan_flags[@]}" || return 1
  # Tools the build runs (the LV2 description writer, the manual pages) are
  # instrumented too: a leak in them fails the build.
  timed_build "$asan_dir" all || return 1

  log "AddressSanitizer + UndefinedBehaviorSanitizer: the CTest suite"
  local exclude start=$SECONDS
  exclude="^($(IFS='|'; echo "${asan_excluded_labels[*]}"))\$"
  (cd "$asan_dir" && \
    ASAN_OPTIONS="detect_leaks=1 halt_on_error=1 check_initialization_order=1${symbolizer:+ external_symbolizer_path=$symbolizer}" \
    LSAN_OPTIONS="suppressions=$root/tests/safety/lsan.supp print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    ctest --output-on-failure --no-tests=error -LE "$exclude") 2>&1 | tee "$asan_dir/ctest.log"
  local status=${PIPESTATUS[0]}
  echo "ran the CTest suite under ASan and UBSan in $((SECONDS - start)) s"
  return "$status"
}

#------------------------------------------------------------------------------
install_toolchain || { echo "could not install the clang toolchain"; exit 1; }

run_tsan
record "tsan:safety_concurrency_tests" $?

if [ "${SPOOLWANE_ASAN_SUITE:-0}" = "1" ]; then
  run_asan
  record "asan:ctest" $?
else
  echo "--- asan:ctest: not run (SPOOLWANE_ASAN_SUITE=1 runs it)"
fi

if build_fuzzers; then
  record "fuzz:build" 0
  for target in "${fuzz_targets[@]}"; do
    replay_fuzzer "$target"
    record "fuzz:replay:$target" $?
    run_fuzzer "$target" "$fuzz_seconds" "$fuzz_dir/corpus-work/${target#fuzz_}" "$fuzz_dir/artifacts/${target#fuzz_}"
    record "fuzz:$target" $?
  done
else
  record "fuzz:build" 1
fi

echo
[ "${#failures[@]}" -eq 0 ] || echo "failed: ${failures[*]}"
echo "safety: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
