#!/bin/sh
# zem-music from the outside: renders, info, and every refusal with exit 1
# and one line on stderr.
# usage: zem_music_cli_test.sh ZEM_MUSIC WRITE_FIXTURE WORKDIR
set -u
tool=$1
writer=$2
dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$writer" song "$dir/song.fc" || exit 1

# expect_error NAME ARGS...: exit 1, exactly one line on stderr, nothing on stdout
expect_error() {
  name=$1; shift
  "$tool" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  [ $status -eq 1 ] || fail "$name: exit $status"
  [ "$(wc -l <"$dir/err")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$dir/err")"
  [ -s "$dir/out" ] && fail "$name: wrote to stdout"
  grep -q '^zem-music: ' "$dir/err" || fail "$name: no 'zem-music:' prefix"
}

# A render: a WAV of the right size, the same bytes to a file and to stdout.
"$tool" render "$dir/song.fc" -o "$dir/a.wav" --seconds 2 2>"$dir/err" || fail "render exit $?"
[ -s "$dir/err" ] && fail "render wrote to stderr when stderr is not a terminal"
[ "$(wc -c <"$dir/a.wav")" -eq $((44 + 2 * 44100 * 4)) ] || fail "render size $(wc -c <"$dir/a.wav")"
[ "$(head -c 4 "$dir/a.wav")" = RIFF ] || fail "no RIFF header"
"$tool" render "$dir/song.fc" -o - --seconds 2 -q >"$dir/b.wav" || fail "render to stdout"
cmp -s "$dir/a.wav" "$dir/b.wav" || fail "stdout and file renders differ"

# The output is refused when it exists, and replaced with --force.
expect_error "existing output" render "$dir/song.fc" -o "$dir/a.wav" --seconds 1
[ "$(wc -c <"$dir/a.wav")" -eq $((44 + 2 * 44100 * 4)) ] || fail "refused render touched the file"
"$tool" render "$dir/song.fc" -o "$dir/a.wav" --seconds 1 --force -q || fail "--force"
[ "$(wc -c <"$dir/a.wav")" -eq $((44 + 44100 * 4)) ] || fail "--force did not replace"

# info: a table of the layout.
"$tool" info "$dir/song.fc" >"$dir/info" || fail "info exit $?"
grep -q '^channels *4' "$dir/info" || fail "info: no channel count"
grep -q '^sample data' "$dir/info" || fail "info: no sections"
grep -q 'waveform' "$dir/info" || fail "info: no slots"
"$tool" --help | grep -q 'usage' || fail "--help"

# Bad modules and bad arguments.
printf 'XC20\004\000\000\000\000\000\000\001\000\000\000\000\000\000\341' >"$dir/magic.fc"
printf 'FC20\003\000\000\000\000\000\000\001\000\000\000\000\000\000\341' >"$dir/channels.fc"
printf 'FC20\004\000\377\000\000\000\000\001\000\000\000\000\000\000\341' >"$dir/past.fc"
head -c 300 "$dir/song.fc" >"$dir/short.fc"
: >"$dir/empty.fc"
expect_error "wrong magic" info "$dir/magic.fc"
grep -q magic "$dir/err" || fail "wrong magic: message $(cat "$dir/err")"
expect_error "channel count" info "$dir/channels.fc"
expect_error "section past the end" render "$dir/past.fc" -o "$dir/x.wav"
[ -e "$dir/x.wav" ] && fail "a refused module left an output file"
expect_error "truncated" render "$dir/short.fc" -o "$dir/x.wav"
expect_error "empty" info "$dir/empty.fc"
expect_error "missing file" info "$dir/none.fc"
expect_error "no output" render "$dir/song.fc"
expect_error "bad seconds" render "$dir/song.fc" -o "$dir/x.wav" --seconds abc
expect_error "zero seconds" render "$dir/song.fc" -o "$dir/x.wav" --seconds 0
expect_error "unknown option" render "$dir/song.fc" -o "$dir/x.wav" --loud
expect_error "unknown command" play "$dir/song.fc"
expect_error "info without module" info

[ $failures -eq 0 ] && echo "all zem-music checks passed"
exit $failures
