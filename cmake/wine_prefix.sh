#!/bin/bash
# Makes a wine prefix unless it is there already: the one place a prefix is
# made, for the tests, the 64-bit loader (wine64.sh) and the release check.
# A private prefix has its own wineserver, so each test starts a server that
# sees its own Xvfb screen, and nothing is shared with other wine programs on
# the machine. A 64-bit program needs a 64-bit prefix, made by wine's 64-bit
# loader. Made under a lock, since ctest starts tests side by side; without
# a display, and without offers to install Mono or Gecko.
#
# A prefix made once is then only read: a program that needs one of its own
# (one that may change it, or whose server must be its own) runs in a copy,
# made in a second or two. Wine never writes the programs, libraries and
# tables that make up most of a prefix's size, so those are linked, not
# copied; everything else (the registry, settings, data) is copied, and a
# change in the copy never reaches the prefix it came from.
#
# A prefix that a run makes afresh (a test suite's, the release check's) is
# a copy of a template: a prefix made once per machine and wine build under
# the user's cache folder, where nothing ever runs, so that booting wine,
# which takes tens of seconds of processor time, happens once, not in every
# fresh build folder.
#
# usage: wine_prefix.sh wine|wine64 DIR
#        wine_prefix.sh copy FROM DIR    (DIR must not exist)
#        wine_prefix.sh fresh wine|wine64 DIR
#                                        (DIR replaced by a copy of the template)
set -eu -o pipefail
usage="usage: $0 wine|wine64 DIR | copy FROM DIR | fresh wine|wine64 DIR"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }

# copy FROM DIR
copy() {
  local from=$1 dir=$2 link=-l
  [ -f "$from/system.reg" ] || { echo "$0: no wine prefix at $from" >&2; exit 1; }
  [ ! -e "$dir" ] || { echo "$0: $dir is there already" >&2; exit 1; }
  # Made under a temporary name, so that a copy cut short is never taken
  # for a prefix. Programs are copied where they cannot be linked (another
  # file system).
  programs='.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|tlb\|ax\|ds\|nls\|vxd\)'
  rm -rf "$dir.part"
  mkdir "$dir.part"
  ln "$from/system.reg" "$dir.part/.link-probe" 2>/dev/null || link=
  rm -f "$dir.part/.link-probe"
  (cd "$from" && find . ! -type d -iregex "$programs" -prune -o ! -name . -print0 | tar --null --no-recursion -T - -cf -) |
    tar -C "$dir.part" -xf -
  (cd "$from" && find . -type f -iregex "$programs" -print0 | xargs -0r cp $link --parents -t "$dir.part")
  mv "$dir.part" "$dir"
}

case $1 in
  copy)
    [ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
    copy "$2" "$3"
    exit 0 ;;
  fresh)
    [ $# -eq 3 ] || { echo "$usage" >&2; exit 2; }
    case $2 in
      wine | wine64) ;;
      *) echo "$0: unknown kind '$2'" >&2; exit 2 ;;
    esac
    # The template is named after its loader's size and time, so that a new
    # wine build makes a new one.
    loader=/usr/lib/wine/$2
    [ -x "$loader" ] || { echo "$0: $loader is missing (apt-get install $2)" >&2; exit 2; }
    template=${XDG_CACHE_HOME:-$HOME/.cache}/zem/wine-templates/$2-$(stat -L -c %s-%Y "$loader")
    bash "$0" "$2" "$template"
    rm -rf "$3"
    copy "$template" "$3"
    exit 0 ;;
esac
[ $# -eq 2 ] || { echo "$usage" >&2; exit 2; }
kind=$1 dir=$2
case $kind in
  wine) boot=(wineboot --init) ;;
  wine64)
    export WINELOADER=/usr/lib/wine/wine64
    [ -x "$WINELOADER" ] || { echo "$0: $WINELOADER is missing (apt-get install wine64)" >&2; exit 2; }
    boot=("$WINELOADER" wineboot.exe --init) ;;
  *) echo "$0: unknown kind '$kind'" >&2; exit 2 ;;
esac
export WINEPREFIX=$dir WINEDEBUG=-all
[ -f "$dir/system.reg" ] && exit 0
mkdir -p "$(dirname "$dir")"
(
  flock 9
  if [ ! -f "$dir/system.reg" ]; then
    echo "making a $kind prefix in $dir"
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "${boot[@]}" >/dev/null 2>&1 || true
    wineserver -w || true
    [ -f "$dir/system.reg" ] || { echo "$0: wineboot made no prefix in $dir" >&2; exit 1; }
  fi
) 9>"$dir.lock"
