#!/bin/bash
# Installs everything (Debian 12, as root or with sudo), builds every target
# (the Linux build, the 32-bit and the 64-bit Windows builds, the Linux tests
# drawing through the GL layer on shaders, and the browser build) and runs
# every test: the Windows tests under wine, the end-to-end tests under Xvfb,
# the browser's in headless Chromium, and the release made twice, compared
# and its packages tried out. Exits
# non-zero when anything fails. Build directories go to ../zem-build beside
# the source tree unless ZEM_BUILD_DIR says otherwise.
#
# The 64-bit Windows tests run on every machine, through wine's 64-bit
# loader. The 32-bit ones need a kernel that runs 32-bit programs: where it
# cannot, the 32-bit build is still made and its executable checked, and one
# line says that its tests were not run. ZEM_RUN_32BIT=0 checks only the
# executable even where they could run; ZEM_RUN_32BIT=1 insists on running
# them, and fails at once where the kernel cannot.
#
# --side-by-side-only runs the suites that run side by side (the Windows
# builds', the GL layer's and the browser's), and nothing else, on the
# builds that are there: no packages, no builds, no Linux suite, no release.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}
. "$source_dir/scripts/packages.sh"
. "$source_dir/scripts/build_settings.sh"

usage="usage: $0 [--side-by-side-only]"
only_side_by_side=0
case $# in
  0) ;;
  1)
    case $1 in
      --help)
        echo "$usage"
        echo "  install, build every target and run every test"
        echo "  --side-by-side-only   only the suites that run side by side, on the builds there are"
        echo "  ZEM_RUN_32BIT=0|1     check the 32-bit executable only, or insist on running its tests"
        exit 0 ;;
      --side-by-side-only) only_side_by_side=1 ;;
      *) echo "$0: unknown option '$1'" >&2; echo "$usage" >&2; exit 2 ;;
    esac ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
case ${ZEM_RUN_32BIT:-} in
  "" | 0 | 1) ;;
  *) echo "$0: ZEM_RUN_32BIT is '$ZEM_RUN_32BIT', not 0 or 1" >&2; exit 2 ;;
esac

# Where the time goes: each phase prints its wall time as it ends, and a
# table of them closes the run. Suites that run side by side each have a
# line of their own, and their group one more.
phase_lines=()
phase_name=
run_started=$SECONDS
# phase NAME: ends the phase that runs (if any) and begins NAME.
phase() {
  end_phase
  phase_name=$1
  phase_started=$SECONDS
  echo "== $phase_name"
}
end_phase() {
  [ -n "$phase_name" ] || return 0
  record_phase "$phase_name" $((SECONDS - phase_started))
  phase_name=
}
# record_phase NAME SECONDS
record_phase() {
  phase_lines+=("$(printf '%6d s  %s' "$2" "$1")")
  echo "== $1: $2 s"
}
print_phases() {
  end_phase
  echo "== time by phase (wall clock)"
  printf '%s\n' "${phase_lines[@]}"
  printf '%6d s  %s\n' $((SECONDS - run_started)) "in all"
}

if [ $only_side_by_side = 0 ]; then
  phase packages
  zem_as_root dpkg --add-architecture i386
  export DEBIAN_FRONTEND=noninteractive
  zem_as_root apt-get update
  zem_as_root apt-get install -y "${ZEM_NATIVE_PACKAGES[@]}" "${ZEM_TEST_PACKAGES[@]}" "${ZEM_RELEASE_PACKAGES[@]}" "${ZEM_WEB_PACKAGES[@]}"
fi

# Whether this kernel runs 32-bit programs, found by running one: the i386
# dynamic loader that wine32 brings is itself a 32-bit program.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  kernel_runs_32bit=1
else
  kernel_runs_32bit=0
fi
runs_32bit=${ZEM_RUN_32BIT:-$kernel_runs_32bit}
if [ "$runs_32bit" = 1 ] && [ $kernel_runs_32bit = 0 ]; then
  echo "$0: ZEM_RUN_32BIT=1, but this machine cannot run 32-bit programs (a 32-bit program failed to start)" >&2
  exit 1
fi

phase "wine prefixes"
export WINEDEBUG=-all
if [ $runs_32bit = 1 ]; then
  "$source_dir/cmake/wine_prefix.sh" wine "${WINEPREFIX:-$HOME/.wine}"
fi
"$source_dir/cmake/wine64.sh" --init

# Every build compiles through the compiler cache; a second run, from any
# clone laid out the same way, takes its objects from it.
zem_compiler_cache
ccache --zero-stats >/dev/null

cd "$source_dir"
if [ $only_side_by_side = 0 ]; then
  for preset in linux windows windows64; do
    phase "build: $preset"
    # The full suite: a test whose programs are missing fails the configure.
    zem_build_folder "$build_root/$preset"
    cmake --preset "$preset" -B "$build_root/$preset" -DZEM_FULL_SUITE=ON
    cmake --build "$build_root/$preset"
  done
  # The GL layer on shaders: its own tests and the frame references through
  # it, on an OpenGL ES 3 context.
  phase "build: linux-gl-layer"
  zem_build_folder "$build_root/linux-gl-layer"
  cmake --preset linux-gl-layer -B "$build_root/linux-gl-layer"
  cmake --build "$build_root/linux-gl-layer" --target gl_layer_test gl_layer_show_render_test
  # The browser build (Emscripten's optimiser finds Debian's acorn through
  # the preset's NODE_PATH).
  phase "build: web"
  zem_build_folder "$build_root/web"
  cmake --preset web -B "$build_root/web"
  NODE_PATH=$ZEM_WEB_NODE_PATH cmake --build "$build_root/web"
  end_phase
  echo "== compiler cache: $(ccache --print-stats | awk -F'\t' '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 } $1 == "cache_miss" { misses = $2 } END { printf "%d hits, %d misses", hits, misses }')"
else
  for preset in windows windows64 linux-gl-layer web linux; do
    [ -d "$build_root/$preset" ] || { echo "$0: no $preset build in $build_root/$preset (a full run makes it)" >&2; exit 1; }
  done
fi

# Each suite runs to its end whatever another found; a failing test prints
# its own output where it fails (--output-on-failure), and the run ends with
# one line per failed test naming it and its suite. Failures are collected
# in a file, so that suites running side by side can add theirs.
failures=$(mktemp)
logs=$(mktemp -d)
trap 'rm -rf "$failures" "$logs"' EXIT
# The tests judge screenshots, sound and videos with the python3 that the
# packages above install. One found earlier on the PATH may be a version
# manager's shim (pyenv's starts a shell and several programs on every call:
# a tenth of a second, a second on a busy machine, and a watch loop judges
# every frame it sees), so the tests find the system's first.
if [ -x /usr/bin/python3 ]; then
  mkdir "$logs/bin"
  ln -s /usr/bin/python3 "$logs/bin/python3"
  export PATH=$logs/bin:$PATH
fi
# ctest_suite NAME BUILD-DIR [CTEST-ARGS...]
ctest_suite() {
  local name=$1 dir=$2 test
  shift 2
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  if ! ctest --test-dir "$dir" --output-on-failure "$@"; then
    while IFS=: read -r _ test; do
      echo "$name: $test" >>"$failures"
    done <"$dir/Testing/Temporary/LastTestsFailed.log"
    [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] || echo "$name: ctest itself failed" >>"$failures"
  fi
}
# suite NAME COMMAND...: a suite that is one command; its lines that begin
# with FAIL name what failed.
suite() {
  local name=$1 log line
  shift
  log=$(mktemp)
  { "$@" 2>&1 || echo failed >"$log.failed"; } | tee "$log"
  if [ -e "$log.failed" ]; then
    while read -r line; do line=${line#FAIL}; echo "$name: ${line#*[: ] }" >>"$failures"; done < <(grep "^FAIL" "$log")
    grep -q '^FAIL' "$log" || echo "$name" >>"$failures"
  fi
  rm -f "$log" "$log.failed"
}

# The Linux suite has the machine to itself: its fuzzers each take one of
# ctest's slots, a core apiece, and try as many inputs as they would alone.
# The live-sound test then runs alone, on a machine our own tests do not
# load, since it proves that the intro's sound never runs dry.
if [ $only_side_by_side = 0 ]; then
  phase "tests: linux"
  ctest_suite linux "$build_root/linux" -E '^e2e_live_sound$'
  phase "tests: linux, the live sound alone"
  ctest_suite linux "$build_root/linux" -R '^e2e_live_sound$'
fi

# The other suites share nothing with each other (each has its own build
# folder and wine prefix; every X server, port and scratch folder is found
# free when it starts), so they run side by side, each into its own log,
# printed whole when it ends.
# side_by_side NAME SUITE-FUNCTION ARGS...: starts one in the background.
side_pids=()
side_by_side() {
  local name=$1 log=$logs/${#side_pids[@]}
  shift
  (
    started=$SECONDS
    "$@" >"$log" 2>&1
    echo "$((SECONDS - started))" >"$log.seconds"
  ) &
  side_pids+=($!)
  side_names+=("$name")
}
side_names=()
phase "tests: the other suites, side by side"
side_by_side "tests: windows64 (under 64-bit wine)" \
  ctest_suite "windows64 (under 64-bit wine)" "$build_root/windows64"
if [ $runs_32bit = 1 ]; then
  side_by_side "tests: windows (under wine)" ctest_suite "windows (under wine)" "$build_root/windows"
else
  if [ $kernel_runs_32bit = 0 ]; then
    echo "== tests: windows: not run: this machine cannot run 32-bit programs (a 32-bit program failed to start); the 32-bit executable is only checked"
  else
    echo "== tests: windows: not run: ZEM_RUN_32BIT=0; the 32-bit executable is only checked"
  fi
  side_by_side "tests: windows (executable check)" \
    ctest_suite "windows (executable check)" "$build_root/windows" -L static
fi
side_by_side "tests: linux-gl-layer" ctest_suite linux-gl-layer "$build_root/linux-gl-layer"
side_by_side "tests: web (headless Chromium)" suite "web (headless Chromium)" \
  "$source_dir/tests/web/run_web_tests.sh" "$build_root/web/site" "$build_root/linux/tools/zem-music/zem-music"
for i in "${!side_pids[@]}"; do
  wait "${side_pids[$i]}" || true
  echo "== ${side_names[$i]}"
  cat "$logs/$i"
  record_phase "${side_names[$i]}" "$(cat "$logs/$i.seconds" 2>/dev/null || echo 0)"
done

# The release: made twice from the committed tree in two clones and
# compared, then its packages unpacked, installed and run.
if [ $only_side_by_side = 0 ]; then
  phase "tests: release (reproducible packages that work)"
  suite "release (reproducible packages that work)" bash "$source_dir/tests/release/reproducible.sh"
fi
print_phases

if [ ! -s "$failures" ]; then
  echo "== all tests passed"
  exit 0
fi
echo "== some tests failed:" >&2
while read -r test; do echo "FAILED: $test" >&2; done <"$failures"
exit 1
