#!/bin/bash
# The Windows intro where a Windows user's screen is not the design's: under
# wine on a private Xvfb, whose screen sizes stand in for monitors and whose
# registry's LogPixels stands in for the display's scale.
#
# usage: windows_e2e.sh wine|wine64 ZEM.EXE SCENARIO
#   letterbox     Yes on a 1280 x 1024 screen, which has no 800 x 600 mode:
#                 one window covering the screen at its own mode, the
#                 picture letterboxed in its middle (black bars above and
#                 below, the show's lines where the fit puts them), Escape
#                 ends it with status 0
#   scaled        No at a scale of 150 % (LogPixels 144): a client area of
#                 1200 x 900 showing the whole picture
#   small-screen  No on a 640 x 480 screen: the window fits the screen and
#                 the picture is letterboxed in it, not cut
#   no-sound      No with every sound driver of wine turned off: the show
#                 runs silent and Escape ends it with status 0
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"

[ $# -eq 3 ] || { echo "usage: $0 wine|wine64 ZEM.EXE SCENARIO" >&2; exit 2; }
kind=$1 program=$2 scenario=$3

# reg ARG...: the registry tool in the test's own prefix (e2e_own_prefix);
# the server is let go afterwards, so the change is on disk before the
# intro starts.
reg() {
  e2e_own_prefix "$kind"
  if [ "$kind" = wine64 ]; then
    WINEDEBUG=-all "$E2E_WINE64" reg "$@" >"$E2E_WORK/reg.log" 2>&1 || e2e_fail "reg $*: $(cat "$E2E_WORK/reg.log")"
    WINEPREFIX=$ZEM_WINE64_PREFIX wineserver -w
  else
    WINEDEBUG=-all wine reg "$@" >"$E2E_WORK/reg.log" 2>&1 || e2e_fail "reg $*: $(cat "$E2E_WORK/reg.log")"
    wineserver -w
  fi
}
set_scale() { reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f; }

# letterboxed ID: one look at window ID; prints what letterbox_check.py
# prints when the picture lies where the fit puts it, lines arrived.
letterboxed() {
  local w h x y viewable
  e2e_intro_running || e2e_fail "$scenario: the intro ended on its own"
  read -r w h x y viewable <<<"$(e2e_geometry "$1")"
  import -window root -crop "${w}x${h}+$x+$y" +repage -depth 8 "$E2E_WORK/shot.ppm" 2>/dev/null &&
    python3 "$here/letterbox_check.py" "$E2E_WORK/shot.ppm" 2>>"$E2E_WORK/checks.log"
}

# run_windowed SCREEN MINIMUM: No on a screen of that size; sets id w h x y
# of the first window at least MINIMUM wide (the question box, scaled, is
# narrower).
run_windowed() {
  e2e_start_xvfb "$1"
  e2e_start_intro "$kind" "$program"
  e2e_answer "$kind" no
  main=$(e2e_wait_window 60 "\$2 >= $2") || e2e_fail "$scenario: no main window appeared"
  read -r id w h x y <<<"$main"
  echo "main window $id: client $w x $h at $x,$y"
}

# see_letterbox ID: waits for the show's lines in window ID and reports them.
see_letterbox() {
  local seen
  seen=$(e2e_poll 240 letterboxed "$1") || e2e_fail "$scenario: the picture never showed letterboxed with its lines arrived"
  echo "picture x y width height, line rows: $seen"
  tail -n 1 "$E2E_WORK/checks.log"
}

end_with_escape() {
  e2e_press_escape "$1"
  e2e_wait_exit 60
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$scenario: exit status $E2E_STATUS, not 0"
}

case $scenario in
  letterbox)
    e2e_start_xvfb 1280x1024
    e2e_start_intro "$kind" "$program"
    e2e_answer "$kind" yes
    main=$(e2e_wait_window 60 '$2 >= 640') || e2e_fail "no main window appeared"
    read -r id w h x y <<<"$main"
    echo "main window $id: $w x $h at $x,$y"
    [ "$w $h $x $y" = "1280 1024 0 0" ] || e2e_fail "the window does not cover the 1280x1024 screen"
    # One main window: any other large "ZEM" window is wine's own inside it.
    e2e_zem_windows | awk '$2 >= 640 {print $1}' | while read -r other; do
      e2e_window_within "$other" "$id" || e2e_window_within "$id" "$other" ||
        e2e_fail "a second main window: $(e2e_zem_windows | tr '\n' ';')"
    done || exit 1
    e2e_take_keys "$id" 60 || e2e_fail "the fullscreen window never kept the keyboard"
    see_letterbox "$id"
    end_with_escape "$id" ;;
  scaled)
    # In the test's own prefix: nothing to restore.
    set_scale 144
    run_windowed 1600x1200 640
    [ "$w $h" = "1200 900" ] || e2e_fail "client area is $w x $h, not 1200 x 900"
    e2e_take_keys "$id" 60 || e2e_fail "the window never took the keyboard"
    see_letterbox "$id"
    end_with_escape "$id" ;;
  small-screen)
    run_windowed 640x480 500
    ((x >= 0 && y >= 0 && x + w <= 640 && y + h <= 480)) || e2e_fail "the window does not fit the 640 x 480 screen"
    e2e_take_keys "$id" 60 || e2e_fail "the window never took the keyboard"
    see_letterbox "$id"
    end_with_escape "$id" ;;
  no-sound)
    export WINEDLLOVERRIDES="winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"
    run_windowed 1024x768 640
    [ "$w $h" = "800 600" ] || e2e_fail "client area is $w x $h, not 800 x 600"
    e2e_take_keys "$id" 60 || e2e_fail "the window never took the keyboard"
    see_letterbox "$id"
    end_with_escape "$id" ;;
  *) echo "$0: unknown scenario '$scenario'" >&2; exit 2 ;;
esac
echo "PASS: $kind $scenario"
