#!/usr/bin/env bash
# Installs what the game needs, builds it, and plays it. With no arguments it
# runs ten seconds headless from the first scene, saving under build/play-data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ $# -eq 0 ]; then
  set -- --headless --seconds 10 --fixed-dt 0.0166667 --data-dir "$build/play-data"
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec "$build/app/schoolday" "$@"
