#!/bin/bash
# Makes a wine prefix unless it is there already: the one place a prefix is
# made, for the tests, the 64-bit loader (wine64.sh) and the release check.
# A private prefix has its own wineserver, so each test starts a server that
# sees its own Xvfb screen, and nothing is shared with other wine programs on
# the machine. A 64-bit program needs a 64-bit prefix, made by wine's 64-bit
# loader. Made under a lock, since ctest starts tests side by side; without
# a display, and without offers to install Mono or Gecko.
#
# usage: wine_prefix.sh wine|wine64 DIR
set -eu
[ $# -eq 2 ] || { echo "usage: $0 wine|wine64 DIR" >&2; exit 2; }
kind=$1 dir=$2
case $kind in
  wine) boot=(wineboot --init) ;;
  wine64)
    export WINELOADER=/usr/lib/wine/wine64
    [ -x "$WINELOADER" ] || { echo "$0: $WINELOADER is missing (apt-get install wine64)" >&2; exit 2; }
    boot=("$WINELOADER" wineboot.exe --init) ;;
  *) echo "$0: unknown kind '$kind'" >&2; exit 2 ;;
esac
export WINEPREFIX=$dir WINEDEBUG=-all
[ -f "$dir/system.reg" ] && exit 0
mkdir -p "$(dirname "$dir")"
(
  flock 9
  if [ ! -f "$dir/system.reg" ]; then
    echo "making a $kind prefix in $dir"
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "${boot[@]}" >/dev/null 2>&1 || true
    wineserver -w || true
    [ -f "$dir/system.reg" ] || { echo "$0: wineboot made no prefix in $dir" >&2; exit 1; }
  fi
) 9>"$dir.lock"
