#!/usr/bin/env bash
# The Linux intro in hostile surroundings, each ending as designed:
#   no-sound        no sound device: the show runs silent, one line on stderr
#   no-display      no display at all: one line on stderr and a quick end,
#                   never a show that runs unseen
#   small-screen    a 640 x 480 screen: the window fits the screen and the
#                   show runs and ends with Escape
#   sigterm-opening, sigint-opening, sigterm-cycle, sigint-cycle
#                   the signal during the opening lines or the page cycle:
#                   status 0 and nothing of the intro left running
#   sigstop-shatter the intro stopped for ten seconds early in a logo shatter
#                   and continued: the shatter goes on from where it stood
#                   (the stall is not one long step that lets every piece
#                   fall at once), and Escape ends it with status 0
#   close-question  the question box closed instead of answered: status 0
#                   and no main window
#   sigterm-question, sigint-question
#                   the signal while the question waits for an answer: the
#                   intro ends at once with status 0, no main window, and
#                   the box (SDL's child process) gone with it
#   no-stage-framebuffer
#                   an OpenGL without framebuffer objects (Mesa told to
#                   offer version 2.1 without the extension): one line
#                   naming the stage framebuffer, status 0
#   dead-stderr, closed-stdout, no-home, c-locale, read-only-cwd
#                   surroundings the intro must not mind: stderr a pipe
#                   whose reader has gone (and no sound device, so that a
#                   line is written to it), stdout closed, HOME unset,
#                   LC_ALL=C, a working directory on a read-only mount (a
#                   mount namespace of its own, as root may write anywhere
#                   else): the show is drawn and Escape ends it with status 0
#
# usage: hostile_e2e.sh PATH/zem CLOSE-HELPER SCENARIO
# Needs Xvfb, xdotool, ImageMagick's import and python3.
set -u
here=$(dirname "$0")
. "$here/e2e_lib.sh"

[ $# -eq 3 ] || { echo "usage: $0 PROGRAM CLOSE-HELPER SCENARIO" >&2; exit 2; }
program=$1 closer=$2 scenario=$3
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# The intro in the background, its own process recorded (e2e_start_intro);
# intro_pid keeps it after the exit, for the look at what is left.
intro_pid=
start_intro() {
  e2e_start_intro native "$program"
  intro_pid=$E2E_INTRO_PID
}

# Nothing of the intro is left: not the process, not any child of it.
check_nothing_left() {
  kill -0 "$intro_pid" 2>/dev/null && e2e_fail "$scenario: the intro is still running"
  [ -z "$(ps -o pid= --ppid "$intro_pid" 2>/dev/null)" ] || e2e_fail "$scenario: a child of the intro is still running"
}

# The intro started in the surroundings SCENARIO names (see the top).
start_intro_surrounded() {
  local reader writer
  E2E_STATUS=
  case $1 in
    dead-stderr)
      # A FIFO opened for reading and writing, then its reader closed: the
      # writer is left on a pipe nobody reads.
      mkfifo "$E2E_WORK/dead"
      exec {reader}<>"$E2E_WORK/dead" {writer}>"$E2E_WORK/dead"
      exec {reader}<&-
      SDL_AUDIODRIVER=none-such "$program" >"$E2E_WORK/intro.log" 2>&$writer &
      E2E_INTRO_PID=$!
      exec {writer}>&- ;;
    closed-stdout)
      "$program" >&- 2>"$E2E_WORK/intro.log" &
      E2E_INTRO_PID=$! ;;
    no-home)
      env -u HOME "$program" >"$E2E_WORK/intro.log" 2>&1 &
      E2E_INTRO_PID=$! ;;
    c-locale)
      LC_ALL=C "$program" >"$E2E_WORK/intro.log" 2>&1 &
      E2E_INTRO_PID=$! ;;
    read-only-cwd)
      mkdir "$E2E_WORK/read-only"
      unshare --mount sh -c '
        mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && cd "$1" || exit 3
        if touch written 2>/dev/null; then echo "the working directory could be written" >&2; exit 3; fi
        exec "$2"' sh "$E2E_WORK/read-only" "$program" >"$E2E_WORK/intro.log" 2>&1 &
      E2E_INTRO_PID=$! ;;
  esac
  intro_pid=$E2E_INTRO_PID
}

# The intro said exactly one line (it writes nothing to stdout), matching
# PATTERN.
check_one_line() {
  local lines
  lines=$(wc -l <"$E2E_WORK/intro.log")
  [ "$lines" = 1 ] && grep -q "$1" "$E2E_WORK/intro.log" ||
    e2e_fail "$scenario: the intro did not say one line about '$1'"
  echo "the intro said: $(cat "$E2E_WORK/intro.log")"
}

check_status_0() {
  [ "$E2E_STATUS" = 0 ] || e2e_fail "$scenario: exit status $E2E_STATUS, not 0"
}

# The main window after answering No: "ID WIDTH HEIGHT X Y".
main_window() {
  e2e_answer native no >&2
  e2e_wait_window 60 '$2 >= 400' || e2e_fail "$scenario: no main window appeared"
}

# shows MOMENT[,MOMENT...]: whether the window now shows that moment of the
# show; given several, prints those it shows.
shows() {
  local id w h x y
  read -r id w h x y <<<"$main"
  import -window root -crop "${w}x${h}+$x+$y" +repage -depth 8 "$E2E_WORK/shot.ppm" 2>/dev/null &&
    python3 "$here/show_frame_check.py" "$1" "$E2E_WORK/shot.ppm" 2>>"$E2E_WORK/checks.log"
}

# The opening, after the show's set-up: the sound device, opened as the
# set-up's last step, has begun to write (SDL's disk driver, into
# opening.raw), the music, which starts as the lines arrive, has not, and
# the window shows the lines not yet at the edges. Returns 2 once the
# opening is over.
opening_now() {
  local size seen
  size=$(stat -c %s "$E2E_WORK/opening.raw" 2>/dev/null || echo 0)
  ((size > 0)) || return 1
  cmp -s -n "$size" "$E2E_WORK/opening.raw" /dev/zero || return 2
  seen=" $(shows opening,arrived) "
  [[ $seen == *" arrived "* ]] && return 2
  [[ $seen == *" opening "* ]]
}

# The intro started afresh and answered until its opening is seen. The
# show's clock follows its frames, so on a busy machine slow first frames can
# carry the lines to the edges between two looks; then the intro is ended
# and started again, a few times at most.
start_in_opening() {
  local try
  for try in 1 2 3 4 5; do
    rm -f "$E2E_WORK/opening.raw"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$E2E_WORK/opening.raw start_intro
    main=$(main_window)
    e2e_poll 120 opening_now && return 0
    echo "the opening went by unseen (try $try): starting again"
    e2e_end_intro
  done
  e2e_fail "$scenario: the opening was never seen in five starts"
}

# The first logo shatter under way, the one before any held page: 0 when the
# window shows it, with the intro left stopped; 2 once a held page has been
# seen (the page shatter that follows looks the same at its end, with the
# page going instead). The intro is stopped while the window is looked at,
# so that a slow look on a busy machine cannot miss the shatter: each stop
# is itself a stall the show must carry.
first_logo_shatter() {
  local seen
  kill -STOP "$E2E_INTRO_PID"
  seen=" $(shows hold,shatter) "
  [[ $seen == *" hold "* ]] && return 2
  [[ $seen == *" shatter "* ]] && return 0
  kill -CONT "$E2E_INTRO_PID"
  return 1
}

# The show is on the screen: its window shows more than one colour (during
# its set-up it is black).
show_drawn() {
  local id
  read -r id _ <<<"$main"
  e2e_intro_running || e2e_fail "$scenario: the intro ended on its own"
  e2e_colours "$id" 1
}

# Escape on the main window ends the intro with status 0, and nothing of it
# is left.
escape_ends_it() {
  local id
  read -r id _ <<<"$main"
  e2e_press_escape "$id"
  e2e_wait_exit 60
  check_status_0
  check_nothing_left
}

case $scenario in
  no-display)
    # No X server, no Wayland: SDL may still start a driver that shows
    # nothing; the intro must notice and end. A console login has a runtime
    # folder of its own (without one, the Wayland library's probe complains
    # on stderr by itself).
    mkdir -m 700 "$E2E_WORK/runtime"
    unset DISPLAY WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR=$E2E_WORK/runtime
    start_intro
    e2e_wait_exit 30
    check_one_line "no display"
    check_nothing_left
    ;;
  no-sound)
    e2e_start_xvfb 1024x768
    SDL_AUDIODRIVER=none-such start_intro
    main=$(main_window)
    # The line comes at the end of the show's set-up.
    e2e_poll 120 grep -q "no sound device" "$E2E_WORK/intro.log" ||
      e2e_fail "$scenario: the intro never said it has no sound device"
    e2e_poll 120 show_drawn || e2e_fail "$scenario: the show was never drawn"
    check_one_line "no sound device"
    read -r id _ <<<"$main"
    e2e_press_escape "$id"
    e2e_wait_exit 60
    check_status_0
    check_one_line "no sound device"
    ;;
  small-screen)
    e2e_start_xvfb 640x480
    start_intro
    main=$(main_window)
    read -r _ w h x y <<<"$main"
    echo "main window $w x $h at $x,$y"
    ((w <= 640 && h <= 480 && x >= 0 && y >= 0)) || e2e_fail "$scenario: the window does not fit the 640 x 480 screen"
    e2e_poll 120 show_drawn || e2e_fail "$scenario: the show was never drawn"
    escape_ends_it
    ;;
  sigterm-opening | sigint-opening | sigterm-cycle | sigint-cycle)
    signal=${scenario%-*}
    e2e_start_xvfb 1024x768
    if [[ $scenario == *-cycle ]]; then
      start_intro
      main=$(main_window)
      # The page cycle: a held page on its grain, within a few minutes (a
      # frame under llvmpipe on a busy machine can take a while, and the
      # show's clock follows the frames).
      e2e_poll 240 shows hold || e2e_fail "$scenario: no held page was seen"
      echo "the page cycle is on"
    else
      start_in_opening
      echo "the opening is on"
    fi
    kill -"${signal^^}" "$E2E_INTRO_PID"
    e2e_wait_exit 30
    check_status_0
    check_nothing_left
    ;;
  sigstop-shatter)
    e2e_start_xvfb 1024x768
    start_intro
    main=$(main_window)
    # The tile reveal, then the first logo shatter under way (some of the
    # page shows, less than half), found with the intro stopped.
    e2e_poll 240 shows reveal || e2e_fail "$scenario: no tile reveal was seen"
    e2e_poll 400 first_logo_shatter || e2e_fail "$scenario: the first logo shatter was not seen under way"
    echo "a logo shatter is under way"
    # The stall itself: ten seconds stopped, whatever the machine does.
    sleep 10
    kill -CONT "$E2E_INTRO_PID"
    # Across the stall at most a quarter second of show time passes: the
    # first look after it still finds the shatter under way, not the page
    # the whole wall would have uncovered falling as one.
    shows falling || e2e_fail "$scenario: after the stall the shatter was not where it stood (checks.log: $(tail -1 "$E2E_WORK/checks.log"))"
    echo "the shatter goes on after the stall"
    # And it goes on to the held page.
    e2e_poll 120 shows hold || e2e_fail "$scenario: the show did not go on to the held page"
    escape_ends_it
    ;;
  close-question)
    e2e_start_xvfb 1024x768
    start_intro
    box=$(e2e_question) || exit 1
    read -r id _ <<<"$box"
    "$closer" "$id" || e2e_fail "$scenario: could not send the close request"
    e2e_wait_exit 30
    check_status_0
    e2e_main_window_seen && e2e_fail "$scenario: a main window was mapped after the box was closed"
    check_nothing_left
    ;;
  sigterm-question | sigint-question)
    signal=${scenario%-*}
    e2e_start_xvfb 1024x768
    start_intro
    e2e_question >/dev/null || exit 1
    # What shows the box: the intro and any process it started for it.
    box_processes=$(ps -o pid= --ppid "$E2E_INTRO_PID")
    echo "the question is up (box processes: ${box_processes:-none of its own})"
    signalled=$(date +%s%N)
    kill -"${signal^^}" "$E2E_INTRO_PID"
    e2e_wait_exit 10
    echo "ended $(( ($(date +%s%N) - signalled) / 1000000 )) ms after the signal"
    check_status_0
    e2e_main_window_seen && e2e_fail "$scenario: a main window was mapped after the signal"
    check_nothing_left
    for pid in $box_processes; do
      kill -0 "$pid" 2>/dev/null && e2e_fail "$scenario: the box's process $pid is still running"
    done
    [ -z "$(e2e_zem_windows)" ] || e2e_fail "$scenario: a ZEM window is still on the screen: $(e2e_zem_windows)"
    ;;
  no-stage-framebuffer)
    e2e_start_xvfb 1024x768
    MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object start_intro
    e2e_answer native no
    e2e_wait_exit 60
    check_status_0
    check_one_line "no stage framebuffer"
    check_nothing_left
    ;;
  dead-stderr | closed-stdout | no-home | c-locale | read-only-cwd)
    e2e_start_xvfb 1024x768
    start_intro_surrounded "$scenario"
    main=$(main_window)
    e2e_poll 120 show_drawn || e2e_fail "$scenario: the show was never drawn"
    escape_ends_it
    ;;
  *) echo "$0: unknown scenario '$scenario'" >&2; exit 2 ;;
esac
echo "PASS: $scenario"
