#!/usr/bin/env bash
# Installs what the game needs, builds it, and plays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$build/app/schoolday" "$@"
