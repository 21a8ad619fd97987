// The SDL backend's own state and helpers, shared between its files. Nothing
// outside platform/sdl/ includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/stage.h"

// The window and its GL context; null until made and again once released.
extern SDL_Window* MainWindow;
extern SDL_GLContext MainGLContext;

// The event type PostQuit pushes; 0 until the video subsystem has started.
extern uint32_t QuitRequestEvent;

// While the start-up question is up, SIGINT and SIGTERM end it at once
// (sdl_question_signals.cpp). CatchTerminationDuringQuestion, before SDL
// shows the box, puts the backend's handlers in place of SDL's;
// TerminationDuringQuestion, once the box is gone, puts SDL's back and says
// (1) whether such a request came.
void CatchTerminationDuringQuestion();
int TerminationDuringQuestion();

// Windows virtual-key code of an SDL key, or 0x100 (outside the key table)
// for keys that have none.
uint32_t VirtualKeyOf(SDL_Keycode key);

// Prints why the stage was refused (sdl_gl.cpp), if it was: the one line of
// a start-up that failed there. The window's undoing calls it.
void SayStageRefusal();
