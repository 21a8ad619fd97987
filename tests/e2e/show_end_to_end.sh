#!/usr/bin/env bash
# The intro end to end, as a person runs it: on a private X server, answer No
# to the question, look at the window at chosen times, press Escape, and
# check the exit status and the sound that was played.
#
# usage: show_end_to_end.sh native PATH/zem
#        show_end_to_end.sh wine PATH/zem.exe       (32-bit)
#        show_end_to_end.sh wine64 PATH/zem.exe     (64-bit)
#
# Sound is captured through SDL's disk driver (native) or through an ALSA
# file plugin over the null device, set up in a temporary HOME (wine).
# Needs Xvfb, xdotool, ImageMagick's import and python3; wine for the .exe.
# What each screenshot shows is judged by show_frame_check.py beside this.
set -u

mode=${1:-}
program=${2:-}
if [[ $mode != native && $mode != wine && $mode != wine64 ]] || [[ -z $program ]]; then
  echo "usage: $0 native|wine|wine64 PROGRAM" >&2
  exit 2
fi
if [[ ! -x $program && ! -f $program ]]; then
  echo "show_end_to_end: no program at $program" >&2
  exit 2
fi
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "show_end_to_end: $tool is not installed" >&2; exit 2; }
done

. "$(dirname "$0")/e2e_lib.sh"
work=$E2E_WORK
# ZEM_E2E_KEEP=DIR keeps the screenshots and the sound for a look.
keep_and_clean_up() {
  end_sampler
  if [[ -n ${ZEM_E2E_KEEP:-} ]]; then
    mkdir -p "$ZEM_E2E_KEEP" && cp "$work"/*.ppm "$work"/audio.raw "$work"/checks.log "$ZEM_E2E_KEEP" 2>/dev/null
  fi
  e2e_cleanup
}
trap keep_and_clean_up EXIT

fail() { e2e_fail "show_end_to_end ($mode): $*"; }

e2e_start_xvfb 1024x768

# ---------------------------------------------------------------------------
# The program's sound goes to a file
# ---------------------------------------------------------------------------
audio=$work/audio.raw
if [[ $mode == native ]]; then
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio LIBGL_ALWAYS_SOFTWARE=1
else
  # Wine runs in a prefix of the test's own (e2e_own_prefix).
  export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
  mkdir -p "$work/home"
  cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$audio"
  format "raw"
}
ASOUND
fi

# ---------------------------------------------------------------------------
# Start the program and answer No
# ---------------------------------------------------------------------------
start_and_answer() {
  : >"$audio"
  if [[ $mode == native ]]; then
    e2e_start_intro native "$program"
  else
    HOME=$work/home e2e_start_intro "$mode" "$program"
  fi
  e2e_answer "$mode" no
  main=$(e2e_wait_window 60 '$2 == 800 && $3 == 600') || fail "no 800 x 600 window after answering No"
  read -r wid _ _ wx wy <<<"$main"
}

# ---------------------------------------------------------------------------
# Look at the window as the show goes on
# ---------------------------------------------------------------------------
# Each moment is waited for with a deadline that a loaded two-core machine
# meets with room to spare: the show's set-up runs after the window appears,
# and its clock follows the frames.
check=$(dirname "$0")/show_frame_check.py
shoot() {
  import -window root -crop 800x600+$wx+$wy +repage -depth 8 "$work/$1.ppm" || fail "no screenshot ($1)"
}
# shows MOMENT SHOT: whether the screenshot shows that moment of the show.
shows() { python3 "$check" "$1" "$work/$2.ppm" 2>>"$work/checks.log"; }
# looks MOMENT: a new screenshot shows that moment.
looks() {
  e2e_intro_running || fail "the program ended on its own"
  shoot "$1" && shows "$1" "$1"
}

# The opening, watched until the lines arrive at the edges. The sound
# written until the lines arrive must be silence: the music starts in the
# update that brings them there. The screen is a frame behind the show's
# updates (a frame runs its updates, then draws and shows the result), and
# under load a frame is long, so a screenshot of the opening taken just
# after reading the sound's length does not show that the music had not
# started when the length was read. A frame shown after that screenshot
# does: every update before the length was read had run by the time that
# frame was drawn, and a frame drawn after the update that started the
# music shows the lines arrived. So a length counts as silence when a later
# screenshot, differing from the one taken just after the length was read,
# shows the opening; and the sound device, opened as the show's set-up
# ends, must have begun to write. A frame time is used unclamped, so on a
# slow machine the opening can be short: the looks are taken as fast as
# screenshots allow, by a sampler of their own (each a length, then a
# screenshot; a screenshot that shows the same as the one before is not
# kept twice), while this shell judges the newest until the lines have
# arrived (watch_opening); later the looks are judged back from there, for
# the latest length seen to be silence (vouch_opening, which returns 2 when
# there is none).
silent_bytes=0
opening_frames=0
sampler=
sampled=$work/sampled
# sample: appends "LENGTH FILE" to $sampled/index for each look, until
# end_sampler asks it to stop.
sample() {
  local i=0 size kept=
  while [[ ! -e $sampled/stop ]]; do
    i=$((i + 1))
    size=$(stat -c %s "$audio")
    import -window root -crop 800x600+$wx+$wy +repage -depth 8 "$sampled/$i.ppm" 2>/dev/null || continue
    if [[ -n $kept ]] && cmp -s "$sampled/$kept" "$sampled/$i.ppm"; then
      rm -f "$sampled/$i.ppm"
    else
      kept=$i.ppm
    fi
    echo "$size $kept" >>"$sampled/index"
  done
}
end_sampler() {
  [[ -n $sampler ]] || return 0
  : >"$sampled/stop"
  wait "$sampler" 2>/dev/null
  sampler=
}
# judge FILE: which of the opening, its lines apart and the lines arrived
# the look FILE shows, between spaces.
judge() { echo " $(python3 "$check" opening,parting,arrived "$sampled/$1" 2>>"$work/checks.log") "; }
watch_opening() {
  local deadline=$((SECONDS + 120)) newest
  silent_bytes=0
  opening_frames=0
  rm -rf "$sampled"
  mkdir "$sampled"
  : >"$sampled/index"
  sample &
  sampler=$!
  while :; do
    ((SECONDS < deadline)) || fail "the lines never arrived at the edges (see $(tail -1 "$work/checks.log"))"
    e2e_intro_running || fail "the program ended on its own"
    newest=$(tail -n 1 "$sampled/index" | cut -d' ' -f2)
    if [[ -z $newest ]]; then
      sleep 0.1
    elif python3 "$check" arrived "$sampled/$newest" 2>>"$work/checks.log"; then
      break
    fi
  done
  end_sampler
}
# vouch_opening: judges the looks that watch_opening took. A look that
# shows another frame than the look before it vouches for that look's
# length when it shows the opening. The latest such length is wanted: the
# looks are judged from the last back to the first that shows the opening.
vouch_opening() {
  local lines i file seen before before_size
  mapfile -t lines <"$sampled/index"
  for ((i = ${#lines[@]} - 1; i > 0; i--)); do
    read -r _ file <<<"${lines[i]}"
    read -r before_size before <<<"${lines[i - 1]}"
    [[ $file == "$before" ]] && continue
    seen=$(judge "$file")
    [[ $seen == *" arrived "* ]] && continue
    if [[ $seen == *" opening "* ]] && ((before_size > 0)); then
      silent_bytes=$before_size
      opening_frames=1
      [[ $seen == *" parting "* ]] && cp "$sampled/$file" "$work/opening.ppm"
    fi
    break
  done
  echo "the opening: ${#lines[@]} looks, $(find "$sampled" -name '*.ppm' | wc -l) frames apart; the latest length seen silent: $silent_bytes bytes"
  ((opening_frames > 0)) && return 0
  return 2
}

# The show's clock follows its frames, so on a busy machine slow first
# frames can carry the lines to the edges between two looks; then the
# program is ended and started again, a few times at most.
for try in 1 2 3; do
  start_and_answer
  watch_opening
  # The reveal, red-orange tiles, comes as the lines arrive and lasts a few
  # seconds: it is looked for before the looks at the opening are judged.
  e2e_poll 120 looks reveal || fail "no glowing tiles were seen ($(tail -1 "$work/checks.log"))"
  vouch_opening && break
  ((try < 3)) || fail "the opening was never seen after the show's set-up in three starts"
  echo "the opening went by unseen (try $try): starting again"
  e2e_end_intro
done

# The held page on its grain.
e2e_poll 240 looks hold || fail "no held page was seen ($(tail -1 "$work/checks.log"))"

# ---------------------------------------------------------------------------
# Escape, and the exit status
# ---------------------------------------------------------------------------
# Held until the program ends: the show sees a key that is down when an
# update runs, and a frame under llvmpipe on a busy machine can take a while.
e2e_press_escape "$wid"
e2e_wait_exit 60
[[ $E2E_STATUS == 0 ]] || fail "exit status $E2E_STATUS"

# ---------------------------------------------------------------------------
# What the frames and the sound show
# ---------------------------------------------------------------------------
python3 - "$work/audio.raw" "$silent_bytes" <<'PY' || fail "the sound was not silent-then-music (see above)"
import sys

audio = open(sys.argv[1], "rb").read()
silent_bytes = int(sys.argv[2])
print(f"sound: {len(audio)} bytes, {silent_bytes} before the lines arrived")
ok = True
if any(audio[:silent_bytes]):
    print("not as designed: sound before the lines arrived", file=sys.stderr)
    ok = False
# Music in the last third: 16-bit samples well above the noise floor (a
# float stream shows as large values just the same).
tail = audio[len(audio) * 2 // 3:]
loud = sum(1 for i in range(0, len(tail) - 1, 2) if abs(int.from_bytes(tail[i:i + 2], "little", signed=True)) > 256)
if loud <= len(tail) // 200:
    print(f"not as designed: no music after the lines arrived ({loud} loud samples)", file=sys.stderr)
    ok = False
sys.exit(0 if ok else 1)
PY
echo "show_end_to_end ($mode): the intro ran as designed and ended with status 0"
