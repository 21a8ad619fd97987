# What zem-capture's test scripts share; they set $capture and $work and
# source this file.

failures=0
# fail WHY: counts a failure and says why on stderr.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_refusals RUN...: each RUN, a string of options split at spaces, ends
# zem-capture with status 1, one line on stderr naming the tool and nothing
# on stdout.
expect_refusals() {
  local args status
  for args in "$@"; do
    # shellcheck disable=SC2086
    "$capture" $args >"$work/out" 2>"$work/err"
    status=$?
    [[ $status == 1 ]] || fail "'$args' exits with $status"
    [[ $(wc -l <"$work/err") == 1 ]] || fail "'$args' does not give one line on stderr: $(cat "$work/err")"
    grep -q "^zem-capture: " "$work/err" || fail "'$args' error does not name the tool"
    [[ ! -s $work/out ]] || fail "'$args' printed on stdout"
  done
}
