#!/bin/bash
# Measures what unpacking adds to the start: the time from launching the
# intro to its question box on screen, five runs each of the unpacked and
# the packed executable under a private Xvfb, their medians and the
# difference. A figure for a person, not a test.
#
# usage: measure_unpacking.sh wine|wine64 UNPACKED.EXE PACKED.EXE
set -u
here=$(dirname "$0")
. "$here/../e2e/e2e_lib.sh"
[ $# -eq 3 ] || { echo "usage: $0 wine|wine64 UNPACKED.EXE PACKED.EXE" >&2; exit 2; }
kind=$1

# Looks for the question box every 20 ms, finer than e2e_poll's steps.
question_after() {
  local start=$1 deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    if [ -n "$(e2e_zem_windows | awk '$2 < 640')" ]; then
      echo $((($(date +%s%N) - start) / 1000000))
      return 0
    fi
    sleep 0.02
  done
  return 1
}

e2e_start_xvfb 1024x768
for exe in "$2" "$3"; do
  times=()
  # One run first, not counted, so that both start with wine warm.
  for run in 0 1 2 3 4 5; do
    start=$(date +%s%N)
    e2e_start_intro "$kind" "$exe"
    ms=$(question_after "$start") || e2e_fail "$exe: no question box within 60 s"
    e2e_end_intro
    [ $run = 0 ] && continue
    times+=("$ms")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  echo "$exe: launch to question ${times[*]} ms, median $median ms"
  medians+=("$median")
done
echo "unpacking adds $((medians[1] - medians[0])) ms (median packed minus median unpacked, $kind)"
