// The grain overlay's constant data: the texture turns of each noise layer and
// the seven tints the grain takes on, one per page change.
#pragma once

#include <cstdint>

constexpr int32_t GrainLayerCount = 6;
constexpr int32_t GrainStepCount = 4;
constexpr int32_t GrainTintCount = 7;

// Texture rotation in degrees for each layer and step.
extern const float GrainLayerAngles[GrainLayerCount][GrainStepCount];

// Red, green and blue added by a full-white grain texel.
extern const float GrainTints[GrainTintCount][3];
