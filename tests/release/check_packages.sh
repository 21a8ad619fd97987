#!/bin/bash
# The release packages used as a person would use them: the Windows zip
# unpacked into an empty folder and its intros run under wine, the Linux
# tarball unpacked and its intro run from there, the build installed into a
# DESTDIR and run from there, the Debian packages taken apart and checked
# (their files, their control fields and dependencies, the intro's desktop
# entry and metainfo, and lintian), and the web zip unpacked and its site
# looked over. Each intro is answered No and ended with Escape on a private
# Xvfb.
#
# The Debian packages and the files of each are listed in
# expected_deb_files.txt, one "PACKAGE PATH" a line; the tarball and an
# installed tree hold all of them.
#
# usage: check_packages.sh DIST LINUX-BUILD
#   DIST         the folder scripts/release.sh filled
#   LINUX-BUILD  the Linux release build those packages came from
set -u -o pipefail
[ $# -eq 2 ] || { echo "usage: $0 DIST LINUX-BUILD" >&2; exit 2; }
dist=$(cd "$1" && pwd)
build=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
e2e=$source_dir/tests/e2e/shell_e2e.sh
version=$("$source_dir/scripts/release.sh" --version)
expected=$here/expected_deb_files.txt
packages=$(cut -d' ' -f1 "$expected" | uniq)
tools=(zem-assets zem-capture zem-modc zem-music zem-soak)
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# start_intro KIND PROGRAM LABEL: answers No, then Escape, in the
# background (each run has its own Xvfb and, under wine, its own copy of the
# prefix and its own server, so several go at once: most of a run is
# waiting for wine and the windows); finish_intros then judges each, in the
# order they were started: the intro must end with status 0.
intro_pids=()
intro_labels=()
start_intro() {
  local log=$work/intro-${#intro_pids[@]}.log
  bash "$e2e" "$1" "$2" /bin/false escape >"$log" 2>&1 &
  intro_pids+=($!)
  intro_labels+=("$3")
}
finish_intros() {
  local i
  for i in "${!intro_pids[@]}"; do
    if wait "${intro_pids[$i]}"; then
      pass "${intro_labels[$i]} runs, answers the question and ends with Escape"
    else
      cat "$work/intro-$i.log" >&2
      fail "${intro_labels[$i]} did not run to a clean end"
    fi
  done
  intro_pids=()
  intro_labels=()
  rm -f "$work"/intro-*.log
}
# run_intro KIND PROGRAM LABEL: one run, judged at once.
run_intro() {
  start_intro "$@"
  finish_intros
}

# expect_stripped FILE: no debugging sections left in an ELF or PE file.
# (objdump's output is read whole: grep -q would leave early, and objdump
# would then fail on the closed pipe.)
expect_stripped() {
  local sections
  sections=$(objdump -h "$1") || { fail "objdump cannot read $1"; return; }
  if grep -q '\.debug_' <<<"$sections"; then fail "$1 carries debugging information"; fi
}

# expect_format FILE FORMAT: objdump reads FILE as FORMAT.
expect_format() {
  local header
  header=$(objdump -f "$1") || { fail "objdump cannot read $1"; return; }
  grep -q "file format $2\$" <<<"$header" || fail "$1 is not $2: $header"
}

# check_tool_versions BIN: every tool's --version names the project version.
check_tool_versions() {
  local tool line
  for tool in "${tools[@]}"; do
    line=$("$1/$tool" --version 2>&1)
    [ "$line" = "$tool $version" ] || fail "$1/$tool --version says '$line', not '$tool $version'"
  done
  pass "the tools in $1 say version $version"
}

# ---------------------------------------------------------------------------
echo "== checksums"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS) && pass "SHA256SUMS matches" || fail "SHA256SUMS does not match"
debs=()
for package in $packages; do debs+=("${package}_${version}_amd64.deb"); done
for name in "zem-$version-windows.zip" "zem-$version-linux-x86_64.tar.gz" "${debs[@]}" "zem-$version-web.zip"; do
  grep -q " $name\$" "$dist/SHA256SUMS" || fail "SHA256SUMS does not cover $name"
done

# ---------------------------------------------------------------------------
echo "== Windows zip"
mkdir "$work/zip"
unzip -q "$dist/zem-$version-windows.zip" -d "$work/zip" || fail "the zip does not unpack"
listing=$(cd "$work/zip" && find . -type f | sort | tr '\n' ' ')
[ "$listing" = "./readme.txt ./unpacked/zem.exe ./unpacked/zem64.exe ./zem.exe ./zem64.exe " ] ||
  fail "the zip holds $listing"
# The packed executables at the top and their unpacked twins in unpacked/.
exes=(zem.exe zem64.exe unpacked/zem.exe unpacked/zem64.exe)
for exe in "${exes[@]}"; do
  case $exe in *64.exe) format=pei-x86-64 ;; *) format=pei-i386 ;; esac
  expect_format "$work/zip/$exe" $format
  expect_stripped "$work/zip/$exe"
done
# Each executable carries its icon (resource types 3, icon, and 14, icon
# group), its version record (type 16) naming the project version and its
# application manifest (type 24).
for exe in "${exes[@]}"; do
  types=$(objdump -p "$work/zip/$exe" | sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0*\([0-9a-f]*\),.*/\1/p' | tr '\n' ' ') ||
    fail "objdump cannot read the resources of $exe"
  [ "$types" = "3 e 10 18 " ] || fail "$exe holds resource types '$types', not an icon, a version record and a manifest"
  texts=$(strings -el "$work/zip/$exe") || fail "strings cannot read $exe"
  grep -qx "$version" <<<"$texts" || fail "$exe has no version record for $version"
done
readme=$work/zip/readme.txt
for text in "version $version" "Run in fullscreen ?" "Escape" "Credits:" "Greetings fly out to:" \
  'unpacked\zem.exe' 'unpacked\zem64.exe'; do
  grep -qF "$text" "$readme" || fail "readme.txt does not say '$text'"
done
grep -q $'\r$' "$readme" || fail "readme.txt does not have Windows line ends"
# Prefixes made here, afresh from the machine's templates (the 32-bit one
# where this kernel runs 32-bit programs: wine32's loader is one); each run
# then takes a copy of its own, whose server sees only its own X screen.
kinds=(wine64)
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  kinds+=(wine)
else
  echo "skip: zem.exe and unpacked/zem.exe from the zip: this machine cannot run 32-bit programs"
fi
for kind in "${kinds[@]}"; do
  bash "$source_dir/cmake/wine_prefix.sh" fresh $kind "$work/$kind" >"$work/prefix-$kind.log" 2>&1 &
done
wait
for kind in "${kinds[@]}"; do
  [ -f "$work/$kind/system.reg" ] || { cat "$work/prefix-$kind.log" >&2; fail "cannot make a $kind prefix"; }
done
for exe in zem64.exe unpacked/zem64.exe; do
  ZEM_WINE64_PREFIX=$work/wine64 start_intro wine64 "$work/zip/$exe" "$exe from the zip"
done
if [[ " ${kinds[*]} " == *" wine "* ]]; then
  for exe in zem.exe unpacked/zem.exe; do
    WINEPREFIX=$work/wine start_intro wine "$work/zip/$exe" "$exe from the zip"
  done
fi
finish_intros

# ---------------------------------------------------------------------------
echo "== Linux tarball"
mkdir "$work/tar"
tar -xzf "$dist/zem-$version-linux-x86_64.tar.gz" -C "$work/tar" || fail "the tarball does not unpack"
top=$(ls "$work/tar")
[ "$top" = "zem-$version-linux-x86_64" ] || fail "the tarball unpacks into '$top'"
tree=$work/tar/$top
listing=$(cd "$tree" && find . -type f | sed 's|^\./|./usr/|' | sort)
diff <(echo "$listing") <(cut -d' ' -f2 "$expected" | sort) >"$work/diff" ||
  { cat "$work/diff" >&2; fail "the tarball's files are not those of the Debian packages together"; }
expect_stripped "$tree/bin/zem"
check_tool_versions "$tree/bin"
run_intro native "$tree/bin/zem" "bin/zem from the tarball"

# ---------------------------------------------------------------------------
echo "== installed into a DESTDIR"
DESTDIR=$work/destdir cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install into a DESTDIR failed"; }
check_tool_versions "$work/destdir/usr/bin"
run_intro native "$work/destdir/usr/bin/zem" "the installed zem"

# ---------------------------------------------------------------------------
echo "== Debian packages"
field() { dpkg-deb -f "$deb" "$1"; }
# depends_on_only ALLOWED...: every library in Depends is one of ALLOWED
# (names, versions aside).
depends_on_only() {
  local name names
  names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
  for name in $names; do
    [[ " $* " == *" $name "* ]] || fail "$package depends on $name, which it should not need: $depends"
  done
}
mkdir "$work/deb"
for package in $packages; do
  deb=$dist/${package}_${version}_amd64.deb
  unpacked=$work/deb/$package
  dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb cannot unpack $package"
  diff <(cd "$unpacked" && find . -type f | sort) <(sed -n "s/^$package //p" "$expected") >"$work/diff" ||
    { cat "$work/diff" >&2; fail "the files of $package are not the expected ones"; }
  [ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
  [ "$(field Version)" = "$version" ] || fail "$package: Version is '$(field Version)', not $version"
  [ "$(field Architecture)" = amd64 ] || fail "$package: Architecture is '$(field Architecture)'"
  [ -n "$(field Maintainer)" ] || fail "$package: no Maintainer"
  # The dependencies are worked out from the binaries: the libraries they
  # link, each with the lowest version their symbols need.
  depends=$(field Depends)
  for library in 'libc6 (>= ' 'libstdc++6 (>= '; do
    [[ $depends == *"$library"* ]] || fail "$package: Depends does not name ${library%% *}: $depends"
  done
  case $package in
    zem)
      # The intro: SDL2 and GL over the C and C++ runtimes, nothing of the
      # tools' libraries.
      [[ $depends == *'libsdl2-2.0-0 (>= '* ]] || fail "zem: Depends does not name libsdl2-2.0-0: $depends"
      depends_on_only libc6 libgcc-s1 libstdc++6 libsdl2-2.0-0 libgl1 libopengl0 libglx0 ;;
    zem-tools)
      [[ $depends == *'libavcodec'* ]] || fail "zem-tools: Depends does not name FFmpeg's libavcodec: $depends" ;;
  esac
  pass "control fields: $(field Package) $(field Version) $(field Architecture); Depends: $depends"

  # lintian: no error and no warning (informational tags are listed). Its
  # exit status counts: a lintian that is missing or breaks fails the check.
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
  status=$?
  if [ $status = 0 ]; then
    pass "lintian reports no error and no warning on $package"
  else
    cat "$work/lintian.log" >&2
    fail "lintian fails $package (status $status)"
  fi
done

# The intro's desktop entry and metainfo.
intro=$work/deb/zem
before=$failures
desktop=$intro/usr/share/applications/zem.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] ||
  { cat "$work/desktop.log" >&2; fail "desktop-file-validate finds fault with zem.desktop"; }
grep -qx 'Exec=zem' "$desktop" || fail "the desktop entry does not start zem"
[ -x "$intro/usr/bin/$(sed -n 's/^Exec=//p' "$desktop")" ] || fail "the desktop entry's program is not in the package"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$intro/usr/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not in the package"
[ $failures = "$before" ] && pass "the desktop entry is valid and names the intro and its icon"

# The component ID is the program's own name: the project has no domain to
# root a reverse-DNS ID on, so that one warning is lowered; any other finding
# fails.
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$intro/usr/share/metainfo/zem.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli finds fault with the metainfo"; }

# ---------------------------------------------------------------------------
echo "== web zip"
# One folder holding the site: the page, the program with its compressed
# copies, and a service worker whose cache is named by this version.
mkdir "$work/web"
unzip -q "$dist/zem-$version-web.zip" -d "$work/web" || fail "the web zip does not unpack"
site=$work/web/zem-$version-web
for name in index.html zem-page.js zem-audio.js zem-sw.js zem.webmanifest zem-preview.png \
  zem.js zem.js.gz zem.js.br zem.wasm zem.wasm.gz zem.wasm.br; do
  [ -f "$site/$name" ] || fail "the web zip has no $name"
done
[ "$(ls "$work/web")" = "zem-$version-web" ] || fail "the web zip does not unpack into one folder"
gzip -dc "$site/zem.wasm.gz" | cmp -s - "$site/zem.wasm" || fail "zem.wasm.gz is not zem.wasm"
grep -q "'zem-$version'" "$site/zem-sw.js" || fail "the service worker's cache is not named zem-$version"
pass "the web zip holds the site of zem $version"

if [ $failures -eq 0 ]; then
  echo "PASS: the packages of zem $version"
else
  echo "$failures check(s) failed" >&2
  exit 1
fi
