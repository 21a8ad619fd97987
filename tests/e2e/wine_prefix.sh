#!/bin/bash
# Makes a private wine prefix for the end-to-end tests, once per build
# directory. A private prefix has its own wineserver, so each test starts a
# server that sees its own Xvfb screen, and nothing is shared with other wine
# programs on the machine.
#
# usage: wine_prefix.sh DIR
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
export WINEPREFIX=$1 WINEDEBUG=-all
if [ -f "$WINEPREFIX/system.reg" ]; then
  echo "wine prefix $WINEPREFIX is ready"
  exit 0
fi
echo "making wine prefix $WINEPREFIX"
# No display and no offers to install Mono or Gecko.
env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "$0: wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
