// The music as the capture hears it: the virtual sound device played for
// exactly each frame's share of sound, the stream refilling what it played.
#pragma once

#include <cstdint>

// Plays the next `frames` sound frames (16-bit stereo, left first) into
// `out`. Until the show starts the music, the device plays silence and its
// cursor stays put, so the stream's first pass fills the very frames that
// follow the update that started the music.
void PlayCaptureSound(int16_t* out, uint32_t frames);
