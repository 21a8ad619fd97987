// The echo and accumulation stage of the mixer: one voice's panned inputs
// through its left and right echo lines and added into the output frames.
#pragma once

#include <cstdint>

// What a voice feeds its two echo lines in one frame.
struct PanPair {
  float left;
  float right;
};
static_assert(sizeof(PanPair) == 2 * sizeof(float), "pairs are read four at a time as floats");

// One voice's two echo lines with their indices and settings.
struct EchoPair {
  float* leftLine;
  int32_t& leftWrite;
  int32_t& leftRead;
  float* rightLine;
  int32_t& rightWrite;
  int32_t& rightRead;
  float leftLevel, rightLevel, leftFeedback, rightFeedback;
};

// Passes `count` frames of one voice through both of its echo lines and adds
// them into the frames (left, right, signed 16-bit), the lines' indices
// advancing. The same samples as EchoStep and a saturating add frame by
// frame.
void EchoAndAccumulate(const PanPair* pairs, int16_t* frames, uint32_t count, EchoPair& echo);
