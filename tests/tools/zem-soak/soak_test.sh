#!/usr/bin/env bash
# zem-soak in short: a quarter hour of show updates keeps the page cycle's
# cadence, one minute rendered raises no GL error, four loops of the music
# sound alike, and bad arguments get one line and a failing status. The long
# runs (a day of show and music, an hour rendered) are the same commands
# with larger figures, run by hand.
# usage: soak_test.sh PATH/zem-soak
set -u
soak=${1:?usage: soak_test.sh PATH/zem-soak}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME ARGS...: the soak must pass; its figures are kept in $work/NAME.
run() {
  local name=$1
  shift
  if "$soak" "$@" >"$work/$name" 2>"$work/$name.err"; then
    cat "$work/$name"
  else
    cat "$work/$name" "$work/$name.err" >&2
    fail "zem-soak $* failed"
  fi
}

run show --show-hours 0.25
grep -q 'page cycles 42, the timeline predicts 42; 0 event mismatches' "$work/show" ||
  fail "a quarter hour of show is not the 42 page cycles the timeline predicts"
grep -q 'NaN or infinite numbers seen 0 times' "$work/show" || fail "the show soak saw NaN or infinity"

run render --render-minutes 1

run music --music-hours 0.15
grep -q '^music: 4 loops' "$work/music" || fail "0.15 h of music is not four loops"
grep -q 'faults 0, voices stuck on 0, underruns 0' "$work/music" || fail "the music soak found faults"

for args in "" "--show-hours" "--show-hours -1" "--music-hours x" "--fps 0 --show-hours 1" "--bogus"; do
  # shellcheck disable=SC2086
  "$soak" $args >"$work/out" 2>"$work/err" && fail "zem-soak $args succeeded"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "zem-soak $args: expected one line on stderr, got: $(cat "$work/err")"
done

[ $failures -eq 0 ] && echo "PASS: zem-soak" || exit 1
