#!/bin/bash
# End to end, as a person would: start the intro under a private Xvfb, answer
# the question, then end it one of the ways a person can.
#
# usage: shell_e2e.sh native|wine|wine64 PROGRAM CLOSE-HELPER SCENARIO
#   escape      No, then Escape in the window
#   click       No, then a left click in the client area
#   close       No, then the window's close request
#   cancel      Cancel: no main window ever appears
#   fullscreen  Yes: a window covering the whole screen, then Escape
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"

[ $# -eq 4 ] || { echo "usage: $0 native|wine|wine64 PROGRAM CLOSE-HELPER SCENARIO" >&2; exit 2; }
kind=$1 program=$2 closer=$3 scenario=$4

# The Windows intro asks for 800 x 600 itself in fullscreen; a virtual screen
# offers no other mode, so its fullscreen run gets a screen of that size.
screen=1024x768
[ "$kind" != native ] && [ "$scenario" = fullscreen ] && screen=800x600
e2e_start_xvfb "$screen"
screen_w=${screen%x*} screen_h=${screen#*x}

e2e_start_intro "$kind" "$program"

case $scenario in
  escape | click | close)
    e2e_answer "$kind" no
    main=$(e2e_wait_window 60 '$2 >= 640') || e2e_fail "no main window appeared"
    read -r id w h x y <<<"$main"
    echo "main window $id: client $w x $h at $x,$y"
    [ "$w" = 800 ] && [ "$h" = 600 ] || e2e_fail "client area is $w x $h, not 800 x 600"
    # The pointer over the window, as a person's would be; the intro runs
    # on until it is asked to end.
    e2e_take_keys "$id" 60 || {
      e2e_intro_running || e2e_fail "the intro ended before it was asked to"
      e2e_fail "the window never took the keyboard"
    }
    case $scenario in
      escape) e2e_press_escape "$id" ;;
      click) xdotool click 1 ;;
      close) "$closer" "$id" || e2e_fail "could not send the close request" ;;
    esac
    e2e_wait_exit 30 ;;
  cancel)
    e2e_answer "$kind" cancel
    e2e_wait_exit 30
    e2e_main_window_seen && e2e_fail "a main window was mapped after Cancel" ;;
  fullscreen)
    e2e_answer "$kind" yes
    main=$(e2e_wait_window 60 '$2 >= 640') || e2e_fail "no main window appeared"
    read -r id w h x y <<<"$main"
    echo "main window $id: $w x $h at $x,$y"
    [ "$w" = "$screen_w" ] && [ "$h" = "$screen_h" ] && [ "$x" = 0 ] && [ "$y" = 0 ] ||
      e2e_fail "the window does not cover the $screen screen"
    # Switched to, as a person would, until it keeps the keyboard (see
    # e2e_take_keys); Escape gives it back where it loses it again.
    e2e_take_keys "$id" 60 || e2e_fail "the fullscreen window never kept the keyboard"
    e2e_press_escape "$id"
    e2e_wait_exit 30 ;;
  *) echo "$0: unknown scenario '$scenario'" >&2; exit 2 ;;
esac

[ "$E2E_STATUS" = 0 ] || e2e_fail "exit status $E2E_STATUS, not 0"
echo "PASS: $kind $scenario"
