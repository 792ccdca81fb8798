#!/usr/bin/env bash
# Installs what the game needs, builds it, and plays it: in a window where
# there is a display; where there is none, an autoplay of the first level of
# chapter 1 on an offscreen window, ending with a screenshot. Arguments, if
# any, go to the game as they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCHOOLDAY_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
game="$build/app/schoolday"
if [ $# -gt 0 ]; then
  exec "$game" "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game"
fi
data="$build/play-data"
shot="$data/first-level.png"
mkdir -p "$data"
echo "No display: playing level 1 of chapter 1 by itself (saved game in $data)."
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --fixed-dt 0.0166667 --data-dir "$data" \
  --autoplay "$root/app/autoplay/first-level.txt" --screenshot "$shot"
echo "Screenshot of the end of the level: $shot"
