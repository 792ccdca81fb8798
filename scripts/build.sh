#!/usr/bin/env bash
# Configures and builds into $SCHOOLDAY_BUILD_DIR (default build/).
# SCHOOLDAY_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer.
# SCHOOLDAY_JOBS sets the number of parallel jobs (default: every core).
# ccache is used where it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DSCHOOLDAY_SANITIZE="${SCHOOLDAY_SANITIZE:-OFF}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${SCHOOLDAY_JOBS:-$(nproc)}"
