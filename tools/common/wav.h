// The header of the WAV files the tools write: 44100 Hz, 16-bit, stereo PCM,
// the intro's own output format.
#pragma once

#include <cstdint>

constexpr int WavHeaderBytes = 44;

// Fills the 44-byte RIFF header for `dataBytes` bytes of frames.
void MakeWavHeader(uint8_t header[WavHeaderBytes], uint32_t dataBytes);
