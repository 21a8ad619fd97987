// The offscreen backend's own calls, for tests and tools: a GL context with
// no window. Nothing in the intro itself uses these.
#pragma once

#include "platform/stage_size.h"

// Makes an OpenGL compatibility context current on an EGL surfaceless
// display with a pbuffer of width x height (the stage's size unless told). Returns 1
// on success, 0 with one line on stderr otherwise. Safe to call again after
// OffscreenClose; while a context is open it returns 1 and keeps it.
int OffscreenOpen(int width = StageWidth, int height = StageHeight);

// Releases the context, the pbuffer and the display.
void OffscreenClose();

// The answer the start-up question gets when the intro runs here: there is
// no one to ask. AnswerNo (windowed) unless told otherwise.
void OffscreenSetAnswer(int answer);

// Whether PostQuit has been called since the last OffscreenClearQuit (or
// since the frame loop took the request).
int OffscreenQuitPosted();
void OffscreenClearQuit();

// Makes AllocZeroedBlock fail (return null) once `granted` more blocks have
// been handed out; -1 lets every allocation through again. For tests of
// what a program does without its memory.
void OffscreenFailBlocksAfter(int granted);
