#!/usr/bin/env bash
# Builds one libFuzzer target with Clang and runs it for SECONDS on its corpus.
#   scripts/fuzz.sh TARGET SECONDS     TARGET: content settings autoplay store picture promotion
#   scripts/fuzz.sh all SECONDS        each target in turn
# The seed corpus is tests/fuzz/corpus/TARGET; inputs found while fuzzing go to
# $SCHOOLDAY_FUZZ_DIR/corpus/TARGET (default build-fuzz/), a crash to
# build-fuzz/artifacts/. Exits non-zero when the fuzzer finds a crash, a leak,
# a hang or undefined behaviour.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_FUZZ_DIR:-$root/build-fuzz}"
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target="$1"
seconds="$2"
targets=(content settings autoplay store picture promotion)
if [ "$target" = all ]; then
  for t in "${targets[@]}"; do "$0" "$t" "$seconds"; done
  exit 0
fi
if [ ! -d "$root/tests/fuzz/corpus/$target" ]; then
  echo "scripts/fuzz.sh: no target '$target' (one of: ${targets[*]})" >&2
  exit 2
fi

options=(-DSCHOOLDAY_FUZZ=ON -DSCHOOLDAY_TESTS=OFF -DSCHOOLDAY_BENCH=OFF -DSCHOOLDAY_WARNINGS_AS_ERRORS=ON)
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"${SCHOOLDAY_JOBS:-$(nproc)}" --target "fuzz_$target"

work="$build/corpus/$target"
mkdir -p "$work" "$build/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export SDL_AUDIODRIVER=dummy
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$work" "$root/tests/fuzz/corpus/$target"
