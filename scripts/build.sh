#!/usr/bin/env bash
# Configures and builds into $SCHOOLDAY_BUILD_DIR (default build/), warnings as errors.
# SCHOOLDAY_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer.
# SCHOOLDAY_BUILD_TYPE picks the CMake build type (default RelWithDebInfo);
# CC and CXX pick the compiler when a build folder is first configured.
# SCHOOLDAY_JOBS sets the number of parallel jobs (default: every core).
# ccache is used where it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
options=(-DSCHOOLDAY_SANITIZE="${SCHOOLDAY_SANITIZE:-OFF}" -DSCHOOLDAY_WARNINGS_AS_ERRORS=ON)
if [ -n "${SCHOOLDAY_BUILD_TYPE:-}" ]; then
  options+=(-DCMAKE_BUILD_TYPE="$SCHOOLDAY_BUILD_TYPE")
fi
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"${SCHOOLDAY_JOBS:-$(nproc)}"
