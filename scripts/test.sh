#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"${SCHOOLDAY_JOBS:-$(nproc)}"
