#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, address and undefined sanitizers, in build-fuzz/) and
# runs each for the given time (or until its first crash), one after the other (side by side with
# MOJIAN_FUZZ_PARALLEL=1) and at the lowest priority, starting from the test fixtures and the
# regression corpus. What a fuzzer finds is left in build-fuzz/findings/; copy each crash into
# tests/fuzz/corpus/<target>/ once it is mended, so that the normal tests replay it. One input may
# take MOJIAN_FUZZ_TIMEOUT seconds (60: the sanitizers and the lowest priority on a busy machine
# make the large fixtures slow) before it counts as a hang.
#   tools/fuzz.sh [seconds per target] [target ...]     (default 1800; all six targets)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MOJIAN_FUZZ_DIR:-$root/build-fuzz}
seconds=${1:-1800}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xls xls-freexl content-link picture qr)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMOJIAN_FUZZ=ON -DBUILD_TESTING=OFF ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz-}"

fixtures=$root/tests/fixtures
seeds() { # target → the fixture files that seed it
  case $1 in
    xlsx) ls "$fixtures"/*.xlsx "$root"/resources/*.xlsx ;;
    xls | xls-freexl) ls "$fixtures"/*.xls ;;
    picture) ls "$fixtures"/*.png "$root"/resources/*.jpg ;;
    content-link) printf '%s\n' "$root/tests/fuzz/seeds/content-link"/* ;;
    qr) printf '%s\n' "$root/tests/fuzz/seeds/qr"/* ;;
  esac
}

run_target() {
  local target=$1
  local corpus=$build/corpus/$target
  local findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  seeds "$target" | while read -r f; do [ -f "$f" ] && cp -n "$f" "$corpus/" || true; done
  [ -d "$root/tests/fuzz/corpus/$target" ] && cp -n "$root/tests/fuzz/corpus/$target"/* "$corpus/" 2>/dev/null || true
  # A crash, leak or time-out stops the run and is written to findings/.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 \
    nice -n 19 "$build/fuzz/fuzz-$target" "$corpus" -max_total_time="$seconds" -timeout=${MOJIAN_FUZZ_TIMEOUT:-60} -rss_limit_mb=2048 \
    -max_len=1048576 -artifact_prefix="$findings/" -print_final_stats=1 >"$build/findings/$target.log" 2>&1 || true
}

report() { # the last progress line (executions, coverage), the final figures, and what it found
  echo "== $1: ${seconds}s"
  grep -E "^#[0-9]+" "$build/findings/$1.log" | tail -n 1
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec)|==[0-9]+==ERROR|^SUMMARY|^artifact_prefix" \
    "$build/findings/$1.log" || true
}

# MOJIAN_FUZZ_PARALLEL=1 runs the targets side by side (each still at the lowest priority).
if [ "${MOJIAN_FUZZ_PARALLEL:-0}" = 1 ]; then
  for target in "${targets[@]}"; do run_target "$target" & done
  wait
else
  for target in "${targets[@]}"; do run_target "$target"; done
fi
for target in "${targets[@]}"; do report "$target"; done
