#!/bin/bash
# zem-pack from the outside: its help and version, one-line refusals with
# status 1 (no input, an unknown option, a file that is no executable, an
# output that exists without --force, a limit the output exceeds, an
# executable laid out tighter than Windows loads), and,
# given an executable and a stub, the same packed bytes every time.
#
# usage: tool_test.sh ZEM-PACK WORK-DIR [INPUT.EXE STUB.EXE]
set -uo pipefail
packer=${1:?usage: tool_test.sh ZEM-PACK WORK-DIR [INPUT.EXE STUB.EXE]}
work=${2:?usage: tool_test.sh ZEM-PACK WORK-DIR [INPUT.EXE STUB.EXE]}
input=${3:-} stub=${4:-}
rm -rf "$work"
mkdir -p "$work"
status=0
fail() { echo "$*" >&2; status=1; }

"$packer" --help | grep -q '^usage: zem-pack' || fail "--help prints no usage"
"$packer" --version | grep -Eq '^zem-pack [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version prints no version"

echo "not an executable" > "$work/text.exe"
echo "keep" > "$work/existing.exe"
# Each refusal: the arguments, then the words its one line must hold.
refusals=(
  "|needs --stub"
  "--frobnicate|unknown option --frobnicate"
  "--stub $work/text.exe -o $work/out.exe $work/text.exe|not an executable"
  "--imports $work/missing.exe|No such file"
)
if [ -n "$input" ]; then
  refusals+=(
    "--stub $stub -o $work/existing.exe $input|exists (use --force"
    "--stub $stub --limit 1000 -o $work/limited.exe $input|over the limit"
    "--stub $input -o $work/out.exe $input|beyond kernel32"
    "--stub $stub -o $work/out.exe $stub|below 512 bytes"
  )
fi
for refusal in "${refusals[@]}"; do
  args=${refusal%%|*} words=${refusal#*|}
  # shellcheck disable=SC2086
  "$packer" $args > /dev/null 2> "$work/stderr"
  code=$?
  lines=$(wc -l < "$work/stderr")
  if [ $code != 1 ] || [ "$lines" != 1 ] || ! grep -q -- "$words" "$work/stderr"; then
    fail "zem-pack $args: status $code, $lines lines on stderr, wanted 1 and one line with '$words': $(cat "$work/stderr")"
  fi
done
[ "$(cat "$work/existing.exe")" = keep ] || fail "a refused run changed the existing output"
[ ! -e "$work/limited.exe" ] || fail "an output over the limit was written"
ls "$work" | grep -q 'XXXXXX\|\.exe\.' && fail "a temporary file was left behind: $(ls "$work")"

if [ -n "$input" ]; then
  "$packer" --stub "$stub" -o "$work/first.exe" "$input" > /dev/null || fail "cannot pack $input"
  "$packer" --stub "$stub" --force -o "$work/existing.exe" "$input" > /dev/null || fail "--force does not replace"
  cmp -s "$work/first.exe" "$work/existing.exe" || fail "two packings of $input differ"
fi
[ $status = 0 ] && echo "zem-pack: help, version, refusals${input:+ and the same bytes twice} as they should be"
exit $status
