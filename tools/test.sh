#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test;
# then builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz preset, build-fuzz/), runs every test again
# there, checks the program's sources with clang-tidy (.clang-tidy, tools/tidy.py),
# and runs each fuzz target for 20 seconds. Non-zero exit on any failure, finding
# or sanitizer report. TARNIX2_SANITIZED=0 stops after the ordinary suite, for a
# quicker run while working.
#
# The suites spend most of their time waiting on serial lines and timers (a
# tenth of a core for the ordinary one), so they run four tests at a time, the
# sanitized build runs beside the ordinary suite, and clang-tidy beside the
# sanitized one, at a lower priority than the tests: the tests wait for what
# other processes write with deadlines, and pass on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
stage() { printf '\n== %s (at %d s)\n' "$1" $((SECONDS - start)); }

stage "ordinary build"
bash tools/deps.sh
# A fresh clone misses the compiler cache on every source, and each miss costs
# more than the compile alone (the precompiled headers it hashes and stores are
# hundreds of megabytes): the test command builds without it. Builds by hand
# keep it.
export CCACHE_DISABLE=1
cmake --preset default -DTARNIX2_WERROR=ON >/dev/null
cmake --build --preset default -j2

sanitized=${TARNIX2_SANITIZED:-1}
if [ "$sanitized" = 1 ]; then
  mkdir -p build-fuzz
  cmake --preset fuzz -DTARNIX2_WERROR=ON >/dev/null
  nice -n 10 cmake --build --preset fuzz -j2 >build-fuzz/build.log 2>&1 &
  fuzz_build=$!
fi

stage "ordinary suite"
status=0
ctest --preset default -j4 || status=1
if [ "$sanitized" != 1 ]; then
  exit $status
fi

stage "sanitized build"
if ! wait $fuzz_build; then
  tail -n 60 build-fuzz/build.log
  echo "The sanitized build failed (build-fuzz/build.log)."
  exit 1
fi

stage "sanitized suite, clang-tidy beside it"
nice -n 10 python3 tools/tidy.py build-fuzz >build-fuzz/tidy.log 2>&1 &
tidy=$!
find build-fuzz/sanitizer-reports -type f -delete
ctest --preset fuzz -j4 || status=1
if [ -n "$(find build-fuzz/sanitizer-reports -type f)" ]; then
  echo "Sanitizer reports of the test run:"
  find build-fuzz/sanitizer-reports -type f -exec cat {} +
  status=1
fi
wait $tidy || status=1
cat build-fuzz/tidy.log

stage "fuzz pass"
bash tools/fuzz.sh 20 || status=1
stage "done"
exit $status
