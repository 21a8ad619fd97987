# Helpers for end-to-end scripts: a private Xvfb, the intro started as a
# person would start it, and the windows it maps. Source this file.

E2E_WORK=$(mktemp -d)
E2E_XVFB_PID=
E2E_INTRO_PID=
E2E_STATUS=
E2E_WINE_PREFIX=
# 64-bit Windows programs start through wine's 64-bit loader.
E2E_WINE64=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine64.sh

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_INTRO_PID" ] && kill -0 "$E2E_INTRO_PID" 2>/dev/null; then kill "$E2E_INTRO_PID" 2>/dev/null; fi
  # A private prefix's server is ours alone: end it with the test, so the
  # next test's server looks at its own screen afresh.
  if [ -n "$E2E_WINE_PREFIX" ]; then
    WINEPREFIX=$E2E_WINE_PREFIX wineserver -k 2>/dev/null
    WINEPREFIX=$E2E_WINE_PREFIX wineserver -w 2>/dev/null
  fi
  if [ -n "$E2E_XVFB_PID" ]; then kill "$E2E_XVFB_PID" 2>/dev/null; wait "$E2E_XVFB_PID" 2>/dev/null; fi
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

# e2e_start_xvfb WIDTHxHEIGHT: a server on a display number nobody uses.
e2e_start_xvfb() {
  : >"$E2E_WORK/display"
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp 5>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
  E2E_XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$E2E_WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$E2E_WORK/display" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
  echo "Xvfb on $DISPLAY ($1)"
}

# e2e_start_intro native|wine|wine64 PROGRAM: runs the intro in the
# background; its exit status lands in $E2E_WORK/status. A 32-bit .exe runs
# in WINEPREFIX, a 64-bit one in ZEM_WINE64_PREFIX (see cmake/wine64.sh).
e2e_start_intro() {
  local kind=$1 program=$2
  case $kind in
    wine)
      # A private prefix's server is ended with the test.
      E2E_WINE_PREFIX=${WINEPREFIX:-}
      (WINEDEBUG=-all wine "$program" >"$E2E_WORK/intro.log" 2>&1; echo $? >"$E2E_WORK/status") & ;;
    wine64)
      E2E_WINE_PREFIX=${ZEM_WINE64_PREFIX:-}
      (WINEDEBUG=-all "$E2E_WINE64" "$program" >"$E2E_WORK/intro.log" 2>&1; echo $? >"$E2E_WORK/status") & ;;
    *)
      ("$program" >"$E2E_WORK/intro.log" 2>&1; echo $? >"$E2E_WORK/status") & ;;
  esac
  E2E_INTRO_PID=$!
}

e2e_intro_running() { [ ! -s "$E2E_WORK/status" ]; }

# e2e_wait_exit SECONDS: waits for the intro to end and sets E2E_STATUS.
e2e_wait_exit() {
  local tenths=$(($1 * 10))
  for _ in $(seq "$tenths"); do
    e2e_intro_running || break
    e2e_note_windows
    sleep 0.1
  done
  e2e_intro_running && e2e_fail "the intro is still running after $1 s"
  E2E_STATUS=$(cat "$E2E_WORK/status")
  echo "intro ended with status $E2E_STATUS"
}

# Mapped windows titled "ZEM", one per line: "ID WIDTH HEIGHT X Y".
e2e_zem_windows() {
  local id
  xwininfo -root -tree 2>/dev/null | awk '/"ZEM":/ {print $1}' | while read -r id; do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
      /Absolute upper-left X:/ {x = $4}
      /Absolute upper-left Y:/ {y = $4}
      /Width:/ {w = $2}
      /Height:/ {h = $2}
      /Map State: IsViewable/ {mapped = 1}
      END {if (mapped) print id, w, h, x, y}'
  done
}

# Records whether a main window (anything larger than the question box) has
# ever been mapped.
e2e_note_windows() {
  e2e_zem_windows | awk '$2 >= 640 && $3 >= 480' >>"$E2E_WORK/main-windows"
}

e2e_main_window_seen() { [ -s "$E2E_WORK/main-windows" ]; }

# e2e_wait_window SECONDS FILTER: waits for a mapped "ZEM" window whose line
# matches the awk FILTER; prints "ID WIDTH HEIGHT X Y".
e2e_wait_window() {
  local tenths=$(($1 * 10)) line
  for _ in $(seq "$tenths"); do
    e2e_note_windows
    line=$(e2e_zem_windows | awk "$2" | head -n1)
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
    e2e_intro_running || return 1
    sleep 0.1
  done
  return 1
}

# e2e_answer native|wine|wine64 yes|no|cancel: answers the start-up question as a
# person would, with the keyboard (and, for SDL's "No", the mouse).
e2e_answer() {
  local kind=$1 answer=$2 box id w h x y
  box=$(e2e_wait_window 60 '$2 < 640') || e2e_fail "no question box appeared"
  read -r id w h x y <<<"$box"
  echo "question box $w x $h at $x,$y"
  # Keyboard focus follows the pointer without a window manager. A person
  # reads the question first: answering within a few milliseconds of the
  # box's mapping can race wine's own activation of the box.
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 1.5
  case "$kind/$answer" in
    */yes) xdotool key Return ;;
    */cancel) xdotool key Escape ;;
    wine*/no) xdotool key n ;;
    # SDL's box has no key for "No": click the middle of its three buttons,
    # which sit in a row near the bottom of the box.
    native/no) xdotool mousemove $((x + w / 2)) $((y + h - 28)) click 1 ;;
  esac
}

# e2e_press_escape: Escape goes down and stays down until the intro has
# ended (at most 30 s), then comes up, as a finger would hold it on a
# program that is still busy. The key table only sees a key that is down when
# a frame's update runs; a press and release that both land between two
# frames (during the show's set-up, say) go unseen.
e2e_press_escape() {
  xdotool keydown Escape
  for _ in $(seq 300); do
    e2e_intro_running || break
    sleep 0.1
  done
  xdotool keyup Escape
}
