# Helpers for end-to-end scripts: a private Xvfb, the intro started as a
# person would start it, and the windows it maps. Source this file.

E2E_WORK=$(mktemp -d)
E2E_XVFB_PID=
E2E_INTRO_PID=
E2E_STATUS=
E2E_WINE_PREFIX=
E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# 64-bit Windows programs start through wine's 64-bit loader.
E2E_WINE64=$(cd "$E2E_HERE/../../cmake" && pwd)/wine64.sh

# e2e_fail MESSAGE: the one line, then what the intro printed and the last
# judgements of screenshots (checks.log), if any, so that a failure seen once
# can be understood from its log alone.
e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -s "$E2E_WORK/intro.log" ]; then
    echo "-- what the intro printed:" >&2
    tail -n 40 "$E2E_WORK/intro.log" >&2
  fi
  if [ -s "$E2E_WORK/checks.log" ]; then
    echo "-- the last looks at the window:" >&2
    tail -n 5 "$E2E_WORK/checks.log" >&2
  fi
  exit 1
}

e2e_cleanup() {
  e2e_end_intro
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
# A script that is stopped (ctest's timeout, Ctrl-C) cleans up as well.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# e2e_poll SECONDS COMMAND [ARG...]: runs COMMAND every tenth of a second
# until it succeeds (then returns 0) or SECONDS have passed (then returns 1);
# a COMMAND that returns 2 has seen that it never will, and the wait ends
# there (returning 2).
# The one way these scripts wait: for a condition, never for a fixed time.
# What COMMAND prints on its successful run is what the caller gets; a
# deadline is the most a loaded two-core machine may need, not what it
# usually takes.
e2e_poll() {
  local deadline=$((SECONDS + $1))
  shift
  local status
  while :; do
    "$@"
    status=$?
    [ $status = 0 ] || [ $status = 2 ] && return $status
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# e2e_start_xvfb WIDTHxHEIGHT: a server on a display number nobody uses.
# It never resets: by default a server resets when its last client leaves,
# and while it does it turns new clients away, so the intro starting just as
# one of the test's own short-lived lookers (xwininfo, xdotool) left would
# find no display at all.
e2e_start_xvfb() {
  : >"$E2E_WORK/display"
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp -noreset 5>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
  E2E_XVFB_PID=$!
  e2e_poll 30 test -s "$E2E_WORK/display" || e2e_fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
  echo "Xvfb on $DISPLAY ($1)"
}

# e2e_own_prefix native|wine|wine64: gives the test a wine prefix of its
# own, once: a copy of the suite's (WINEPREFIX for a 32-bit .exe,
# ZEM_WINE64_PREFIX for a 64-bit one), which the test may change and whose
# server is its own; the variable then names the copy. The suite's prefix
# is only read, so no test leaves anything in it for another. Without one,
# the copy is taken from the machine's template. Nothing to do for the
# native intro.
e2e_own_prefix() {
  local variable prefix_tool=$E2E_HERE/../../cmake/wine_prefix.sh
  case $1 in
    wine) variable=WINEPREFIX ;;
    wine64) variable=ZEM_WINE64_PREFIX ;;
    *) return 0 ;;
  esac
  [ "${!variable:-}" = "$E2E_WORK/prefix" ] && return 0
  if [ -n "${!variable:-}" ]; then
    bash "$prefix_tool" copy "${!variable}" "$E2E_WORK/prefix" || e2e_fail "cannot copy the wine prefix ${!variable}"
  else
    bash "$prefix_tool" fresh "$1" "$E2E_WORK/prefix" || e2e_fail "cannot make a wine prefix in $E2E_WORK/prefix"
  fi
  export "$variable=$E2E_WORK/prefix"
}

# e2e_start_intro native|wine|wine64 PROGRAM: starts the intro in the
# background and records its own process in E2E_INTRO_PID: the program is
# started straight from this shell, and wine's commands (`wine`,
# cmake/wine64.sh) replace themselves with the loader that runs the .exe in
# the same process. A 32-bit .exe runs in WINEPREFIX, a 64-bit one in
# ZEM_WINE64_PREFIX, a copy of its own (e2e_own_prefix). Under wine the
# loader's status need not be the program's exit code (exit_code.cpp): with
# ZEM_E2E_EXIT_CODE naming exit_code.exe, the .exe runs under it, and
# e2e_wait_exit takes the exit code it wrote.
e2e_start_intro() {
  local kind=$1 program=$2 run
  E2E_STATUS=
  e2e_own_prefix "$kind"
  rm -f "$E2E_WORK/exit-code"
  run=("$program")
  if [ "$kind" != native ] && [ -n "${ZEM_E2E_EXIT_CODE:-}" ]; then
    program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
    run=("$ZEM_E2E_EXIT_CODE" "Z:$E2E_WORK/exit-code" "Z:$program")
  fi
  case $kind in
    wine)
      # A private prefix's server is ended with the test.
      E2E_WINE_PREFIX=${WINEPREFIX:-}
      WINEDEBUG=-all wine "${run[@]}" >"$E2E_WORK/intro.log" 2>&1 & ;;
    wine64)
      E2E_WINE_PREFIX=${ZEM_WINE64_PREFIX:-}
      WINEDEBUG=-all "$E2E_WINE64" "${run[@]}" >"$E2E_WORK/intro.log" 2>&1 & ;;
    *)
      "$program" >"$E2E_WORK/intro.log" 2>&1 & ;;
  esac
  E2E_INTRO_PID=$!
}

# Whether the intro's process is still there. Works inside command
# substitutions too: this shell reaps the process the moment it ends.
e2e_intro_running() { [ -n "$E2E_INTRO_PID" ] && kill -0 "$E2E_INTRO_PID" 2>/dev/null; }

e2e_intro_gone() { ! e2e_intro_running; }

# e2e_wait_exit SECONDS: waits for the intro to end and sets E2E_STATUS to
# its exit status.
e2e_intro_ended() {
  e2e_note_windows
  ! e2e_intro_running
}
e2e_wait_exit() {
  e2e_poll "$1" e2e_intro_ended || e2e_fail "the intro is still running after $1 s"
  wait "$E2E_INTRO_PID"
  E2E_STATUS=$?
  E2E_INTRO_PID=
  if [ -s "$E2E_WORK/exit-code" ]; then
    echo "intro's loader ended with status $E2E_STATUS"
    E2E_STATUS=$(tr -d '\r\n' <"$E2E_WORK/exit-code")
  fi
  echo "intro ended with status $E2E_STATUS"
}

# e2e_end_intro: ends the intro if it still runs, with the processes it
# started (SDL shows its question box from a child): asked first (TERM),
# then told (KILL) when it has not gone within five seconds.
e2e_end_intro() {
  local children
  [ -n "$E2E_INTRO_PID" ] || return 0
  if e2e_intro_running; then
    children=$(ps -o pid= --ppid "$E2E_INTRO_PID" 2>/dev/null)
    kill $children "$E2E_INTRO_PID" 2>/dev/null
    e2e_poll 5 e2e_intro_gone || kill -KILL "$E2E_INTRO_PID" 2>/dev/null
    [ -n "$children" ] && kill -KILL $children 2>/dev/null
  fi
  wait "$E2E_INTRO_PID" 2>/dev/null
  E2E_INTRO_PID=
}

# e2e_geometry ID: "WIDTH HEIGHT X Y VIEWABLE" of X window ID (VIEWABLE is 1
# when it is mapped and all its ancestors are).
e2e_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x = $4}
    /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2}
    /Height:/ {h = $2}
    /Map State: IsViewable/ {viewable = 1}
    END {if (w != "") print w, h, x, y, viewable + 0}'
}

# Mapped windows titled "ZEM", one per line: "ID WIDTH HEIGHT X Y".
e2e_zem_windows() {
  local id w h x y viewable
  xwininfo -root -tree 2>/dev/null | awk '/"ZEM":/ {print $1}' | while read -r id; do
    read -r w h x y viewable <<<"$(e2e_geometry "$id")"
    [ "$viewable" = 1 ] && echo "$id $w $h $x $y"
  done
}

# Records whether a main window (anything larger than the question box) has
# ever been mapped.
e2e_note_windows() {
  e2e_zem_windows | awk '$2 >= 640 && $3 >= 480' >>"$E2E_WORK/main-windows"
}

e2e_main_window_seen() { [ -s "$E2E_WORK/main-windows" ]; }

# e2e_window_now FILTER: one look for a mapped "ZEM" window whose line
# matches the awk FILTER; prints "ID WIDTH HEIGHT X Y". Fails the test when
# the intro has ended without one.
e2e_window_now() {
  local line
  e2e_note_windows
  line=$(e2e_zem_windows | awk "$1" | head -n1)
  if [ -n "$line" ]; then
    echo "$line"
    return 0
  fi
  e2e_intro_running || e2e_fail "the intro ended before the window it was waited for appeared"
  return 1
}

# e2e_wait_window SECONDS FILTER: waits for a mapped "ZEM" window whose line
# matches the awk FILTER; prints "ID WIDTH HEIGHT X Y".
e2e_wait_window() { e2e_poll "$1" e2e_window_now "$2"; }

# e2e_window_within WINDOW TOP: whether X window WINDOW is TOP or lies
# inside it.
e2e_window_within() {
  local window=$(($1)) top=$(($2)) parent
  while [ "$window" -gt 1 ]; do
    [ "$window" = "$top" ] && return 0
    parent=$(xwininfo -children -id "$window" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    [ -n "$parent" ] || return 1
    window=$((parent))
  done
  return 1
}

# e2e_keys_reach ID: whether a key pressed now reaches window ID: the focus
# is on it, or (without a window manager nobody sets the focus, and it
# follows the pointer: focus 1, PointerRoot) the pointer is over it while it
# is viewable.
e2e_keys_reach() {
  local id=$1 focus px py w h x y viewable
  focus=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
  if [ "$focus" != 1 ]; then
    e2e_window_within "$focus" "$id"
    return
  fi
  read -r px py <<<"$(xdotool getmouselocation 2>/dev/null | sed -E 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/')"
  read -r w h x y viewable <<<"$(e2e_geometry "$id")"
  [ "$viewable" = 1 ] && ((px >= x && px < x + w && py >= y && py < y + h))
}

# e2e_take_keys ID SECONDS: gives window ID the keyboard as a person would
# (the pointer over it, and a switch to it where the focus is elsewhere)
# until keys reach it three looks in a row (a fullscreen window may still be
# stepping aside when it is first seen), while the intro runs. Without a
# window manager the focus can fall back to the root window when the
# question box or an earlier intro goes, and a fullscreen window that loses
# the focus steps aside until it is switched back to.
e2e_claim_keys() {
  local w h x y viewable look
  read -r w h x y viewable <<<"$(e2e_geometry "$1")"
  [ -n "$w" ] && xdotool mousemove $((x + w / 2)) $((y + h / 2))
  e2e_keys_reach "$1" || xdotool windowfocus "$1" 2>/dev/null
  for look in 1 2 3; do
    sleep 0.1
    e2e_intro_running && e2e_keys_reach "$1" || return 1
  done
}
e2e_take_keys() { e2e_poll "$2" e2e_claim_keys "$1"; }

# e2e_buttons_now ID: one look at the question box ID for its three buttons;
# prints "X Y WIDTH HEIGHT" of each, left to right.
e2e_buttons_now() {
  local buttons
  import -window "$1" -depth 8 "$E2E_WORK/box.ppm" 2>/dev/null || return 1
  buttons=$(python3 "$E2E_HERE/question_buttons.py" "$E2E_WORK/box.ppm" 2>/dev/null)
  [ "$(grep -c . <<<"$buttons")" = 3 ] && echo "$buttons"
}

# e2e_no_button ID X Y: where to click "No" in SDL's question box, window ID
# at X,Y on the screen; prints "X Y". SDL's box has no key for "No", and its
# buttons' places follow its font and layout, so they are found in a picture
# of the box (question_buttons.py): three of them, left to right Yes, No,
# Cancel, as the intro asks for them. The box may be mapped a moment before
# it is drawn: the picture is taken again until the buttons show.
e2e_no_button() {
  local id=$1 x=$2 y=$3 buttons bx by bw bh
  buttons=$(e2e_poll 30 e2e_buttons_now "$id") || return 1
  read -r bx by bw bh <<<"$(sed -n 2p <<<"$buttons")"
  echo $((x + bx + bw / 2)) $((y + by + bh / 2))
}

# e2e_drawn ID: whether window ID shows a drawing (more than two colours),
# not just its background. A box is drawn once its toolkit has set it up and
# runs its message loop: on wine, after the box has been activated, and a
# key sent before that can be lost. Fails the test when the intro ends.
e2e_drawn() {
  e2e_intro_running || e2e_fail "the intro ended while its question was up"
  e2e_colours "$1" 2
}

# e2e_colours ID N: whether window ID now shows more than N colours.
e2e_colours() {
  local colours
  import -window "$1" -depth 8 "$E2E_WORK/drawn.ppm" 2>/dev/null || return 1
  colours=$(identify -format %k "$E2E_WORK/drawn.ppm" 2>/dev/null)
  [[ $colours =~ ^[0-9]+$ ]] && ((colours > $2))
}

# e2e_question: waits for the question box to be drawn and gives it the
# keyboard (e2e_take_keys); prints "ID WIDTH HEIGHT X Y".
e2e_question() {
  local box id w h x y
  box=$(e2e_wait_window 60 '$2 < 640') || e2e_fail "no question box appeared"
  read -r id w h x y <<<"$box"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  e2e_poll 60 e2e_drawn "$id" || e2e_fail "the question box was never drawn"
  e2e_take_keys "$id" 30 || {
    e2e_intro_running || e2e_fail "the intro ended while its question was up"
    e2e_fail "the question box never took the keyboard"
  }
  echo "$box"
}

# e2e_answer native|wine|wine64 yes|no|cancel: answers the start-up question
# as a person would, with the keyboard (and, for SDL's "No", the mouse).
e2e_answer() {
  local kind=$1 answer=$2 box id w h x y click
  box=$(e2e_question) || exit 1
  read -r id w h x y <<<"$box"
  echo "question box $w x $h at $x,$y"
  case "$kind/$answer" in
    */yes) xdotool key Return ;;
    */cancel) xdotool key Escape ;;
    wine*/no) xdotool key n ;;
    native/no)
      click=$(e2e_no_button "$id" "$x" "$y") || e2e_fail "no Yes, No and Cancel buttons found in the question box"
      xdotool mousemove $click click 1 ;;
  esac
}

# e2e_press_escape ID: Escape goes down on window ID and stays down until the
# intro has ended, then comes up, as a finger would hold it on a program that
# is still busy: the key table only sees a key that is down when a frame's
# update runs, and a press and release that both land between two frames
# (during the show's set-up, say) go unseen. The show pauses while its window
# is not active, so a window that loses the keyboard while the key is down
# is given it back and the key pressed again. Fails the test when the intro
# is still running after a minute.
e2e_escape_done() { ! e2e_intro_running || ! e2e_keys_reach "$1"; }
e2e_press_escape() {
  local id=$1 deadline=$((SECONDS + 60))
  while e2e_intro_running && ((SECONDS < deadline)); do
    e2e_take_keys "$id" 5 || continue
    xdotool keydown Escape
    e2e_poll $((deadline - SECONDS)) e2e_escape_done "$id"
    xdotool keyup Escape
  done
  e2e_intro_running && e2e_fail "the intro is still running a minute after Escape went down"
  return 0
}
