#!/usr/bin/env bash
# Configures and builds into $SCHOOLDAY_BUILD_DIR (default build/).
# SCHOOLDAY_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DSCHOOLDAY_SANITIZE="${SCHOOLDAY_SANITIZE:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
