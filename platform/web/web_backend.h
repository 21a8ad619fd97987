// The web backend's own declarations, shared by its files and nothing else.
//
// The backend speaks to the browser through Emscripten's html5.h and the
// JavaScript of web_glue.js (Module.zem): the page asks the question, queues
// the input events, keeps the clock and plays the sound. The intro's
// blocking frame loop runs unchanged: Asyncify lets it wait for the page's
// answer, for the next animation frame and for the next event.
#pragma once

#include <cstdint>

// The kinds of event the page queues, packed with their parameter in the
// low 16 bits: kind << 16 | param. The page learns them from the program at
// start-up (web_entry.cpp), so they are stated here alone.
enum : int32_t {
  PageNone = 0,
  PageKeyDown = 1,
  PageKeyUp = 2,
  PageLeftClick = 3,
  PagePointerMove = 4,
  PageHidden = 5,
  PageShown = 6,
  PageQuit = 7,
  PageGraphicsLost = 8,
  PageGraphicsRestored = 9,
};

// Hands the sound the browser wants now to the page: runs the stream's
// passes for that many frames and sends the bytes the play cursor passed.
// The frame loop calls it once per frame, so the music's ticks follow the
// frames of sound produced, never a timer.
void PumpWebSound();

// Whether the question was answered with Yes or No (1) or never (0), for
// the page's closing line.
extern int32_t WebIntroStarted;
