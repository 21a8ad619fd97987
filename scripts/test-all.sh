#!/bin/bash
# Installs everything (Debian 12, as root or with sudo), builds both targets
# (the Linux build and the 32-bit Windows build) and runs every test of both:
# the Windows tests under wine, the end-to-end tests under Xvfb. Exits
# non-zero when anything fails. Build directories go to ../zem-build beside
# the source tree unless ZEM_BUILD_DIR says otherwise.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}
. "$source_dir/scripts/packages.sh"

if [ "${1:-}" = --help ]; then
  echo "usage: $0    install, build both targets and run every test"
  exit 0
fi

echo "== packages"
zem_as_root dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
zem_as_root apt-get update
zem_as_root apt-get install -y "${ZEM_NATIVE_PACKAGES[@]}" "${ZEM_TEST_PACKAGES[@]}"

echo "== wine prefix"
# Quietly, and without offering to install Mono or Gecko.
export WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
wineserver -w || true

cd "$source_dir"
echo "== build: linux"
cmake --preset linux -B "$build_root/linux"
cmake --build "$build_root/linux" -j2
echo "== build: windows"
cmake --preset windows -B "$build_root/windows"
cmake --build "$build_root/windows" -j2

status=0
echo "== tests: linux"
ctest --test-dir "$build_root/linux" --output-on-failure -j2 || status=1
echo "== tests: windows (under wine)"
ctest --test-dir "$build_root/windows" --output-on-failure -j2 || status=1

if [ $status -eq 0 ]; then echo "== all tests passed"; else echo "== some tests failed" >&2; fi
exit $status
