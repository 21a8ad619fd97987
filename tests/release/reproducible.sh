#!/bin/bash
# The release end to end: two clones of the committed tree, in folders of
# different names and lengths, each make the release with scripts/release.sh;
# every package, and every file inside each, must come out byte for byte the
# same. On the way, release.sh must refuse a tree with changes and must fail
# cleanly, with one line and no finished-looking dist/, when a step fails.
# Then the first clone's packages are used as a person would
# (check_packages.sh).
#
# The first clone may take its objects from the compiler cache; the second
# builds every object afresh without it, so that two identical releases
# still mean that a build from nothing reproduces the other (a cached object
# cannot hide a build folder that leaks into the binaries). The release
# builds give the compiler absolute paths (their prefix maps take them out),
# so the cache serves the first clone only where an earlier run built the
# same paths: it lies at the same place on every run, under the user's cache
# folder, and one run at a time has it.
#
# usage: reproducible.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
first_home=${XDG_CACHE_HOME:-$HOME/.cache}/zem/release-check
mkdir -p "$first_home"
exec 9>"$first_home/lock"
flock 9
first=$first_home/a
rm -rf "$first" "$first-build" "$first-unpacked"
trap 'rm -rf "$work" "$first" "$first-build" "$first-unpacked"' EXIT
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

second=$work/second-clone-in-a-longer-folder-name
for tree in "$first" "$second"; do
  git clone -q --shared "$source_dir" "$tree" || fail "cannot clone $source_dir"
  git -C "$tree" checkout -q "$(git -C "$source_dir" rev-parse HEAD)" || fail "cannot check out HEAD"
done

# release TREE [ARG...]: release.sh in TREE, its stderr kept in $work/err;
# only the first clone's builds go through the compiler cache.
release() {
  local tree=$1 cache=1
  shift
  [ "$tree" = "$first" ] || cache=0
  if [ $cache = 1 ]; then
    ZEM_BUILD_DIR=$tree-build "$tree/scripts/release.sh" "$@" 2>"$work/err"
  else
    CCACHE_DISABLE=1 ZEM_BUILD_DIR=$tree-build "$tree/scripts/release.sh" "$@" 2>"$work/err"
  fi
}

# dist_is_unfinished TREE: no checksums and no half-written archive.
dist_is_unfinished() {
  [ ! -e "$1/dist/SHA256SUMS" ] && [ -z "$(find "$1/dist" -name '.*' -type f 2>/dev/null)" ]
}

echo "== a tree with changes is refused"
echo changed >>"$first/README.md"
touch "$first/stray.txt"
release "$first" && fail "release.sh packaged a tree with changes"
[ "$(wc -l <"$work/err")" = 1 ] || fail "expected one line on stderr, got: $(cat "$work/err")"
grep -q 'README.md' "$work/err" && grep -q 'stray.txt' "$work/err" ||
  fail "the refusal does not name the changed files: $(cat "$work/err")"
dist_is_unfinished "$first" || fail "a refused run left packages behind"
git -C "$first" checkout -q README.md && rm "$first/stray.txt"
echo "ok: $(cat "$work/err")"

echo "== a failing step ends the run with one line"
# A zip that cannot write: the builds succeed, the first package fails.
mkdir "$work/broken-bin"
printf '#!/bin/sh\necho "zip: cannot write" >&2\nexit 15\n' >"$work/broken-bin/zip"
chmod +x "$work/broken-bin/zip"
PATH=$work/broken-bin:$PATH release "$second" && fail "release.sh succeeded without a working zip"
[ "$(wc -l <"$work/err")" = 1 ] || fail "expected one line on stderr, got: $(cat "$work/err")"
grep -q 'zip failed' "$work/err" || fail "the failure does not say which step failed: $(cat "$work/err")"
dist_is_unfinished "$second" || fail "a failed run left dist/ looking finished: $(ls -A "$second/dist")"
echo "ok: $(cat "$work/err")"

echo "== two releases of one commit"
for tree in "$first" "$second"; do
  start=$(date +%s)
  release "$tree" || fail "release.sh failed in $tree: $(cat "$work/err")"
  echo "release in $tree: $(($(date +%s) - start)) s"
done
(cd "$first/dist" && ls) >"$work/names-first"
(cd "$second/dist" && ls) >"$work/names-second"
cmp -s "$work/names-first" "$work/names-second" || fail "the two dist/ folders hold different files"
same=1
for name in $(cat "$work/names-first"); do
  if ! cmp -s "$first/dist/$name" "$second/dist/$name"; then
    echo "differs: $name" >&2
    same=0
  fi
done
# Inside the packages too, so that a difference is found where it starts.
for tree in "$first" "$second"; do
  mkdir -p "$tree-unpacked/zip" "$tree-unpacked/tar" "$tree-unpacked/deb"
  for zip in "$tree"/dist/*.zip; do unzip -q "$zip" -d "$tree-unpacked/zip/$(basename "$zip" .zip)"; done
  tar -xzf "$tree"/dist/*.tar.gz -C "$tree-unpacked/tar"
  for deb in "$tree"/dist/*.deb; do
    dpkg-deb -x "$deb" "$tree-unpacked/deb/$(basename "$deb" .deb)"
  done
done
diff -r "$first-unpacked" "$second-unpacked" >&2 || same=0
[ $same = 1 ] || fail "the two releases differ"
echo "ok: both releases are byte for byte the same:"
(cd "$first/dist" && sha256sum ./*)

echo "== the packages in use"
bash "$here/check_packages.sh" "$first/dist" "$first-build/release/linux" || fail "the packages do not work"
echo "PASS: the release is reproducible and its packages work"
