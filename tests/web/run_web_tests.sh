#!/bin/bash
# The web build in headless Chromium (web_test.js): installs playwright-core
# and axe-core from package-lock.json when they are missing, then runs the
# cases.
#
# usage: run_web_tests.sh SITE_DIR ZEM_MUSIC [--benchmark]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 2 ] || [ "$1" = --help ]; then
  echo "usage: $0 SITE_DIR ZEM_MUSIC [--benchmark]" >&2
  exit 2
fi
site=$1
zem_music=$2
shift 2
for file in "$site/index.html" "$site/zem.js" "$site/zem.wasm"; do
  [ -f "$file" ] || { echo "run_web_tests: no $file (build the web preset first)" >&2; exit 2; }
done
[ -x "$zem_music" ] || { echo "run_web_tests: no zem-music at $zem_music" >&2; exit 2; }
# The cases run from this folder.
site=$(cd "$site" && pwd)
zem_music=$(cd "$(dirname "$zem_music")" && pwd)/$(basename "$zem_music")
for tool in node npm chromium convert python3; do
  command -v "$tool" >/dev/null || { echo "run_web_tests: $tool is not installed" >&2; exit 2; }
done
if [ ! -d "$here/node_modules/playwright-core" ] || [ ! -d "$here/node_modules/axe-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
cd "$here"
exec node web_test.js "$site" "$zem_music" "$here/../e2e/show_frame_check.py" "$@"
