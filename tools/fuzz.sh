#!/usr/bin/env bash
# Runs each fuzz target for the given time, two at a time, building them first
# where needed:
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

# The targets carry their own leak suppressions (tools/lsan.supp). The interceptor
# of __tls_get_addr stays off, as in the sanitized tests (tests/CMakeLists.txt):
# this runtime misreads some dynamic TLS blocks and its leak check then crashes.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0"

# One target's run, in its own folder; its line of the table in last-run.line.
run_target() {
  local target=$1 work="$root/$build/fuzz-runs/$1"
  mkdir -p "$work/corpus"
  local log="$work/last-run.log" outcome=ok
  if ! (cd "$work" && "$root/$build/bin/$target" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$work/" corpus "$root/fuzz/corpus/$target") \
      >"$log" 2>&1; then
    outcome="CRASH: $(grep -o "Test unit written to .*" "$log" | tail -1)"
  fi
  local executions coverage features
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  printf '%-14s %12s %8s %8s  %s\n' "$target" "${executions:-?}" "${coverage:-?}" \
    "${features:-?}" "$outcome" >"$work/last-run.line"
  [ "$outcome" = ok ] || grep -A40 -m1 -E "^==[0-9]+==ERROR|runtime error|deadly signal" "$log" \
    >>"$work/last-run.line"
}

# Two targets at a time, one a core; the table in the order of the targets.
running=()
for target in "${targets[@]}"; do
  rm -f "$root/$build/fuzz-runs/$target/last-run.line"
  run_target "$target" &
  running+=($!)
  if [ ${#running[@]} -ge 2 ]; then
    wait "${running[0]}" || true
    running=("${running[@]:1}")
  fi
done
wait
status=0
printf '%-14s %12s %8s %8s  %s\n' target executions cov ft outcome
for target in "${targets[@]}"; do
  line="$root/$build/fuzz-runs/$target/last-run.line"
  cat "$line"
  grep -q '  ok$' <(head -1 "$line") || status=1
done
exit $status
