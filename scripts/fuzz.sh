#!/bin/bash
# A long fuzzing campaign: builds every fuzz target (clang, address and
# undefined-behaviour sanitizers) and runs each in turn (or all at once with
# --parallel) for M minutes, printing libFuzzer's final statistics, then
# merges what it found into a minimised corpus kept outside the source tree,
# from which the next campaign starts.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}

usage() {
  cat <<USAGE
usage: $0 [--minutes M] [--corpus DIR] [--only NAME] [--parallel]
  --minutes M   minutes per target (default 10)
  --parallel    run the targets all at once, each on a process of its own;
                their reports are printed together when the last one ends
  --corpus DIR  where the merged corpora live (default $build_root/fuzz-corpus)
  --only NAME   run only the target NAME (music_module_fuzz, music_mixer_fuzz,
                module_source_fuzz, assets_picture_fuzz)
Builds in $build_root/fuzz-build (ZEM_BUILD_DIR moves it). Exits non-zero
when a target finds a fault; its input is left in the corpus folder's
artifacts.
USAGE
}

minutes=10
corpus=$build_root/fuzz-corpus
only=
parallel=0
while [ $# -gt 0 ]; do
  case $1 in
    --help | -h) usage; exit 0 ;;
    --version) echo "fuzz.sh (ZEM)"; exit 0 ;;
    --minutes) minutes=${2:?--minutes needs a number}; shift 2 ;;
    --corpus) corpus=${2:?--corpus needs a folder}; shift 2 ;;
    --only) only=${2:?--only needs a target name}; shift 2 ;;
    --parallel) parallel=1; shift ;;
    *) echo "fuzz.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done
case $minutes in
  '' | *[!0-9]* | 0) echo "fuzz.sh: --minutes wants a whole number of at least 1, not '$minutes'" >&2; exit 2 ;;
esac
case $(cd "$(dirname "$corpus")" 2>/dev/null && pwd)/ in
  "$source_dir"/*) echo "fuzz.sh: the corpus must live outside the source tree" >&2; exit 2 ;;
esac

# The main build's configure writes one script per fuzz target; the build
# makes the targets themselves.
build=$build_root/fuzz-build
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)

# libFuzzer's running commentary only on a terminal.
quiet=1
[ -t 2 ] && quiet=0

# campaign SCRIPT: one target's campaign; its report on stdout and stderr.
campaign() {
  cmake -DSECONDS=$((minutes * 60)) -DCAMPAIGN_DIR="$corpus" -DQUIET=$quiet -P "$1"
}

names=()
for script in "$build"/fuzz/*.cmake; do
  name=$(basename "$script" .cmake)
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  names+=("$name")
done
[ ${#names[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz target named '$only'" >&2; exit 2; }
# Built before any campaign starts, so that the compilers do not compete
# with the campaigns.
cmake --build "$build" --target "${names[@]}" >/dev/null

status=0
if [ $parallel = 1 ]; then
  # All run at once, each into a report of its own.
  reports=$(mktemp -d)
  trap 'rm -rf "$reports"' EXIT
  # A campaign's running commentary is for a terminal; here only the
  # statistics and any fault report are kept.
  quiet=1
  pids=()
  for name in "${names[@]}"; do
    campaign "$build/fuzz/$name.cmake" >"$reports/$name" 2>&1 &
    pids+=($!)
  done
  echo "== ${names[*]}: $minutes min each, all at once"
  for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then ok=1; else ok=0; fi
    echo "== $name"
    cat "$reports/$name"
    if [ $ok = 0 ]; then
      echo "== $name found a fault: see $corpus/$name/artifacts" >&2
      status=1
    fi
  done
  exit $status
fi
for name in "${names[@]}"; do
  echo "== $name: $minutes min"
  if ! campaign "$build/fuzz/$name.cmake"; then
    echo "== $name found a fault: see $corpus/$name/artifacts" >&2
    status=1
  fi
done
exit $status
