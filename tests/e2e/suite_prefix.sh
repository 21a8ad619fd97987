#!/bin/bash
# The suite's wine prefix: made afresh for each run of the suite, as a copy
# of the machine's template (cmake/wine_prefix.sh), then only read by the
# tests, each of which runs in a copy of its own (e2e_own_prefix). `make`
# makes it and notes its registry; `check`,
# after the tests, fails when a test changed it, since a value one test
# leaves there is read by the next.
#
# usage: suite_prefix.sh make|check wine|wine64 DIR
set -eu
[ $# -eq 3 ] || { echo "usage: $0 make|check wine|wine64 DIR" >&2; exit 2; }
action=$1 kind=$2 dir=$3
noted=$dir.registry

registry() { (cd "$dir" && sha256sum -- *.reg); }

case $action in
  make)
    bash "$(dirname "$0")/../../cmake/wine_prefix.sh" fresh "$kind" "$dir"
    registry >"$noted.part"
    mv "$noted.part" "$noted" ;;
  check)
    [ -f "$noted" ] || { echo "FAIL: the suite's wine prefix $dir was never noted" >&2; exit 1; }
    if ! changed=$(registry | diff "$noted" -); then
      echo "FAIL: a test changed the suite's wine prefix $dir:" >&2
      echo "$changed" >&2
      exit 1
    fi
    echo "the suite's wine prefix $dir is as it was made" ;;
  *) echo "$0: unknown action '$action'" >&2; exit 2 ;;
esac
