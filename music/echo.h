// Echo lines: two per voice slot (left and right), each a two-second ring of
// single-precision samples with a write index and a read index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "music/module_format.h"

// Two seconds at 44100 Hz. A global rather than a constant because the line
// arithmetic is written against it.
extern int32_t EchoLineLength;

extern float* EchoLineLeft[MaxVoices];
extern int32_t EchoWriteLeft[MaxVoices];
extern int32_t EchoReadLeft[MaxVoices];
extern float* EchoLineRight[MaxVoices];
extern int32_t EchoWriteRight[MaxVoices];
extern int32_t EchoReadRight[MaxVoices];

// Per-slot delays (fractions of EchoLineLength), levels and feedbacks.
using VoiceTable = std::array<float, MaxVoices>;
extern const VoiceTable EchoDelayLeft;
extern const VoiceTable EchoDelayRight;
extern const VoiceTable EchoLevelLeft;
extern const VoiceTable EchoLevelRight;
extern const VoiceTable EchoFeedbackLeft;
extern const VoiceTable EchoFeedbackRight;

// Where the lines' memory comes from: zero-filled blocks, null on failure.
// Tests replace it to see a failed allocation handled.
extern void* (*EchoLineAlloc)(size_t bytes);

// Allocates (or clears, when they exist) all 128 lines and sets their
// indices. Returns 0 when any line cannot be had.
int SetUpEchoLines();
// Frees every line.
void FreeEchoLines();

void SetEchoDelay(float fraction, int32_t& readIndex, const int32_t& writeIndex);

// Passes one sample through a line: returns the input plus what the line
// held at the read index, heard at `level`, and writes level x feedback of
// that back with the input. Read before write: a line whose indices meet
// delays by its full length. Inline because the mixer calls it twice a
// frame per voice.
inline float EchoStep(float input, float level, float* line, int32_t& writeIndex, int32_t& readIndex,
                      float feedback) {
  // The held sample times the level, rounded to single precision. The
  // product of two floats is exact in double, so the single-precision
  // multiply rounds it to the same number.
  const float delayed = line[readIndex] * level;
  line[writeIndex] = static_cast<float>(static_cast<double>(delayed) * feedback + input);
  if (++readIndex > EchoLineLength - 1) readIndex = 0;
  if (++writeIndex > EchoLineLength - 1) writeIndex = 0;
  // Delayed plus input, rounded to single precision. Rounding a sum of two
  // floats first to double and then to single gives the single-precision
  // sum itself (double carries more than twice single's precision plus two
  // bits), so the float addition is the same number.
  return delayed + input;
}
