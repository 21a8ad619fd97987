# The Debian 12 packages ZEM needs, and a function that installs the missing
# ones. Sourced by run-intro.sh and test-all.sh.

# What every build runs: the presets generate for Ninja.
ZEM_BUILD_PACKAGES=(cmake ninja-build make)

# Building and running the Linux intro.
ZEM_NATIVE_PACKAGES=(
  "${ZEM_BUILD_PACKAGES[@]}" g++ pkg-config
  libsdl2-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libx11-dev
  xfonts-base
)

# Everything else the tests and tools use: the cross builds and wine (its
# 32-bit and 64-bit loaders) for the Windows executables, googletest and
# benchmark, Xvfb and xdotool for the end-to-end tests, image, sound and
# fuzzing tools, zlib, libpng and FreeType for the asset tools, FFmpeg's
# libraries for zem-capture's videos; python3 judges the end-to-end
# screenshots, the sound and the decoded videos; ps (procps) sees that
# nothing of the intro is left running; ccache, the compiler cache every
# build of the test command goes through.
ZEM_TEST_PACKAGES=(
  ccache
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  xvfb xdotool x11-utils imagemagick ffmpeg sox
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev fonts-dejavu-core
  zlib1g-dev libpng-dev libfreetype-dev python3 procps
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
)

# Making the release packages (scripts/release.sh) and checking them: git,
# the Windows strip and objdump, manual pages from --help, zip, CPack's dependency
# search (dpkg-shlibdeps), and the Debian package, desktop entry and
# metainfo checkers.
ZEM_RELEASE_PACKAGES=(
  git binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 help2man zip unzip
  dpkg-dev lintian desktop-file-utils appstream
)

# The browser build and its tests: Emscripten (with Debian's acorn for its
# JavaScript optimiser), the OpenGL ES library the GL layer's native tests
# draw with, and Chromium driven through playwright-core from npm.
ZEM_WEB_PACKAGES=(
  "${ZEM_BUILD_PACKAGES[@]}" emscripten node-acorn chromium libgles-dev python3
)
# Node.js and npm run the browser tests. Debian's are installed only where
# the machine has no npm: a Node.js from elsewhere brings its own npm, and
# Debian's npm package conflicts with it.
if ! command -v npm >/dev/null 2>&1; then
  ZEM_WEB_PACKAGES+=(nodejs npm)
fi

zem_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# zem_install PACKAGE...: installs those not yet installed.
zem_install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "zem: all ${#@} packages are installed"
    return 0
  fi
  echo "zem: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then zem_as_root dpkg --add-architecture i386; fi
  zem_as_root apt-get update
  zem_as_root apt-get install -y "${missing[@]}"
}
