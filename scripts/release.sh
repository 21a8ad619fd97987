#!/bin/bash
# Makes the release packages of the checked-out commit into dist/:
#
#   zem-VERSION-windows.zip        zem.exe (32-bit), zem64.exe (64-bit), packed;
#                                  unpacked/zem.exe, unpacked/zem64.exe, the same
#                                  programs unpacked; readme.txt
#   zem-VERSION-linux-x86_64.tar.gz  the installed tree, runnable where unpacked
#   zem_VERSION_amd64.deb          the Debian package of the intro
#   zem-tools_VERSION_amd64.deb    the Debian package of the tools
#   zem-VERSION-web.zip            the web build's site, for any static web server
#   SHA256SUMS                     over all of them
#
# The version is the CMake project's. Builds of the same commit give the same
# bytes wherever they are made: every date comes from the commit
# (SOURCE_DATE_EPOCH), and release builds carry no build folder.
#
# Every archive is written under a temporary name and renamed when complete;
# SHA256SUMS is written last, so a dist/ without it is not a finished release.
# Any failing step ends the run with one line on stderr and a non-zero exit;
# its output is kept in the build folder's release.log.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_root=${ZEM_BUILD_DIR:-$(dirname "$source_dir")/zem-build}/release
dist=$source_dir/dist
log=$build_root/release.log
me=release.sh
. "$source_dir/scripts/build_settings.sh"
# Through the compiler cache where one is installed, unless CCACHE_DISABLE
# is set. The compiler sees absolute paths, which the prefix maps take out
# of every object; paths the cache made relative would stay in the debug
# information, and through it in the build ids of the stripped binaries.
zem_compiler_cache absolute

usage() {
  cat <<EOF
usage: scripts/release.sh [--force]
Builds the release packages of the checked-out commit into dist/: the Windows
zip, the Linux tarball, the Debian packages (zem, the intro, and zem-tools),
the web site's zip and SHA256SUMS.

  --force    replace a finished release already in dist/
  --help     show this help
  --version  print the version that would be released

The tree must have no uncommitted changes. Build folders go to
../zem-build/release beside the source tree (ZEM_BUILD_DIR moves them).
EOF
}

die() {
  echo "$me: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(ZEM VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || die "cannot find the project version in CMakeLists.txt"

force=0
for arg in "$@"; do
  case $arg in
    --help | -h) usage; exit 0 ;;
    --version) echo "$version"; exit 0 ;;
    --force) force=1 ;;
    *) die "unknown argument '$arg' (try --help)" ;;
  esac
done

cd "$source_dir"
git rev-parse --git-dir >/dev/null 2>&1 || die "$source_dir is not a git checkout"
changed=$(git status --porcelain --untracked-files=all | cut -c4- | tr '\n' ' ')
[ -z "$changed" ] || die "the tree has uncommitted changes, commit or stash them first: ${changed% }"
if [ -e "$dist/SHA256SUMS" ] && [ $force = 0 ]; then
  die "dist/ already holds a finished release (use --force to replace it)"
fi

# Every date in the packages is the commit's; names sort the same everywhere.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
umask 022

mkdir -p "$build_root" "$dist"
: >"$log"
work=$(mktemp -d "$build_root/work.XXXXXX")
# On any exit, the temporary names go; finished archives stay.
trap 'rm -rf "$work"; rm -f "$dist"/.*.partial' EXIT
# The old checksums go first: until the new ones are written, dist/ is not a
# finished release.
rm -f "$dist/SHA256SUMS"

# step DESCRIPTION COMMAND...: runs a step with its output in the log; one
# line on a terminal says what is going on.
step() {
  local what=$1
  shift
  [ -t 2 ] && echo "$me: $what" >&2
  echo "== $what" >>"$log"
  # In the background, so that a failing command inside a step function
  # ends the step (errexit does not reach into the left side of ||).
  "$@" >>"$log" 2>&1 &
  wait $! || die "$what failed (see $log)"
}

# publish TEMP NAME: moves a finished archive into dist/ under its name.
publish() {
  mv -f "$1" "$dist/$2"
}

# The builds, each in its preset's build type: the Linux intro and tools, and
# the two Windows intros. No tests; the release builds keep their build
# folders out of the binaries, and the packages strip them.
release_flags=(-DZEM_BUILD_TESTS=OFF -DZEM_RELEASE_BUILD=ON)
for preset in linux windows windows64 web; do zem_build_folder "$build_root/$preset"; done
step "configure linux" cmake --preset linux -B "$build_root/linux" "${release_flags[@]}"
step "build linux" cmake --build "$build_root/linux"
for preset in windows windows64; do
  step "configure $preset" cmake --preset $preset -B "$build_root/$preset" "${release_flags[@]}" -DZEM_BUILD_TOOLS=OFF
  step "build $preset" cmake --build "$build_root/$preset" --target zem
done

# Files in the archives carry the commit's time and plain permissions.
normalise() {
  find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  chmod -R u+rwX,go+rX,go-w "$@"
}

# The Windows zip: both executables as installed (packed) and their
# unpacked twins in unpacked/, stripped, and the readme with the credits and
# greetings pages as the intro shows them and the licence, in Windows line
# ends.
make_zip() {
  local dir=$work/zip preset
  mkdir -p "$dir/unpacked"
  for preset in windows windows64; do
    cmake --install "$build_root/$preset" --strip --prefix "$work/$preset"
  done
  cp "$work/windows/bin/zem.exe" "$dir/zem.exe"
  cp "$work/windows64/bin/zem.exe" "$dir/zem64.exe"
  cp "$work/windows/bin/unpacked/zem.exe" "$dir/unpacked/zem.exe"
  cp "$work/windows64/bin/unpacked/zem.exe" "$dir/unpacked/zem64.exe"
  local indent='s/^/  /; s/^ *$//'
  awk -v version="$version" \
      -v credits="$(sed "$indent" assets/pages/credits.txt)" \
      -v greetings="$(sed "$indent" assets/pages/greetings.txt)" \
      -v licence="$(sed "$indent" LICENSE)" '
    { gsub(/@VERSION@/, version) }
    /^@CREDITS@$/ { print credits; next }
    /^@GREETINGS@$/ { print greetings; next }
    /^@LICENSE@$/ { print licence; next }
    { print }' docs/release/readme.txt.in | sed 's/$/\r/' >"$dir/readme.txt"
  normalise "$dir"
  local temp=$dist/.zem-$version-windows.zip.partial
  rm -f "$temp"
  (cd "$dir" && zip -q -X -D "$temp" zem.exe zem64.exe unpacked/zem.exe unpacked/zem64.exe readme.txt)
  publish "$temp" "zem-$version-windows.zip"
}
step "package the Windows zip" make_zip

# The Linux tarball: the install tree under one folder, stripped.
make_tarball() {
  local name=zem-$version-linux-x86_64
  cmake --install "$build_root/linux" --strip --prefix "$work/$name"
  normalise "$work/$name"
  local temp=$dist/.$name.tar.gz.partial
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner --format=gnu \
      -C "$work" -cf - "$name" | gzip -9n >"$temp"
  publish "$temp" "$name.tar.gz"
}
step "package the Linux tarball" make_tarball

# The Debian packages, by CPack from the same build: one per install
# component (cmake/ZemPackage.cmake), each named by CPack.
make_debs() {
  local deb name
  (cd "$work" && cpack --config "$build_root/linux/CPackConfig.cmake" -B "$work/deb")
  for deb in "$work"/deb/*_"$version"_amd64.deb; do
    [ -f "$deb" ] || { echo "CPack made no Debian package"; return 1; }
    name=$(basename "$deb")
    cp "$deb" "$dist/.$name.partial"
    publish "$dist/.$name.partial" "$name"
  done
}
step "package the Debian packages" make_debs

# The web site: the web preset's site/ folder, built afresh, as a zip that
# unpacks into one folder for a static web server.
rm -rf "$build_root/web/site"
step "configure web" cmake --preset web -B "$build_root/web" -DZEM_RELEASE_BUILD=ON
step "build web" env NODE_PATH="$ZEM_WEB_NODE_PATH" cmake --build "$build_root/web"
make_web_zip() {
  local name=zem-$version-web
  mkdir -p "$work/web"
  cp -R "$build_root/web/site" "$work/web/$name"
  normalise "$work/web/$name"
  local temp=$dist/.$name.zip.partial
  rm -f "$temp"
  (cd "$work/web" && find "$name" -type f | sort | zip -q -X -D "$temp" -@)
  publish "$temp" "$name.zip"
}
step "package the web zip" make_web_zip

write_sums() {
  local debs=() deb
  for deb in "$work"/deb/*_"$version"_amd64.deb; do debs+=("$(basename "$deb")"); done
  (cd "$dist" && sha256sum "zem-$version-windows.zip" "zem-$version-linux-x86_64.tar.gz" \
    "${debs[@]}" "zem-$version-web.zip" >.SHA256SUMS.partial)
  publish "$dist/.SHA256SUMS.partial" SHA256SUMS
}
step "write SHA256SUMS" write_sums

[ -t 1 ] && echo "$me: zem $version is in $dist"
exit 0
