#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds everything
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/),
# runs every test again there, and runs each fuzz target for 30 seconds.
# Non-zero exit on any failure or sanitizer report. TARNIX2_SANITIZED=0 stops
# after the ordinary suite, for a quicker run while working.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
(cd build && ctest --output-on-failure -j2 --timeout 300)

[ "${TARNIX2_SANITIZED:-1}" = 1 ] || exit 0

if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNIX2_FUZZ=ON >/dev/null
fi
cmake --build build-fuzz -j2
find build-fuzz/sanitizer-reports -type f -delete
status=0
(cd build-fuzz && ctest --output-on-failure -j2 --timeout 600) || status=1
if [ -n "$(find build-fuzz/sanitizer-reports -type f)" ]; then
  echo "Sanitizer reports of the test run:"
  find build-fuzz/sanitizer-reports -type f -exec cat {} +
  status=1
fi
bash tools/fuzz.sh 30 || status=1
exit $status
