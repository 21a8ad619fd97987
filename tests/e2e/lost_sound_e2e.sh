#!/usr/bin/env bash
# A sound device lost while the music plays, and replaced: the Linux intro
# runs under a private Xvfb with SDL's disk audio driver, which reports a
# write that fails as a removed device. Once two seconds of music are
# written, the file the device writes is moved aside (the device goes on
# writing into it) and a folder takes its name, so that the default device
# cannot open again at once; then the file size limit of the intro's process
# (SIGXFSZ ignored, so a write past it fails instead of ending the process)
# is lowered to one more second of sound (the soft limit only: raising a
# hard limit again takes a privilege that a container may not grant). Once the intro says the device was
# lost, the folder goes and the limit is lifted, and a second later at most
# a new device opens on the file. Checked:
#   - one line when the device was lost, one when the sound is back;
#   - the lost device's file is the offline render from the music's first
#     sample on;
#   - the new device's file begins with silence (the sound mixed for the
#     lost device is not played), then continues the offline render from
#     the writer's place: past everything the lost device was given, never
#     back, without a gap of its own;
#   - Escape ends the intro with status 0.
#
# usage: lost_sound_e2e.sh PATH/zem PATH/zem-music
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"

[ $# -eq 2 ] || { echo "usage: $0 PROGRAM ZEM-MUSIC" >&2; exit 2; }
program=$1 music=$2
bytes_per_second=$((44100 * 4))

e2e_start_xvfb 1024x768
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$E2E_WORK/live.raw
# Ignored here, ignored in the intro: a write past the limit fails.
trap '' XFSZ

e2e_start_intro native "$program"
e2e_answer native no >&2
main=$(e2e_wait_window 120 '$2 == 800 && $3 == 600') || e2e_fail "no main window appeared"
read -r id _ <<<"$main"

# Bytes of music in FILE: from its first sample that is not silence; none
# while the device has not made the file yet (the window can come first).
music_bytes() {
  python3 - "$1" <<'PY'
import sys
try:
    data = open(sys.argv[1], "rb").read()
except FileNotFoundError:
    data = b""
rest = data.lstrip(b"\0")
print(len(rest) if rest else 0)
PY
}
music_for() {
  e2e_intro_running || e2e_fail "the intro ended on its own"
  [ "$(music_bytes "$1")" -ge "$2" ]
}
e2e_poll 180 music_for "$E2E_WORK/live.raw" $((2 * bytes_per_second)) || e2e_fail "the music never played two seconds"

mv "$E2E_WORK/live.raw" "$E2E_WORK/lost.raw"
mkdir "$E2E_WORK/live.raw"
size=$(stat -c %s "$E2E_WORK/lost.raw")
prlimit --pid "$E2E_INTRO_PID" --fsize=$((size + bytes_per_second)): ||
  e2e_fail "could not limit the intro's file size"
said() { e2e_intro_running || e2e_fail "the intro ended on its own"; grep -q "$1" "$E2E_WORK/intro.log"; }
e2e_poll 60 said "sound device was lost" || e2e_fail "the intro never said that the sound device was lost"
echo "the intro said: $(grep "sound device was lost" "$E2E_WORK/intro.log")"
# The default device could not open again yet.
grep -q "sound is back" "$E2E_WORK/intro.log" && e2e_fail "the sound came back on a device that cannot open"
rmdir "$E2E_WORK/live.raw"
prlimit --pid "$E2E_INTRO_PID" --fsize=unlimited: || e2e_fail "could not lift the intro's file size limit"
e2e_poll 30 said "sound is back" || e2e_fail "no new sound device opened"
echo "the intro said: $(grep "sound is back" "$E2E_WORK/intro.log")"
e2e_poll 120 music_for "$E2E_WORK/live.raw" $((3 * bytes_per_second)) ||
  e2e_fail "the new device did not play three seconds of music"

e2e_press_escape "$id"
e2e_wait_exit 60
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
[ "$(grep -c "sound device was lost" "$E2E_WORK/intro.log")" = 1 ] || e2e_fail "the loss was reported more than once"
[ "$(grep -c "sound is back" "$E2E_WORK/intro.log")" = 1 ] || e2e_fail "the sound came back more than once"

lost_music=$(music_bytes "$E2E_WORK/lost.raw")
"$music" render -o "$E2E_WORK/reference.wav" --seconds $((lost_music / bytes_per_second + 10)) -q ||
  e2e_fail "zem-music could not render the reference"

python3 - "$E2E_WORK/lost.raw" "$E2E_WORK/live.raw" "$E2E_WORK/reference.wav" <<'PY' || e2e_fail "the sound around the loss is wrong"
import sys

lost, new = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
reference = open(sys.argv[3], "rb").read()[44:]
turn = 44100  # the ring: a quarter of a second
second = 44100 * 4

def first_sound(data):
    index = next((i for i, b in enumerate(data) if b), len(data))
    return index - index % 4

reference = reference[first_sound(reference):]
lost = lost[first_sound(lost):]
given = len(lost) - len(lost) % 4
if lost[:given] != reference[:given]:
    at = next(i for i in range(given) if lost[i] != reference[i])
    print(f"the lost device's sound differs from the render at frame {at // 4}", file=sys.stderr)
    sys.exit(1)
print(f"the lost device played {given // 4} frames of the render ({given / second:.2f} s)")

silent = first_sound(new)
piece = new[silent:silent + 3 * second]
if len(piece) < 3 * second:
    print(f"the new device wrote only {len(piece)} bytes of music", file=sys.stderr)
    sys.exit(1)
at = reference.find(piece[:second // 4])
while at >= 0 and at % 4:
    at = reference.find(piece[:second // 4], at + 1)
if at < 0:
    print("the new device's first music is nowhere in the render", file=sys.stderr)
    sys.exit(1)
if reference[at:at + len(piece)] != piece:
    bad = next(i for i in range(len(piece)) if reference[at + i] != piece[i])
    print(f"the new device's sound leaves the render {bad / second:.3f} s in", file=sys.stderr)
    sys.exit(1)
print(f"the new device began with {silent // 4} frames of silence, then the render from frame {at // 4}, "
      f"{(at - given) // 4} frames past the last the lost device was given")
if at < given:
    print("the music went back: the new device replayed what the lost one was given", file=sys.stderr)
    sys.exit(1)
if at - given < turn // 2 or silent < turn // 2:
    print("the new device played the sound mixed for the lost one", file=sys.stderr)
    sys.exit(1)
if at - given > turn + second:
    print(f"the music jumped {(at - given) / second:.2f} s ahead", file=sys.stderr)
    sys.exit(1)
PY
echo "PASS: a lost sound device replaced, the music on from the writer's place"
