// Reading the stage back through two pixel-buffer objects: the read of one
// frame is started right after it is drawn and collected a frame later, so
// the copy overlaps the drawing of the next frame.
#pragma once

#include <cstdint>

// Makes the two buffers; 0 when the context lacks them.
int OpenReadback();

// Starts reading the frame just drawn.
void StartReadback();

// Copies the frame whose read was started before the last StartReadback
// (or, with `newest`, the one started last) into `out` (StageBytes).
// Returns 0 when the buffer cannot be mapped.
int CollectReadback(uint8_t* out, bool newest);

// Time spent starting and collecting reads goes to LapReadback.
void CloseReadback();
