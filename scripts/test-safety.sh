#!/usr/bin/env bash
# Sanitizer and fuzzer jobs, each in its own clang build directory:
#   build-tsan  ThreadSanitizer build of the concurrency stress test
#   build-fuzz  libFuzzer + ASan + UBSan builds of the fuzz targets
# Only the targets these jobs run are built (JUCE is compiled once per
# flavour; no plug-in format wrappers). Every job runs even when an earlier
# one failed; the exit status is non-zero when any of them failed.
#
# Environment:
#   SPOOLWANE_FUZZ_SECONDS  time per fuzz target (default 60)
#   SPOOLWANE_SAFETY_JOBS   parallel build jobs (default 2)
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzz_seconds="${SPOOLWANE_FUZZ_SECONDS:-60}"
jobs="${SPOOLWANE_SAFETY_JOBS:-2}"
# Compiler-cache entries keyed on paths relative to the checkout, so another
# clone of the same tree reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
tsan_dir="$root/build-tsan"
fuzz_dir="$root/build-fuzz"

passed=0
failed=0
failures=()

log() { printf '\n=== %s ===\n' "$*"; }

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

install_toolchain() {
  local missing=()
  for pkg in clang-14 libclang-rt-14-dev llvm-14; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSPOOLWANE_BENCHMARKS=OFF "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
}

timed_build() {
  local dir="$1"
  shift
  local start=$SECONDS
  cmake --build "$dir" -j "$jobs" --target "$@" || return 1
  echo "built $* in $((SECONDS - start)) s"
}

symbolizer="$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)"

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
fuzz_targets=()

build_fuzzers() {
  log "fuzzers: build"
  configure "$fuzz_dir" -DSPOOLWANE_FUZZERS=ON || return 1
  # Every fuzz target the configuration defines (the renderer's option
  # parser has one only when that library exists).
  mapfile -t fuzz_targets < <(cmake --build "$fuzz_dir" --target help | sed -n 's/^\(fuzz_[a-z_]*\):.*/\1/p' | grep -v '^fuzz_corpus_writer$' | sort -u)
  [ "${#fuzz_targets[@]}" -gt 0 ] || { echo "no fuzz targets configured"; return 1; }
  timed_build "$fuzz_dir" "${fuzz_targets[@]}"
}

run_fuzzer() {
  local target="$1" kind="${1#fuzz_}"
  local binary work artifacts
  binary="$(find "$fuzz_dir/tests/fuzz" -maxdepth 1 -name "$target" -type f | head -n 1)"
  work="$fuzz_dir/corpus-work/$kind"
  artifacts="$fuzz_dir/artifacts/$kind"
  mkdir -p "$work" "$artifacts"

  local seeds=()
  for dir in "$root/tests/fuzz/corpus/$kind" "$root/tests/safety/fixtures/$kind"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done

  log "fuzzer $target: ${fuzz_seconds} s"
  # New inputs go to the scratch corpus only; the committed seeds are read.
  ASAN_OPTIONS="detect_leaks=0 abort_on_error=1${symbolizer:+ symbolize=1 external_symbolizer_path=$symbolizer}" \
  UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" \
    "$binary" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "${seeds[@]}" 2>"$fuzz_dir/$target.log"
  local status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+ *DONE|SUMMARY|Test unit written' "$fuzz_dir/$target.log" || true
  if [ "$status" -ne 0 ]; then
    # The first report with its stack; the input is in the artifacts folder.
    local first
    first="$(grep -n -m 1 -E 'INVARIANT VIOLATED|runtime error|ERROR: |ALARM' "$fuzz_dir/$target.log" | cut -d: -f1)"
    [ -n "$first" ] && sed -n "${first},$((first + 40))p" "$fuzz_dir/$target.log"
  fi
  return "$status"
}

#------------------------------------------------------------------------------
install_toolchain || { echo "could not install the clang toolchain"; exit 1; }

run_tsan
record "tsan:safety_concurrency_tests" $?

if build_fuzzers; then
  record "fuzz:build" 0
  for target in "${fuzz_targets[@]}"; do
    run_fuzzer "$target"
    record "fuzz:$target" $?
  done
else
  record "fuzz:build" 1
fi

echo
[ "${#failures[@]}" -eq 0 ] || echo "failed: ${failures[*]}"
echo "safety: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
