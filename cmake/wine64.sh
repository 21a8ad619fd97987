#!/bin/bash
# Runs a 64-bit Windows program under wine's 64-bit loader.
#
# Debian's `wine` command always takes the 32-bit loader when it is
# installed, and some kernels cannot run 32-bit programs at all, so the
# 64-bit loader is called by its own path, with WINELOADER pointing at it so
# that wine starts its helpers with the same loader. A 64-bit program needs
# a 64-bit prefix: ZEM_WINE64_PREFIX, or ~/.wine64-zem by default, made on
# first use (wine_prefix.sh).
#
# usage: wine64.sh PROGRAM [ARG...]
#        wine64.sh --init          only make the prefix
set -eu
loader=/usr/lib/wine/wine64
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM [ARG...] | --init" >&2; exit 2; }
[ -x "$loader" ] || { echo "$0: $loader is missing (apt-get install wine64)" >&2; exit 2; }

export WINELOADER=$loader
export WINEPREFIX=${ZEM_WINE64_PREFIX:-$HOME/.wine64-zem}
export WINEDEBUG=${WINEDEBUG:--all}

"$(dirname "$0")/wine_prefix.sh" wine64 "$WINEPREFIX"
[ "$1" = --init ] && exit 0
exec "$loader" "$@"
