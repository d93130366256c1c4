#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds everything
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz
# preset, build-fuzz/), runs every test again there, and runs each fuzz target for 20 seconds.
# Non-zero exit on any failure or sanitizer report. TARNIX2_SANITIZED=0 stops
# after the ordinary suite, for a quicker run while working.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
ctest --preset default -j2

[ "${TARNIX2_SANITIZED:-1}" = 1 ] || exit 0

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
find build-fuzz/sanitizer-reports -type f -delete
status=0
ctest --preset fuzz -j2 || status=1
if [ -n "$(find build-fuzz/sanitizer-reports -type f)" ]; then
  echo "Sanitizer reports of the test run:"
  find build-fuzz/sanitizer-reports -type f -exec cat {} +
  status=1
fi
bash tools/fuzz.sh 20 || status=1
exit $status
