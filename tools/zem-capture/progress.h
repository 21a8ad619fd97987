// The progress line on a terminal: percent, frames, speed as a multiple of
// real time, and time left. Nothing at all when stderr is not a terminal.
#pragma once

#include <cstdint>

// Starts the clock; `fps` turns frames into show time.
void StartProgress(int64_t totalFrames, double fps);

// Redraws the line after `done` frames, at most a few times a second.
void ShowProgress(int64_t done);

// Clears the line so the next message starts on a clean one.
void EndProgress();
