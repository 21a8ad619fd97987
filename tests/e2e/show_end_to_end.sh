#!/usr/bin/env bash
# The intro end to end, as a person runs it: on a private X server, answer No
# to the question, look at the window at chosen times, press Escape, and
# check the exit status and the sound that was played.
#
# usage: show_end_to_end.sh native PATH/zem
#        show_end_to_end.sh wine PATH/zem.exe
#
# Sound is captured through SDL's disk driver (native) or through an ALSA
# file plugin over the null device, set up in a temporary HOME (wine).
# Needs Xvfb, xdotool, ImageMagick's import and python3; wine for the .exe.
set -u

mode=${1:-}
program=${2:-}
if [[ $mode != native && $mode != wine ]] || [[ -z $program ]]; then
  echo "usage: $0 native|wine PROGRAM" >&2
  exit 2
fi
if [[ ! -x $program && ! -f $program ]]; then
  echo "show_end_to_end: no program at $program" >&2
  exit 2
fi
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "show_end_to_end: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/zem-show-e2e.XXXXXX)
# Wine runs in a prefix of its own, made afresh for this run unless one is
# given: a shared prefix's server may be ended by other programs' tests.
prefix=${WINEPREFIX:-$work/prefix}
xvfb_pid=
program_pid=
cleanup() {
  # ZEM_E2E_KEEP=DIR keeps the screenshots and the sound for a look.
  if [[ -n ${ZEM_E2E_KEEP:-} ]]; then mkdir -p "$ZEM_E2E_KEEP" && cp "$work"/*.ppm "$work"/audio.raw "$ZEM_E2E_KEEP" 2>/dev/null; fi
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  if [[ $mode == wine ]]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix wineserver -w 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "show_end_to_end ($mode): $*" >&2
  exit 1
}

# ---------------------------------------------------------------------------
# A private X server
# ---------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")

# ---------------------------------------------------------------------------
# Start the program with its sound going to a file
# ---------------------------------------------------------------------------
audio=$work/audio.raw
: >"$audio"
if [[ $mode == native ]]; then
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio LIBGL_ALWAYS_SOFTWARE=1 \
    "$program" >"$work/out.log" 2>&1 &
  program_pid=$!
else
  export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
  if [[ ! -d $prefix ]]; then
    WINEPREFIX=$prefix wineboot --init >/dev/null 2>&1 || fail "cannot make a wine prefix at $prefix"
  fi
  mkdir -p "$work/home"
  cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$audio"
  format "raw"
}
ASOUND
  HOME=$work/home WINEPREFIX=$prefix wine "$program" >"$work/out.log" 2>&1 &
  program_pid=$!
fi

# The window named ZEM of the given size: "x y" of its top-left corner.
find_window() {
  xwininfo -root -tree 2>/dev/null |
    awk -v size="$1" '$2 == "\"ZEM\":" { for (i = 3; i <= NF; ++i) if (index($i, size "+") == 1) {
        split(substr($i, length(size) + 2), p, "+"); print p[1], p[2]; exit } }'
}
wait_for_window() {
  local size=$1 tries=$2 where
  for _ in $(seq "$tries"); do
    where=$(find_window "$size")
    [[ -n $where ]] && { echo "$where"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# ---------------------------------------------------------------------------
# Answer No
# ---------------------------------------------------------------------------
# The question box: Yes, No and Cancel from left to right along its bottom,
# No in the middle. Its size differs between SDL and wine; find it by name.
for _ in $(seq 300); do
  box=$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"ZEM\":" && $0 !~ /800x600/ { for (i = 3; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $i; exit } }')
  [[ -n $box ]] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before asking (status $(wait $program_pid; echo $?))"
  sleep 0.2
done
[[ -n $box ]] || fail "no question box appeared"
read -r bw bh bx by < <(echo "$box" | tr 'x+' '  ')
xdotool mousemove $((bx + bw / 2)) $((by + bh * 74 / 100)) click 1

where=$(wait_for_window 800x600 300) || fail "no 800 x 600 window after answering No"
read -r wx wy <<<"$where"
start=$(date +%s.%N)

# ---------------------------------------------------------------------------
# Look at the window at chosen times
# ---------------------------------------------------------------------------
since_start() { python3 -c "import time; print(time.time() - $start)"; }
wait_until() {
  local remaining
  remaining=$(python3 -c "import time; print(max(0.0, $start + $1 - time.time()))")
  sleep "$remaining"
}
shoot() {
  import -window root -crop 800x600+$wx+$wy +repage -depth 8 "$work/$1.ppm" || fail "no screenshot at $1"
}

wait_until 2; shoot opening
audio_bytes_in_opening=$(stat -c %s "$audio")
wait_until 11; shoot reveal
wait_until 29; shoot hold
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"

# ---------------------------------------------------------------------------
# Escape, and the exit status
# ---------------------------------------------------------------------------
# Without a window manager the keyboard follows the pointer (SDL) or the
# focus that is set by hand (wine).
xdotool mousemove $((wx + 400)) $((wy + 300))
if [[ $mode == wine ]]; then
  xdotool windowfocus "$(xdotool search --name '^ZEM$' | tail -1)" 2>/dev/null
fi
sleep 0.3
# Held as a person holds it: the show sees a key that is down when an update
# runs, and a frame under llvmpipe on a busy machine can take a good while.
xdotool keydown Escape
sleep 1
xdotool keyup Escape
# A loaded machine may take a few seconds per frame under llvmpipe.
status=
for _ in $(seq 600); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    status=$?
    break
  fi
  sleep 0.1
done
program_pid_left=$program_pid
program_pid=
[[ -n $status ]] || { kill "$program_pid_left"; fail "still running 60 s after Escape"; }
[[ $status == 0 ]] || fail "exit status $status"

# ---------------------------------------------------------------------------
# What the frames and the sound show
# ---------------------------------------------------------------------------
python3 - "$work" "$audio_bytes_in_opening" <<'PY' || fail "the show or its sound was not as designed (see above)"
import sys

work, opening_bytes = sys.argv[1], int(sys.argv[2])

def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]

def stage_stats(name):
    width, height, rgb = read_ppm(f"{work}/{name}.ppm")
    bright = orange = dim = count = 0
    lit_rows = []
    for y in range(height):
        row = y * width * 3
        row_lit = False
        for x in range(0, width, 4):
            r, g, b = rgb[row + 3 * x:row + 3 * x + 3]
            row_lit = row_lit or r + g + b > 300
            # The stage only, between the white lines at rows 14 and 588.
            if 20 <= y < 580:
                count += 1
                bright += r + g + b > 300
                dim += 30 < r + g + b <= 300
                orange += r > 120 and g < r * 0.6 and b < 40
        if row_lit:
            lit_rows.append(y)
    return {"bright": bright / count, "dim": dim / count, "orange": orange / count, "lit rows": len(lit_rows),
            "first lit row": lit_rows[0] if lit_rows else -1, "last lit row": lit_rows[-1] if lit_rows else -1}

ok = True
def expect(condition, what):
    global ok
    if not condition:
        print("not as designed:", what, file=sys.stderr)
        ok = False

opening, reveal, hold = stage_stats("opening"), stage_stats("reveal"), stage_stats("hold")
print("opening", opening, "\nreveal", reveal, "\nhold", hold)
# The opening: black but for the two lines on their way apart.
expect(opening["lit rows"] in (2, 3, 4) and 14 < opening["first lit row"] and opening["last lit row"] < 588
       and opening["dim"] < 0.001, f"the opening is not two lines on black: {opening}")
# The reveal: glowing red-orange tiles, the stage framed by the white lines.
expect(reveal["orange"] > 0.01 and reveal["first lit row"] == 14, f"no glowing tiles in the reveal: {reveal}")
# The held page: light text on dim, tinted grain all over the stage.
expect(hold["orange"] < 0.001 and hold["dim"] > 0.5 and 0.02 < hold["bright"] < 0.4,
       f"the held page is not text on grain: {hold}")

audio = open(f"{work}/audio.raw", "rb").read()
print(f"sound: {len(audio)} bytes, {opening_bytes} during the opening")
expect(len(audio) > opening_bytes > 0, "no sound was played during the opening")
expect(not any(audio[:opening_bytes]), "sound before the lines arrived")
tail = audio[len(audio) * 2 // 3:]
loud = sum(1 for i in range(0, len(tail) - 1, 2) if abs(int.from_bytes(tail[i:i + 2], "little", signed=True)) > 256)
expect(loud > len(tail) // 200, f"no music after the lines arrived ({loud} loud samples)")
sys.exit(0 if ok else 1)
PY
echo "show_end_to_end ($mode): the intro ran as designed and ended with status 0"
