#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the CTest suite of the Release build, the sanitizer and fuzzer jobs, then the
# Windows cross-build checked under Wine (skipped with SPOOLWANE_WINDOWS=0).
# Exits non-zero when anything failed; every part always runs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" --tests
SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/build.sh"

ctest_log="$build_dir/ctest.log"
set +e
(cd "$build_dir" && ctest --output-on-failure --no-tests=error) 2>&1 | tee "$ctest_log"
ctest_status=${PIPESTATUS[0]}

safety_log="$build_dir/safety.log"
"$root/scripts/test-safety.sh" 2>&1 | tee "$safety_log"
safety_status=${PIPESTATUS[0]}

windows_log="$build_dir/windows.log"
windows_status=0
if [ "${SPOOLWANE_WINDOWS:-1}" != "0" ]; then
  SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/test-windows.sh" 2>&1 | tee "$windows_log"
  windows_status=${PIPESTATUS[0]}
else
  echo "windows: 0 passed, 0 failed (skipped)" | tee "$windows_log"
fi
set -e

# One closing line for every part: CTest's "N tests failed out of M" and the
# safety jobs' and the Windows checks' "N passed, M failed".
ctest_total=$(sed -nE 's/.*tests failed out of ([0-9]+).*/\1/p' "$ctest_log" | tail -n 1)
ctest_failed=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$ctest_log" | tail -n 1)
safety_passed=$(sed -nE 's/^safety: ([0-9]+) passed, ([0-9]+) failed$/\1/p' "$safety_log" | tail -n 1)
safety_failed=$(sed -nE 's/^safety: ([0-9]+) passed, ([0-9]+) failed$/\2/p' "$safety_log" | tail -n 1)
ctest_total=${ctest_total:-0}
ctest_failed=${ctest_failed:-0}
safety_passed=${safety_passed:-0}
safety_failed=${safety_failed:-1}
windows_passed=$(sed -nE 's/^windows: ([0-9]+) passed, ([0-9]+) failed.*$/\1/p' "$windows_log" | tail -n 1)
windows_failed=$(sed -nE 's/^windows: ([0-9]+) passed, ([0-9]+) failed.*$/\2/p' "$windows_log" | tail -n 1)
windows_passed=${windows_passed:-0}
windows_failed=${windows_failed:-1}

if [ "$ctest_status" -ne 0 ] || [ "$safety_status" -ne 0 ] || [ "$windows_status" -ne 0 ]; then
  echo "test: FAILED (ctest status $ctest_status, safety status $safety_status, windows status $windows_status)"
  [ "$ctest_failed" -gt 0 ] || [ "$safety_failed" -gt 0 ] || [ "$windows_failed" -gt 0 ] || ctest_failed=1
fi
echo "all: $((ctest_total - ctest_failed + safety_passed + windows_passed)) passed, $((ctest_failed + safety_failed + windows_failed)) failed"
[ "$ctest_status" -eq 0 ] && [ "$safety_status" -eq 0 ] && [ "$windows_status" -eq 0 ]
