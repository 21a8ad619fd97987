#!/usr/bin/env bash
# zem-capture as a command: help, clear errors, the same output for the same
# command, PNG frames, and music that starts at the update of music-start.
# usage: capture_cli_test.sh PATH/zem-capture
set -u
capture=${1:?usage: capture_cli_test.sh PATH/zem-capture}
work=$(mktemp -d /tmp/zem-capture-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=capture_lib.sh
. "$here/capture_lib.sh"

# --help prints the usage and succeeds.
"$capture" --help >"$work/help" 2>&1 || fail "--help exits with $?"
grep -q -- "--timeline" "$work/help" || fail "--help does not describe --timeline"

# Bad input: exit status 1 and exactly one line on stderr, nothing on stdout.
bad_runs=(
  "--frames"
  "--frames -3"
  "--frames 12x"
  "--fps 0"
  "--seconds abc"
  "--frames 2 --seconds 2"
  "--png $work"
  "--every 5"
  "--png $work/missing --every 1"
  "--png $work --every 2 --at 1"
  "--png $work --at 1,,2"
  "--png $work --frames 5 --at 2,5"
  "--wav $work/missing/sound.wav --frames 1"
  "--bogus"
  "--wav $work/help --frames 1"
)
expect_refusals "${bad_runs[@]}"

# The same command gives the same timeline, frames and sound.
mkdir -p "$work/a" "$work/b"
for run in a b; do
  "$capture" --frames 400 --timeline --png "$work/$run" --at 0,120,399 --wav "$work/$run/sound.wav" \
    --sheet "$work/$run/sheet.png" --stats >"$work/$run/timeline" 2>"$work/$run/err" || fail "run $run exits with $?"
done
for file in timeline frame_000000.png frame_000120.png frame_000399.png sound.wav sheet.png; do
  [[ -s $work/a/$file ]] || fail "no $file"
  cmp -s "$work/a/$file" "$work/b/$file" || fail "$file differs between two runs"
done
# The contact sheet: six small frames a row.
[[ $(identify -format %w "$work/a/sheet.png" 2>/dev/null) == 1256 ]] || fail "the sheet is not 1256 pixels wide"
[[ $(ls "$work/a" | grep -c '^frame_') == 3 ]] || fail "--at 0,120,399 did not write exactly three frames"
grep -qx "[0-9]* music-start" "$work/a/timeline" || fail "no music-start in the timeline: $(cat "$work/a/timeline")"

# --stats times every frame once, under the phase it drew: the opening up to
# the frame that reports phase 1, the reveal from that frame on.
reveal_frame=$(awk '$2 == "phase" && $3 == 1 { print $1 }' "$work/a/timeline")
grep -q "^every frame 400 " "$work/a/err" || fail "--stats over 400 frames: $(grep "^every" "$work/a/err")"
grep -q "^  opening $reveal_frame " "$work/a/err" && grep -q "^  tile reveal $((400 - reveal_frame)) " "$work/a/err" &&
  ! grep -q "^  page cycle" "$work/a/err" ||
  fail "--stats by phase, with phase 1 at frame $reveal_frame: $(grep "^  " "$work/a/err" | tr '\n' ';')"

# --every K writes frames 0, K, 2K, ...
mkdir -p "$work/every"
"$capture" --frames 7 --png "$work/every" --every 3 2>/dev/null || fail "--every run exits with $?"
[[ $(ls "$work/every" | tr '\n' ' ') == "frame_000000.png frame_000003.png frame_000006.png " ]] ||
  fail "--every 3 wrote: $(ls "$work/every" | tr '\n' ' ')"
# Frames already there are kept unless --force says otherwise.
"$capture" --frames 7 --png "$work/every" --every 3 2>"$work/err" && fail "frames were overwritten without --force"
grep -q "frame_000000.png exists" "$work/err" || fail "overwriting frames is refused as: $(cat "$work/err")"
"$capture" --frames 7 --png "$work/every" --every 3 --force 2>/dev/null || fail "--force over frames exits with $?"

# The music: silent before the share of sound of the music-start frame,
# playing from there (capture_video_test.sh checks it sample for sample).
music_frame=$(awk '$2 == "music-start" { print $1 }' "$work/a/timeline")
python3 - "$work/a/sound.wav" "$music_frame" <<'PY' || fail "the captured sound is not silent-then-music"
import sys
def require(condition, message):
    if not condition:
        sys.exit(message)
data = open(sys.argv[1], "rb").read()
music_frame = int(sys.argv[2])
require(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file")
require(int.from_bytes(data[40:44], "little") == len(data) - 44, "data size in the header is wrong")
pcm = data[44:]
frames_per_update = 44100 / 60
# Everything played before the frame that starts the music.
silent_bytes = int(music_frame * frames_per_update) * 4
require(len(pcm) == int(400 * frames_per_update) * 4, f"{len(pcm)} bytes for 400 updates")
require(not any(pcm[:silent_bytes]), "sound before music-start")
first = next((i for i, b in enumerate(pcm) if b), None)
require(first is not None, "no music after music-start")
# The song opens with a few hundredths of a second of its own silence.
require(first < silent_bytes + int(0.1 * 44100) * 4, f"music heard only {(first - silent_bytes) / 4 / 44100:.3f} s after music-start")
PY

# However few frames a second: a capture of the default length ends on the
# frame that first reaches the end of the show's first pass (the last line
# of its timeline), the same moment of show time at every rate, so each
# last frame's span of show time, (frame / rate, (frame + 1) / rate], holds
# one moment common to all.
for rate in 1 2 3 5; do
  "$capture" --fps "$rate" --timeline >"$work/pass_$rate" 2>"$work/err" || fail "--fps $rate exits with $?"
  echo "$rate $(tail -n 1 "$work/pass_$rate" | cut -d ' ' -f 1)"
done >"$work/pass_ends"
awk '{ lo = $2 / $1; hi = ($2 + 1) / $1; if (NR == 1 || lo > low) low = lo; if (NR == 1 || hi < high) high = hi }
     END { exit !(NR == 4 && low < high) }' "$work/pass_ends" ||
  fail "the pass ends at different show times (rate, last frame): $(tr '\n' ' ' <"$work/pass_ends")"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "zem-capture behaves"
