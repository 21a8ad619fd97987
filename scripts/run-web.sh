#!/bin/bash
# Installs what the web build needs (Debian 12), builds the intro for the
# browser and serves it on localhost with Python's http.server, printing the
# address. The build goes to ../zem-build/web beside the source tree unless
# ZEM_BUILD_DIR says otherwise.
#
# usage: run-web.sh [PORT]    (8000 unless told)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}/web
. "$source_dir/scripts/packages.sh"
. "$source_dir/scripts/build_settings.sh"

if [ "${1:-}" = --help ]; then
  echo "usage: $0 [PORT]    build the web intro and serve it on http://localhost:PORT/ (8000 unless told)"
  exit 0
fi
port=${1:-8000}
if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
  echo "run-web: '$port' is not a port number" >&2
  exit 2
fi

zem_install "${ZEM_WEB_PACKAGES[@]}"
cd "$source_dir"
zem_build_folder "$build_dir"
cmake --preset web -B "$build_dir"
# Emscripten's JavaScript optimiser finds Debian's acorn through the
# preset's NODE_PATH.
NODE_PATH=$ZEM_WEB_NODE_PATH cmake --build "$build_dir"
echo "zem: serving $build_dir/site at http://localhost:$port/ (Ctrl-C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build_dir/site"
