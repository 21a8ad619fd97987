// The music as the tools hear it: the virtual sound device played for a
// given number of frames, the stream refilling what it played, exactly what
// the live device is handed.
#pragma once

#include <cstdint>

// Plays the next `frames` sound frames (16-bit stereo, left first) into
// `out`, in passes of 10 ms as the live stream makes them. Until the music
// starts, the device plays silence and its cursor stays put, so the stream's
// first pass fills the very frames that follow the start.
void PlayVirtualSound(int16_t* out, uint32_t frames);
