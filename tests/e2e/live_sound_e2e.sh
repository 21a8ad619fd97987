#!/usr/bin/env bash
# The live sound, proven: the Linux intro runs under a private Xvfb with
# SDL's disk audio driver for SECONDS, and the sound it wrote must equal
# zem-music's offline render of the intro's module, sample for sample from
# the music's first sample, with no underrun reported at the end.
#
# With ZEM_LIVE_SOUND_BUSY=1 every core is kept busy by other processes
# meanwhile: a benchmark of real-time headroom, run by hand, since on a
# two-core machine that CI also loads it measures the machine as much as
# the intro. The test suite runs it on the machine as it is.
#
# usage: live_sound_e2e.sh PATH/zem PATH/zem-music SECONDS
# Prints the figures: seconds of music compared, busy processes, underruns.
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"

[ $# -eq 3 ] || { echo "usage: $0 PROGRAM ZEM-MUSIC SECONDS" >&2; exit 2; }
program=$1 music=$2 seconds=$3
case $seconds in '' | *[!0-9]*) echo "$0: SECONDS must be a whole number" >&2; exit 2 ;; esac

e2e_start_xvfb 1024x768
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$E2E_WORK/live.raw

# With ZEM_LIVE_SOUND_BUSY=1, one busy process per core, at the intro's own
# priority, ended with the test.
busy=()
end_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
}
trap 'end_busy; e2e_cleanup' EXIT
cores=0
[ "${ZEM_LIVE_SOUND_BUSY:-0}" = 1 ] && cores=$(nproc)
for _ in $(seq "$cores"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

e2e_start_intro native "$program"
e2e_answer native no >&2
main=$(e2e_wait_window 120 '$2 == 800 && $3 == 600') || e2e_fail "no main window appeared"
read -r id _ <<<"$main"

# The music starts when the opening lines arrive, a few seconds in; wait
# until SECONDS of sound have been written after its first sample.
bytes_wanted=$((seconds * 44100 * 4))
first_sound=
written=0
music_written() {
  e2e_intro_running || e2e_fail "the intro ended on its own"
  if [ -z "$first_sound" ]; then
    first_sound=$(python3 - "$E2E_WORK/live.raw" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
rest = data.lstrip(b"\0")
print(len(data) - len(rest) if rest else "")
PY
)
  fi
  [ -n "$first_sound" ] && written=$(($(stat -c %s "$E2E_WORK/live.raw") - first_sound))
  [ "$written" -ge "$bytes_wanted" ]
}
e2e_poll $((seconds * 3 + 120)) music_written || e2e_fail "only $written bytes of music were written"

e2e_press_escape "$id"
e2e_wait_exit 60
end_busy
[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS"
behind=0
if grep -q "fell behind" "$E2E_WORK/intro.log"; then
  grep "fell behind" "$E2E_WORK/intro.log" >&2
  behind=1
fi

"$music" render -o "$E2E_WORK/reference.wav" --seconds $((seconds + 1)) -q ||
  e2e_fail "zem-music could not render the reference"

python3 - "$E2E_WORK/live.raw" "$E2E_WORK/reference.wav" "$bytes_wanted" "$cores" <<'PY' || e2e_fail "the live sound is not the offline render"
import sys

live = open(sys.argv[1], "rb").read()
reference = open(sys.argv[2], "rb").read()[44:]
wanted, cores = int(sys.argv[3]), int(sys.argv[4])
# The music's first sample: the first frame that is not silence, in both.
def first_sound(data):
    index = next((i for i, b in enumerate(data) if b), len(data))
    return index - index % 4
live_start, reference_start = first_sound(live), first_sound(reference)
live, reference = live[live_start:live_start + wanted], reference[reference_start:reference_start + wanted]
if len(live) < wanted or len(reference) < wanted:
    print(f"too little sound: live {len(live)} bytes, reference {len(reference)}, wanted {wanted}", file=sys.stderr)
    sys.exit(1)
if live != reference:
    at = next(i for i in range(wanted) if live[i] != reference[i])
    print(f"the live sound differs from the render at frame {at // 4} ({at / 4 / 44100:.3f} s of music)",
          file=sys.stderr)
    sys.exit(1)
print(f"live sound: {wanted // 4} frames ({wanted / 4 / 44100:.1f} s) of music equal the offline render, "
      f"with {cores} busy processes")
PY
[ "$behind" = 0 ] || e2e_fail "the live sound fell behind"
echo "PASS: live sound, 0 underruns"
