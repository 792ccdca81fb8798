#!/usr/bin/env bash
# Installs a built game the way a player gets it and plays it from there:
#   package-check.sh BUILD_DIR          cmake --install into a scratch prefix
#   package-check.sh BUILD_DIR --deb    cpack -G DEB, then the package's files unpacked
# The installed game must find its content beside its executable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
if [ "${2:-}" = "--deb" ]; then
  (cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
  deb="$(ls "$tmp"/package/*.deb)"
  echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$tmp/root"
else
  cmake --install "$build" --prefix "$tmp/root/usr" >/dev/null
fi
prefix="$tmp/root/usr"
for f in bin/schoolday share/applications/schoolday.desktop share/icons/hicolor/scalable/apps/schoolday.svg \
         share/schoolday/content/config/build.json; do
  [ -e "$prefix/$f" ] || { echo "package-check: $f is not installed" >&2; exit 1; }
done
python3 "$root/tests/e2e/e2e.py" installed_game_reaches_main_menu "$prefix/bin/schoolday"
