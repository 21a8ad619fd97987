// Reading the stage back through two pixel-buffer objects: the read of one
// frame is started right after it is drawn and collected a frame later, so
// the copy overlaps the drawing of the next frame.
#pragma once

#include <cstdint>
#include <string>

// Makes the two buffers; an empty string, or the reason the context cannot.
std::string OpenReadback();

// Starts reading the frame just drawn.
void StartReadback();

// Copies the oldest frame whose read was started and not yet collected into
// `out` (StageBytes). Returns an empty string, or the reason it could not.
std::string CollectReadback(uint8_t* out);

// Time spent starting and collecting reads goes to LapReadback.
void CloseReadback();
