#!/bin/bash
# Measures the shell under a private Xvfb: the time from answering the
# question ("No") to the first swapped frame, five runs and their median, and
# the frame rate of the empty frame loop.
#
# usage: measure_shell.sh native|wine|wine64 PROBE
#   PROBE is zem_startup_probe (native) or zem_startup_probe.exe (wine, wine64) from
#   the build's tests/e2e directory.
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 native|wine|wine64 PROBE" >&2; exit 2; }
kind=$1 probe=$2
[ -x "$probe" ] || [ -f "$probe" ] || { echo "$0: no probe at $probe" >&2; exit 2; }

e2e_start_xvfb 1024x768
times=()
for run in 1 2 3 4 5; do
  e2e_start_intro "$kind" "$probe"
  box=$(e2e_question) || exit 1
  read -r id w h x y <<<"$box"
  if [ "$kind" = native ]; then
    click=$(e2e_no_button "$id" "$x" "$y") || e2e_fail "no Yes, No and Cancel buttons found in the question box"
    xdotool mousemove $click
  fi
  answered=$(($(date +%s%N) / 1000))
  if [ "$kind" != native ]; then xdotool key n; else xdotool click 1; fi
  e2e_wait_exit 60
  first=$(awk '/^first-swap-epoch-us/ {print $2}' "$E2E_WORK/intro.log")
  [ -n "$first" ] || e2e_fail "the probe printed no first-frame time"
  ms=$(awk -v a="$answered" -v f="$first" 'BEGIN {printf "%.1f", (f - a) / 1000}')
  times+=("$ms")
  echo "run $run: answered to first swap $ms ms; $(grep '^frames' "$E2E_WORK/intro.log")"
  sleep 1
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median answered-to-first-swap ($kind): $median ms"
