#!/bin/bash
# Makes a private wine prefix for the end-to-end tests, once per build
# directory. A private prefix has its own wineserver, so each test starts a
# server that sees its own Xvfb screen, and nothing is shared with other wine
# programs on the machine. A 64-bit build needs a 64-bit prefix, made by
# wine's 64-bit loader.
#
# usage: wine_prefix.sh wine|wine64 DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 wine|wine64 DIR" >&2; exit 2; }
kind=$1 dir=$2
export WINEDEBUG=-all
if [ -f "$dir/system.reg" ]; then
  echo "wine prefix $dir is ready"
  exit 0
fi
echo "making wine prefix $dir"
case $kind in
  wine)
    # No display and no offers to install Mono or Gecko.
    WINEPREFIX=$dir env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    WINEPREFIX=$dir wineserver -w ;;
  wine64)
    ZEM_WINE64_PREFIX=$dir "$(dirname "$0")/../../cmake/wine64.sh" --init ;;
  *) echo "$0: unknown kind '$kind'" >&2; exit 2 ;;
esac
[ -f "$dir/system.reg" ] || { echo "$0: wineboot made no prefix in $dir" >&2; exit 1; }
