#!/bin/bash
# Compares what a frame costs in two builds of ZEM, side by side, in one run.
#
# usage: scripts/bench.sh [options] A B
#
# A and B are each a build folder (one that holds tools/zem-capture/zem-capture)
# or a git revision of this repository (a commit, a tag, HEAD). A revision is
# exported with git archive to ../zem-build/bench/<commit>/src and built there
# (zem-capture only, RelWithDebInfo, with the presets' jobs), once: a later
# run reuses the build.
#
# Each figure is measured for A, then B, then A again and so on, --rounds
# times, so that whatever else the machine does falls on both alike; the
# table shows the median of each column and the ratio B / A.
#
# Figures (--figures, comma-separated; default cycle,capture):
#   cycle       zem-capture --frames N --stats over one whole pass of the show
#               (the opening, the reveal and the page cycles up to where the
#               logo comes back over the first page, N read once from A's
#               --timeline; with --seconds, that much show time instead): the
#               frame time median, 99th percentile and largest over every
#               frame (pass_*), the same figures over the first page cycle
#               alone (median_ms, p99_ms), start to first frame, show set-up,
#               and the processor time per frame (all threads), the steadiest
#               of them on a busy machine
#   capture     zem-capture -o FILE.mp4 --seconds 40 --stats at 800 x 600:
#               times real time, render time and processor time (all
#               threads) per frame
#   capture-hd  the same at --size 1920x1080
#   web         tests/web/run_web_tests.sh SITE ZEM-MUSIC --benchmark for the
#               sites given by --web-sites A_SITE,B_SITE (web preset builds)
#               and the zem-music of --zem-music: click to the first frame
#               judged as the opening (read back), click to the first frame
#               of any kind, and the frame time median and 99th percentile
#               in Chromium
#
# Options:
#   --rounds N          rounds of A and B per figure (default 3)
#   --figures LIST      the figures to measure
#   --seconds S         show time for the capture figures (default 40; "pass"
#                       runs one whole pass of the show, as zem-capture does
#                       without a length) and, when given as a number, for the
#                       cycle figure (default: a whole pass)
#   --web-sites A,B     the two sites for the web figure
#   --zem-music PATH    the zem-music the web figure checks the sound with
#   --threads N         LP_NUM_THREADS for llvmpipe (default: its own choice)
#   --help              show this help
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
source_dir=$root
. "$root/scripts/build_settings.sh"

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; }
fail() { echo "bench: $*" >&2; exit 1; }

rounds=3
figures=cycle,capture
seconds=40
cycle_length=()
web_sites=
zem_music=
while [ $# -gt 0 ]; do
  case $1 in
    --help|-h) usage; exit 0 ;;
    --rounds) [ $# -ge 2 ] || fail "--rounds needs a number"; rounds=$2; shift 2 ;;
    --figures) [ $# -ge 2 ] || fail "--figures needs a list"; figures=$2; shift 2 ;;
    --seconds) [ $# -ge 2 ] || fail "--seconds needs a number"; seconds=$2; cycle_length=(--seconds "$2"); shift 2 ;;
    --web-sites) [ $# -ge 2 ] || fail "--web-sites needs A_SITE,B_SITE"; web_sites=$2; shift 2 ;;
    --zem-music) [ $# -ge 2 ] || fail "--zem-music needs a path"; zem_music=$2; shift 2 ;;
    --threads) [ $# -ge 2 ] || fail "--threads needs a number"; export LP_NUM_THREADS=$2; shift 2 ;;
    -*) fail "unknown option $1 (see --help)" ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }
[[ $rounds =~ ^[1-9][0-9]*$ ]] || fail "--rounds wants a whole number from 1, not '$rounds'"
[[ $seconds =~ ^[1-9][0-9]*$ || $seconds == pass ]] ||
  fail "--seconds wants a whole number of seconds or pass, not '$seconds'"
length=(--seconds "$seconds")
# A whole pass is the cycle figure's own default.
[[ $seconds == pass ]] && length=() cycle_length=()

# ---------------------------------------------------------------------------
# The two builds
# ---------------------------------------------------------------------------

# Prints the build folder for a folder or a revision, building it if need be.
build_folder() {
  local what=$1
  # The web figure alone takes its sites from --web-sites: any build folder
  # (a web one, say) names its side.
  if [ -x "$what/tools/zem-capture/zem-capture" ] || { [ "$figures" = web ] && [ -d "$what" ]; }; then
    (cd "$what" && pwd)
    return
  fi
  local commit
  commit=$(git -C "$root" rev-parse --verify --quiet "$what^{commit}") ||
    fail "$what is neither a build folder with tools/zem-capture/zem-capture nor a revision"
  local place
  place="$(dirname "$root")/zem-build/bench/${commit:0:12}"
  # The stamp is written last, so a build that was cut short is made again.
  if [ ! -f "$place/built" ]; then
    echo "bench: building $what (${commit:0:12}) in $place" >&2
    rm -rf "$place"
    mkdir -p "$place/src"
    git -C "$root" archive "$commit" | tar -x -C "$place/src"
    cmake -S "$place/src" -B "$place/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$place/configure.log" 2>&1 ||
      fail "configuring $what failed: see $place/configure.log"
    cmake --build "$place/build" --target zem-capture >"$place/build.log" 2>&1 ||
      fail "building $what failed: see $place/build.log"
    touch "$place/built"
  fi
  echo "$place/build"
}

a=$(build_folder "$1")
b=$(build_folder "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---------------------------------------------------------------------------
# One measurement: runs a figure once for one build and prints name=value
# lines
# ---------------------------------------------------------------------------

# The figures of zem-capture --stats on stderr.
capture_stats() {
  sed -nE \
    -e 's/.*median ([0-9.]+) ms +p99 ([0-9.]+) ms.*start to first frame ([0-9.]+) ms.*/median_ms=\1\np99_ms=\2\nfirst_frame_ms=\3/p' \
    -e 's/^every frame [0-9]+ +median ([0-9.]+) ms +p99 ([0-9.]+) ms +max ([0-9.]+) ms.*/pass_median_ms=\1\npass_p99_ms=\2\npass_max_ms=\3/p' \
    -e 's/.*show set-up ([0-9.]+) ms.*/setup_ms=\1/p' \
    -e 's/.*: ([0-9.]+)x real time; per frame: render ([0-9.]+) ms.*/x_real_time=\1\nrender_ms=\2/p' \
    -e 's/^processor time ([0-9.]+) ms per frame.*/processor_ms=\1/p' "$1"
}

measure() {
  local figure=$1 build=$2 site=$3
  local capture="$build/tools/zem-capture/zem-capture"
  case $figure in
    cycle)
      "$capture" "${cycle_length[@]}" --stats >/dev/null 2>"$work/err" || fail "$capture failed: $(tail -1 "$work/err")"
      capture_stats "$work/err" | grep -v -e x_real_time -e render_ms
      ;;
    capture)
      "$capture" -o "$work/a.mp4" --force "${length[@]}" --stats >/dev/null 2>"$work/err" ||
        fail "$capture failed: $(tail -1 "$work/err")"
      capture_stats "$work/err" | grep -e x_real_time -e render_ms -e processor_ms
      ;;
    capture-hd)
      "$capture" -o "$work/a.mp4" --force --size 1920x1080 "${length[@]}" --stats >/dev/null 2>"$work/err" ||
        fail "$capture failed: $(tail -1 "$work/err")"
      capture_stats "$work/err" | grep -e x_real_time -e render_ms -e processor_ms
      ;;
    web)
      "$root/tests/web/run_web_tests.sh" "$site" "$zem_music" --benchmark >"$work/out" 2>&1 ||
        fail "the web benchmark failed: $(tail -1 "$work/out")"
      sed -nE -e 's/^click to first opening frame: ([0-9.]+) ms.*/click_to_opening_ms=\1/p' \
        -e 's/^click to first frame: ([0-9.]+) ms/click_to_first_ms=\1/p' \
        -e 's/.*frame time median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms/median_ms=\1\np99_ms=\2/p' "$work/out"
      ;;
    *) fail "unknown figure $figure (cycle, capture, capture-hd, web)" ;;
  esac
}

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# ---------------------------------------------------------------------------
# The table
# ---------------------------------------------------------------------------

site_a=
site_b=
if [[ ,$figures, == *,web,* ]]; then
  if [ -z "$web_sites" ] || [ -z "$zem_music" ]; then
    fail "the web figure needs --web-sites A_SITE,B_SITE and --zem-music"
  fi
  site_a=${web_sites%%,*}
  site_b=${web_sites#*,}
fi

# A whole pass in the cycle figure is given as its number of frames, so that
# no run plans the show before its first frame (the plan's wait would count
# toward start to first frame). The pass ends on the frame where the logo
# comes back over the first page; its length is read once from A's timeline.
if [[ ,$figures, == *,cycle,* ]] && [ ${#cycle_length[@]} -eq 0 ]; then
  "$a/tools/zem-capture/zem-capture" --timeline >"$work/timeline" 2>"$work/err" ||
    fail "$a/tools/zem-capture/zem-capture --timeline failed: $(tail -1 "$work/err")"
  pass_end=$(awk '$2 == "logo-shatter" && $3 == "page=0" { print $1; exit }' "$work/timeline")
  [ -n "$pass_end" ] || fail "no logo-shatter page=0 in the show's timeline: the pass's end is unknown"
  cycle_length=(--frames $((pass_end + 1)))
fi

echo "A: $a"
echo "B: $b"
[ ${#cycle_length[@]} -eq 0 ] || echo "cycle: zem-capture ${cycle_length[*]} --stats"
echo "$rounds rounds, A and B alternating; medians; LP_NUM_THREADS=${LP_NUM_THREADS:-default}; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %-16s %12s %12s %8s\n' figure measure A B B/A
IFS=, read -r -a wanted <<<"$figures"
for figure in "${wanted[@]}"; do
  : >"$work/A"
  : >"$work/B"
  for ((round = 1; round <= rounds; ++round)); do
    measure "$figure" "$a" "$site_a" >>"$work/A"
    measure "$figure" "$b" "$site_b" >>"$work/B"
  done
  cut -d= -f1 "$work/A" "$work/B" | awk '!seen[$0]++' >"$work/names"
  while read -r name; do
    va=$(grep "^$name=" "$work/A" | cut -d= -f2 | median)
    vb=$(grep "^$name=" "$work/B" | cut -d= -f2 | median)
    ratio=$(awk -v a="$va" -v b="$vb" 'BEGIN { if (a + 0 > 0 && b != "-") printf "%.2f", b / a; else print "-" }')
    printf '%-12s %-16s %12s %12s %8s\n' "$figure" "$name" "$va" "$vb" "$ratio"
  done <"$work/names"
done
