# Shared by scripts/test-safety.sh and scripts/fuzz.sh (sourced, not run):
# the clang toolchain, one build tree per sanitizer flavour, and the fuzz
# targets' build, replay and timed runs.
#
# Expects: root (the checkout), jobs (parallel build jobs). May be given
# fuzz_tree=asan: the fuzz targets are built in the ASan tree (./build-asan,
# the suite's ASan + UBSan build with coverage feedback added, at -O1) rather
# than in a libFuzzer + ASan + UBSan tree of their own at -O3 (./build-fuzz:
# more inputs a second, but JUCE compiled once more).

# Compiler-cache entries keyed on paths relative to the checkout, so another
# clone of the same tree reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
asan_dir="$root/build-asan"
asan_flags=(-DSPOOLWANE_ASAN=ON -DSPOOLWANE_FUZZERS=ON)
if [ "${fuzz_tree:-own}" = asan ]; then
  fuzz_dir="$asan_dir"
  fuzz_flags=("${asan_flags[@]}")
else
  fuzz_dir="$root/build-fuzz"
  fuzz_flags=(-DSPOOLWANE_FUZZERS=ON)
fi
symbolizer="$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)"

log() { printf '\n=== %s ===\n' "$*"; }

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

#------------------------------------------------------------------------------
fuzz_targets=()

# Builds the given fuzz targets, or every one the configuration defines (the
# renderer's option parser has one only when that library exists); leaves
# their names in fuzz_targets.
build_fuzzers() {
  log "fuzzers: build"
  configure "$fuzz_dir" "${fuzz_flags[@]}" || return 1
  local defined target
  mapfile -t defined < <(cmake --build "$fuzz_dir" --target help | sed -n 's/^\(fuzz_[a-z_]*\):.*/\1/p' | grep -v '^fuzz_corpus_writer$' | sort -u)
  [ "${#defined[@]}" -gt 0 ] || { echo "no fuzz targets configured"; return 1; }
  if [ "$#" -eq 0 ]; then
    fuzz_targets=("${defined[@]}")
  else
    for target in "$@"; do
      printf '%s\n' "${defined[@]}" | grep -qx "$target" \
        || { echo "no fuzz target $target (have: ${defined[*]})"; return 1; }
    done
    fuzz_targets=("$@")
  fi
  timed_build "$fuzz_dir" "${fuzz_targets[@]}"
}

fuzz_binary() {
  find "$fuzz_dir/tests/fuzz" -maxdepth 1 -name "$1" -type f | head -n 1
}

# The repository's corpus of one target (kept minimised by fuzz.sh --merge)
# and the hand-made fixtures the regression test also replays.
fuzz_corpus() { echo "$root/tests/fuzz/corpus/${1#fuzz_}"; }
fuzz_seed_dirs() {
  local kind="${1#fuzz_}" dir
  for dir in "$root/tests/fuzz/corpus/$kind" "$root/tests/safety/fixtures/$kind"; do
    [ -d "$dir" ] && echo "$dir"
  done
}

# Leaks count as findings: libFuzzer checks every input whose allocations
# outlive it.
fuzz_env() {
  env ASAN_OPTIONS="detect_leaks=1 abort_on_error=1${symbolizer:+ symbolize=1 external_symbolizer_path=$symbolizer}" \
      UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1" "$@"
}

# The first report with its stack.
fuzz_first_report() {
  local first
  first="$(grep -n -m 1 -E 'INVARIANT VIOLATED|runtime error|ERROR: |ALARM' "$1" | cut -d: -f1)"
  [ -n "$first" ] && sed -n "${first},$((first + 40))p" "$1"
}

# Every committed input run once, no mutation: a fault that was fixed and
# comes back fails here first.
replay_fuzzer() {
  local target="$1" binary files=() dir
  binary="$(fuzz_binary "$target")"
  while read -r dir; do
    mapfile -t -O "${#files[@]}" files < <(find "$dir" -maxdepth 1 -type f | sort)
  done < <(fuzz_seed_dirs "$target")
  [ "${#files[@]}" -gt 0 ] || { echo "no inputs for $target"; return 1; }

  log "fuzzer $target: replay of ${#files[@]} committed inputs"
  local replay_log="$fuzz_dir/$target.replay.log"
  fuzz_env "$binary" -timeout=30 -rss_limit_mb=2048 "${files[@]}" >"$replay_log" 2>&1
  local status=$?
  if [ "$status" -eq 0 ]; then
    echo "$target: $(grep -c '^Executed ' "$replay_log") inputs replayed, no findings"
  else
    fuzz_first_report "$replay_log"
  fi
  return "$status"
}

# A hang is an input that runs over 30 s: a hundred times the slowest real
# input, so a busy machine starving the fuzzer does not pass for one.

# Runs one target for SECONDS with new inputs going to WORK (the committed
# corpus is read, never written). Prints executions, speed, coverage and what
# it found; the inputs of findings are in a folder under ARTIFACTS.
run_fuzzer() {
  local target="$1" seconds="$2" work="$3" binary
  # One folder per run, so only this run's findings are counted.
  local artifacts
  artifacts="$4/$(date -u +%Y%m%dT%H%M%SZ)"
  binary="$(fuzz_binary "$target")"
  mkdir -p "$work" "$artifacts"
  local seeds
  mapfile -t seeds < <(fuzz_seed_dirs "$target")

  log "fuzzer $target: ${seconds} s"
  local run_log="$fuzz_dir/$target.log"
  fuzz_env "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "${seeds[@]}" 2>"$run_log"
  local status=$?
  local units rate features findings
  units="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$run_log" | tail -n 1)"
  rate="$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$run_log" | tail -n 1)"
  features="$(grep -E '^#[0-9]+' "$run_log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*')"
  findings="$(find "$artifacts" -maxdepth 1 -type f | wc -l)"
  echo "$target: ${units:-0} executions, ${rate:-0} exec/s, ${features:-no coverage line}, $findings finding(s)"
  if [ "$status" -ne 0 ]; then
    fuzz_first_report "$run_log"
    echo "inputs of the findings: $artifacts"
  fi
  return "$status"
}
