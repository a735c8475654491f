#!/usr/bin/env bash
# Configures and builds in Release into ./build, or into $SPOOLWANE_BUILD_DIR
# when set. With no option: everything (plug-ins, tools, tests, benchmarks),
# as scripts/test.sh needs. With --shipped: only what is installed and
# packaged (the VST3, LV2 and Standalone plug-ins, spoolwane-render and
# spoolwane-snapshot with their manual pages), as scripts/main.sh and
# scripts/package.sh need; the same build tree serves both.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"
jobs="${SPOOLWANE_JOBS:-$(nproc)}"
# Compiler-cache entries keyed on paths relative to the checkout, so another
# clone of the same tree reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

suite=ON
what="everything"
case "${1:-}" in
  "") ;;
  --shipped) suite=OFF; what="the shipped plug-ins and tools" ;;
  *) echo "build: unknown option $1 (--shipped)" >&2; exit 2 ;;
esac

start=$SECONDS
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSPOOLWANE_TESTS="$suite" -DSPOOLWANE_BENCHMARKS="$suite"
cmake --build "$build_dir" -j "$jobs"
echo "build: done in $((SECONDS - start)) s, $what ($build_dir)"
