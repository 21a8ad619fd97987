#!/bin/bash
# Installs what the Linux intro needs (Debian 12), builds it and starts it.
# The build goes to ../zem-build/linux beside the source tree unless
# ZEM_BUILD_DIR says otherwise.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}/linux
. "$source_dir/scripts/packages.sh"
. "$source_dir/scripts/build_settings.sh"

if [ "${1:-}" = --help ]; then
  echo "usage: $0    install, build and start the ZEM intro (Linux, SDL2)"
  exit 0
fi

zem_install "${ZEM_NATIVE_PACKAGES[@]}"
cd "$source_dir"
zem_build_folder "$build_dir"
cmake --preset linux -B "$build_dir" -DZEM_BUILD_TESTS=OFF -DZEM_BUILD_TOOLS=OFF
cmake --build "$build_dir" --target zem
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "zem: built $build_dir/app/zem, but there is no display to start it on" >&2
  exit 1
fi
exec "$build_dir/app/zem"
