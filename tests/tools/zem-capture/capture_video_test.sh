#!/usr/bin/env bash
# zem-capture -o: the decoded video against the tool's own frames and the
# music renderer's own sound. Sync and length at three frame rates, the
# picture and its colours, the sound sample for sample, the same output
# twice, the refusals, a full disk, and Ctrl-C in the middle of a capture.
# usage: capture_video_test.sh PATH/zem-capture PATH/zem-music
set -u
capture=${1:?usage: capture_video_test.sh PATH/zem-capture PATH/zem-music}
music=${2:?usage: capture_video_test.sh PATH/zem-capture PATH/zem-music}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/zem-video-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
# shellcheck source=capture_lib.sh
. "$here/capture_lib.sh"
check() { python3 "$here/capture_video_check.py" "$@" || fail "check $1 ${*:2}"; }

# The music as the renderer plays it from its first sample; long enough for
# every capture below.
"$music" render -o "$work/music.wav" --seconds 8 -q || fail "zem-music render exits with $?"

# Sync, length and sound at the rates people use and at the extremes, a
# frame a second to 240, on lossless FLAC: the music's first sample lies at
# the start of the music-start frame's share, the sound is the renderer's
# sample for sample from there, and both streams last what was asked. The
# 60 fps run keeps the stage's own size and also writes a PNG of a frame in
# the tile reveal, which must decode to what --png wrote.
for rate in 60 50 60000/1001 1 2 3 5 30 240; do
  name=sync_${rate//\//_}
  extra=(--size 320x240)
  if [[ $rate == 60 ]]; then
    mkdir -p "$work/png"
    extra=(--png "$work/png" --at 420)
  fi
  "$capture" --fps "$rate" --seconds 7.2 -o "$work/$name.mkv" --timeline "${extra[@]}" \
    >"$work/$name.timeline" 2>"$work/$name.err" ||
    fail "$rate fps capture exits with $?: $(cat "$work/$name.err")"
  check sync "$work/$name.mkv" "$rate" "$work/$name.timeline" "$work/music.wav" 7.2
done
check picture "$work/sync_60.mkv" 420 "$work/png/frame_000420.png"

# The colours the video is made of: a lossless capture's planes of that
# frame are the PNG's, converted and subsampled as BT.709 says.
"$capture" --frames 421 --crf 0 -o "$work/lossless.mkv" 2>"$work/lossless.err" ||
  fail "lossless capture exits with $?: $(cat "$work/lossless.err")"
check yuv "$work/lossless.mkv" 420 "$work/png/frame_000420.png"

# The other containers: length and frame count.
for container in mp4 webm; do
  "$capture" --frames 30 --size 320x240 -o "$work/short.$container" 2>"$work/short.err" ||
    fail "$container capture exits with $?: $(cat "$work/short.err")"
  check length "$work/short.$container" 60 30
done

# At 1920 x 1080 the stage sits centred between black bars: frame 40 shows
# the opening lines across the whole stage.
"$capture" --frames 41 --size 1920x1080 -o "$work/wide.mp4" 2>"$work/wide.err" || fail "1920x1080 capture exits with $?"
check bars "$work/wide.mp4" 40 1920 1080

# The same command twice gives the same decoded frames and samples.
"$capture" --frames 30 --size 320x240 -o "$work/again.mp4" 2>/dev/null || fail "second mp4 capture exits with $?"
check same "$work/short.mp4" "$work/again.mp4"

# Refusals: one line naming the tool, status 1, nothing left behind, and an
# existing file untouched.
mkdir -p "$work/refuse"
echo keep >"$work/refuse/old.mp4"
refusals=(
  "-o $work/refuse/old.mp4 --frames 2"
  "-o $work/refuse/new.avi --frames 2"
  "-o $work/refuse/new --frames 2"
  "-o $work/refuse/new.mp4 --frames 2 --size 0x600"
  "-o $work/refuse/new.mp4 --frames 2 --size 801x600"
  "-o $work/refuse/new.mp4 --frames 2 --size 1920"
  "-o $work/refuse/new.mp4 --frames 2 --fps 0"
  "-o $work/refuse/new.mp4 --frames 2 --fps 60/0"
  "-o $work/refuse/new.mp4 --frames 2 --crf 52"
  "-o $work/refuse/new.mp4 --frames 2 --preset sluggish"
  "-o $work/refuse/new.mp4 --frames 2 --scale blurry"
  "-o $work/refuse/missing/new.mp4 --frames 2"
  "--frames 2 --size 640x480"
  "--frames 2 --sheet $work/refuse/old.mp4"
)
expect_refusals "${refusals[@]}"
[[ $(cat "$work/refuse/old.mp4") == keep ]] || fail "an existing output was overwritten without --force"
[[ $(ls -A "$work/refuse" | tr '\n' ' ') == "old.mp4 " ]] || fail "refusals left files behind: $(ls -A "$work/refuse")"
# --force replaces it.
"$capture" --frames 2 --size 320x240 -o "$work/refuse/old.mp4" --force 2>/dev/null || fail "--force exits with $?"
check length "$work/refuse/old.mp4" 60 2

# A full disk (here: a 32 KiB file-size limit against lossless pictures) is
# one clear line, not a broken file.
mkdir -p "$work/full"
(
  trap '' XFSZ
  ulimit -f 64
  "$capture" --frames 300 --crf 0 -o "$work/full/out.mkv" 2>"$work/full.err"
  echo $? >"$work/full.status"
)
[[ $(cat "$work/full.status") == 1 ]] || fail "a full disk exits with $(cat "$work/full.status")"
[[ $(wc -l <"$work/full.err") == 1 ]] || fail "a full disk gives more than one line: $(cat "$work/full.err")"
grep -q "^zem-capture: cannot write .*out.mkv" "$work/full.err" || fail "a full disk is reported as: $(cat "$work/full.err")"
[[ -z $(ls -A "$work/full") ]] || fail "a full disk left files behind: $(ls -A "$work/full")"

# Ctrl-C: the capture stops at a frame, says which, exits non-zero, and the
# file plays up to there with its sound.
"$capture" --seconds 60 --size 320x240 -o "$work/stopped.mkv" --wav "$work/stopped.wav" 2>"$work/stop.err" &
pid=$!
# Stopped once a second of its sound is on disk, so pictures and sound have
# been captured (waited for as long as a loaded machine may take).
captured() {
  local partial
  partial=$(ls -A "$work" | grep '^\.stopped\.wav\.partial' | head -n1)
  [[ -n $partial ]] && (($(stat -c %s "$work/$partial" 2>/dev/null || echo 0) > 44 + 44100 * 4))
}
for _ in $(seq 1 3000); do
  captured && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
captured || fail "the capture wrote no second of sound before it was to be stopped"
kill -INT $pid
wait $pid
status=$?
[[ $status == 130 ]] || fail "Ctrl-C exits with $status"
[[ $(wc -l <"$work/stop.err") == 1 ]] || fail "Ctrl-C gives more than one line: $(cat "$work/stop.err")"
stopped=$(sed -n 's/^zem-capture: interrupted at frame \([0-9]*\) of 3600 .*/\1/p' "$work/stop.err")
if [[ -z $stopped ]]; then
  fail "Ctrl-C does not say where it stopped: $(cat "$work/stop.err")"
else
  ((stopped > 0)) || fail "Ctrl-C stopped before any frame"
  check length "$work/stopped.mkv" 60 "$stopped"
  check wavlength "$work/stopped.wav" 60 "$stopped"
fi
[[ -z $(ls -A "$work" | grep partial) ]] || fail "Ctrl-C left temporary files: $(ls -A "$work")"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "zem-capture -o behaves"
