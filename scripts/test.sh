#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the CTest suite of the Release build, then the sanitizer and fuzzer jobs.
# Exits non-zero when anything failed; both parts always run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/build.sh"

ctest_log="$build_dir/ctest.log"
set +e
(cd "$build_dir" && ctest --output-on-failure --no-tests=error) 2>&1 | tee "$ctest_log"
ctest_status=${PIPESTATUS[0]}

safety_log="$build_dir/safety.log"
"$root/scripts/test-safety.sh" 2>&1 | tee "$safety_log"
safety_status=${PIPESTATUS[0]}
set -e

# One closing line for both parts: CTest's "N tests failed out of M" and the
# safety jobs' "N passed, M failed".
ctest_total=$(sed -nE 's/.*tests failed out of ([0-9]+).*/\1/p' "$ctest_log" | tail -n 1)
ctest_failed=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$ctest_log" | tail -n 1)
safety_passed=$(sed -nE 's/^safety: ([0-9]+) passed, ([0-9]+) failed$/\1/p' "$safety_log" | tail -n 1)
safety_failed=$(sed -nE 's/^safety: ([0-9]+) passed, ([0-9]+) failed$/\2/p' "$safety_log" | tail -n 1)
ctest_total=${ctest_total:-0}
ctest_failed=${ctest_failed:-0}
safety_passed=${safety_passed:-0}
safety_failed=${safety_failed:-1}

if [ "$ctest_status" -ne 0 ] || [ "$safety_status" -ne 0 ]; then
  echo "test: FAILED (ctest status $ctest_status, safety status $safety_status)"
  [ "$ctest_failed" -gt 0 ] || [ "$safety_failed" -gt 0 ] || ctest_failed=1
fi
echo "all: $((ctest_total - ctest_failed + safety_passed)) passed, $((ctest_failed + safety_failed)) failed"
[ "$ctest_status" -eq 0 ] && [ "$safety_status" -eq 0 ]
