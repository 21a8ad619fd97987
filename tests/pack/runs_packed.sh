#!/bin/bash
# A program and its packed copy end with the same, expected exit status.
#
# usage: runs_packed.sh STATUS PROGRAM.EXE PACKED.EXE RUNNER [ARG...]
set -euo pipefail
usage="usage: runs_packed.sh STATUS PROGRAM.EXE PACKED.EXE RUNNER [ARG...]"
expected=${1:?$usage} program=${2:?$usage} packed=${3:?$usage}
shift 3
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
export WINEDEBUG=-all
status=0
for exe in "$program" "$packed"; do
  code=0
  timeout 120 "$@" "$exe" >/dev/null 2>&1 || code=$?
  if [ $code = "$expected" ]; then
    echo "$exe: ended with status $code"
  else
    echo "$exe: ended with status $code, not $expected" >&2
    status=1
  fi
done
exit $status
