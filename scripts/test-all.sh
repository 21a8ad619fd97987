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
# line says that its tests were not run.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}
. "$source_dir/scripts/packages.sh"
. "$source_dir/scripts/build_settings.sh"

if [ "${1:-}" = --help ]; then
  echo "usage: $0    install, build every target and run every test"
  exit 0
fi

echo "== packages"
zem_as_root dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
zem_as_root apt-get update
zem_as_root apt-get install -y "${ZEM_NATIVE_PACKAGES[@]}" "${ZEM_TEST_PACKAGES[@]}" "${ZEM_RELEASE_PACKAGES[@]}" "${ZEM_WEB_PACKAGES[@]}"

# Whether this kernel runs 32-bit programs, found by running one: the i386
# dynamic loader that wine32 brings is itself a 32-bit program.
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  runs_32bit=1
else
  runs_32bit=0
fi

echo "== wine prefixes"
export WINEDEBUG=-all
if [ $runs_32bit = 1 ]; then
  "$source_dir/cmake/wine_prefix.sh" wine "${WINEPREFIX:-$HOME/.wine}"
fi
"$source_dir/cmake/wine64.sh" --init

cd "$source_dir"
for preset in linux windows windows64; do
  echo "== build: $preset"
  # The full suite: a test whose programs are missing fails the configure.
  cmake --preset "$preset" -B "$build_root/$preset" -DZEM_FULL_SUITE=ON
  cmake --build "$build_root/$preset"
done
# The GL layer on shaders: its own tests and the frame references through
# it, on an OpenGL ES 3 context.
echo "== build: linux-gl-layer"
cmake --preset linux-gl-layer -B "$build_root/linux-gl-layer"
cmake --build "$build_root/linux-gl-layer" --target gl_layer_test gl_layer_show_render_test
# The browser build (Emscripten's optimiser finds Debian's acorn through
# the preset's NODE_PATH).
echo "== build: web"
cmake --preset web -B "$build_root/web"
NODE_PATH=$ZEM_WEB_NODE_PATH cmake --build "$build_root/web"

# Each suite runs to its end whatever another found; a failing test prints
# its own output where it fails (--output-on-failure), and the run ends with
# one line per failed test naming it and its suite.
failed=()
# ctest_suite NAME BUILD-DIR [CTEST-ARGS...]
ctest_suite() {
  local name=$1 dir=$2 test
  shift 2
  echo "== tests: $name"
  rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  if ! ctest --test-dir "$dir" --output-on-failure "$@"; then
    while IFS=: read -r _ test; do
      failed+=("$name: $test")
    done <"$dir/Testing/Temporary/LastTestsFailed.log"
    [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ] || failed+=("$name: ctest itself failed")
  fi
}
# suite NAME COMMAND...: a suite that is one command; its lines that begin
# with FAIL name what failed.
suite() {
  local name=$1 log line
  shift
  echo "== tests: $name"
  log=$(mktemp)
  { "$@" 2>&1 || echo failed >"$log.failed"; } | tee "$log"
  if [ -e "$log.failed" ]; then
    while read -r line; do line=${line#FAIL}; failed+=("$name: ${line#*[: ] }"); done < <(grep "^FAIL" "$log")
    grep -q '^FAIL' "$log" || failed+=("$name")
  fi
  rm -f "$log" "$log.failed"
}

ctest_suite linux "$build_root/linux"
ctest_suite "windows64 (under 64-bit wine)" "$build_root/windows64"
if [ $runs_32bit = 1 ]; then
  ctest_suite "windows (under wine)" "$build_root/windows"
else
  echo "== tests: windows: not run: this machine cannot run 32-bit programs (a 32-bit program failed to start); the 32-bit executable is only checked"
  ctest_suite "windows (executable check)" "$build_root/windows" -L static
fi
ctest_suite linux-gl-layer "$build_root/linux-gl-layer"
suite "web (headless Chromium)" \
  "$source_dir/tests/web/run_web_tests.sh" "$build_root/web/site" "$build_root/linux/tools/zem-music/zem-music"
# The release: made twice from the committed tree in two clones and
# compared, then its packages unpacked, installed and run.
suite "release (reproducible packages that work)" bash "$source_dir/tests/release/reproducible.sh"

if [ ${#failed[@]} -eq 0 ]; then
  echo "== all tests passed"
  exit 0
fi
echo "== some tests failed:" >&2
for test in "${failed[@]}"; do echo "FAILED: $test" >&2; done
exit 1
