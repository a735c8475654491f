#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the CTest suite of the Release build, then the sanitizer and fuzzer jobs.
# Exits non-zero when anything failed; both parts always run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
SPOOLWANE_BUILD_DIR="$build_dir" "$root/scripts/build.sh"

# CTest's own summary closes this part of the output.
ctest_status=0
(cd "$build_dir" && ctest --output-on-failure --no-tests=error) || ctest_status=$?

safety_status=0
"$root/scripts/test-safety.sh" || safety_status=$?

if [ "$ctest_status" -ne 0 ] || [ "$safety_status" -ne 0 ]; then
  echo "test: FAILED (ctest status $ctest_status, safety status $safety_status)"
  exit 1
fi
