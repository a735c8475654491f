#!/usr/bin/env bash
# Configures and builds everything (plug-ins, renderer, tests, benchmarks) in
# Release into ./build, or into $SPOOLWANE_BUILD_DIR when set.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"
jobs="${SPOOLWANE_JOBS:-$(nproc)}"
# Compiler-cache entries keyed on paths relative to the checkout, so another
# clone of the same tree reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

start=$SECONDS
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$jobs"
echo "build: done in $((SECONDS - start)) s ($build_dir)"
