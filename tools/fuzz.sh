#!/usr/bin/env bash
# Runs each fuzz target for the given time, building them first where needed:
#
#     bash tools/fuzz.sh SECONDS [target...]      (default: every target)
#
# The targets are built with clang in build-fuzz/ (the fuzz preset; FUZZ_BUILD_DIR
# sets another folder). Each starts from its seeds in fuzz/corpus/<target>/ and the
# inputs it found in earlier runs (build-fuzz/fuzz-runs/<target>/corpus/). For each target
# one line gives executions, coverage and the outcome; a crash leaves its input in
# build-fuzz/fuzz-runs/<target>/ and the sanitizer's report below the line, and
# the script ends non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:?usage: tools/fuzz.sh SECONDS [target...]}
shift
targets=("$@")
build=${FUZZ_BUILD_DIR:-build-fuzz}

bash tools/deps.sh
cmake --preset fuzz -B "$build" >/dev/null
# fuzz/CMakeLists.txt names the targets.
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$build/fuzz-targets.txt"
cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null

# The targets carry their own leak suppressions (tools/lsan.supp).
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
status=0
printf '%-14s %12s %8s %8s  %s\n' target executions cov ft outcome
for target in "${targets[@]}"; do
  work="$root/$build/fuzz-runs/$target"
  mkdir -p "$work/corpus"
  log="$work/last-run.log"
  outcome=ok
  if ! (cd "$work" && "$root/$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$work/" corpus "$root/fuzz/corpus/$target") \
      >"$log" 2>&1; then
    outcome="CRASH: $(grep -o "Test unit written to .*" "$log" | tail -1)"
    status=1
  fi
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  printf '%-14s %12s %8s %8s  %s\n' "$target" "${executions:-?}" "${coverage:-?}" \
    "${features:-?}" "$outcome"
  [ "$outcome" = ok ] || grep -A40 -m1 -E "^==[0-9]+==ERROR|runtime error|deadly signal" "$log"
done
exit $status
