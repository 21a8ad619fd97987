// The mixer: resamples the live voices into 16-bit stereo frames, pans them,
// passes them through their echo lines, and runs the music's tick every 882
// frames of output.
#pragma once

#include <cstdint>

#include "music/echo.h"

// Output frames per tick: 44100 / 50.
constexpr uint32_t FramesPerTick = 882;

// Constant-power pan gains per voice slot, repeating every four slots.
extern const VoiceTable VoicePanLeft;
extern const VoiceTable VoicePanRight;

// Frames left until the next tick; 0 at start, so the first fill ticks
// before it mixes anything.
extern uint32_t FramesToTick;
// The tick the fill calls; installed by the stream's start.
extern void (*TickCallback)();

// Writes `frames` frames (left, right, signed 16-bit) and returns the address
// just past the last one.
int16_t* MixVoices(int16_t* frames, uint32_t count);

// Fills one region of the output buffer: bytes / 4 whole frames, calling the
// tick on schedule. Trailing bytes of a region that are not a whole frame
// are left alone. The one fill path of the live stream, the WAV writer and
// the tests.
void FillAudio(uint8_t* region, uint32_t bytes);

// Back to the zero state of program start (tests, tools).
void ClearMixer();
