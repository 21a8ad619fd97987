#!/bin/bash
# Audits the web build with Lighthouse (pinned 12.2.3, installed on first
# use into the build folder beside the source tree) and prints its category
# scores: accessibility, best practices and SEO should be 1.00, performance
# at least 0.90. A benchmark: it reports, it does not judge.
#
# usage: lighthouse.sh SITE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
version=12.2.3
if [ "${1:-}" = --help ]; then
  echo "usage: $0 SITE_DIR"
  exit 0
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 SITE_DIR" >&2
  exit 2
fi
site=$1
[ -f "$site/index.html" ] || { echo "lighthouse.sh: no $site/index.html (build the web preset first)" >&2; exit 2; }
for tool in node npm chromium; do
  command -v "$tool" >/dev/null || { echo "lighthouse.sh: $tool is not installed" >&2; exit 2; }
done
install=${ZEM_BUILD_DIR:-$(dirname "$(dirname "$(dirname "$here")")")/zem-build}/lighthouse
installed=$(node -p "try { require('$install/node_modules/lighthouse/package.json').version } catch (e) { '' }")
if [ "$installed" != "$version" ]; then
  mkdir -p "$install"
  (cd "$install" && npm i -E "lighthouse@$version" --no-audit --no-fund --loglevel=error)
fi
exec node "$here/lighthouse.js" "$site" "$install"
