// The moving, tinted film grain under the text pages.
#pragma once

#include "assets/grain.h"

#include <cstdint>

struct GrainLayer {
  const float* angles;  // GrainStepCount texture rotations in degrees
  uint32_t texture;     // the layer's noise texture; 0 until made
};

extern GrainLayer GrainLayers[GrainLayerCount];
// The layer and the rotation step in use, and the seconds gathered toward
// the next step.
extern int32_t GrainLayerIndex;
extern int32_t GrainStep;
extern float GrainClock;

// A 1024 x 1024 luminance texture of random bytes, nearest-filtered, without
// mipmaps: the grain is only ever magnified.
void CreateGrainLayer(GrainLayer& layer);
// Starts the noise's generator again from its seed, so that the layers made
// again in their order get the noise they had (and leave the generator
// where it was).
void RestartGrainNoise();
// At most one step per update, once more than 0.011 s have gathered.
void AnimateGrain(float dt);
// One quad of tinted noise added onto what is already drawn.
void DrawGrain(float x, float y, float width, float height, float s0, float t0, float s1, float t1);
// The same onto a viewport the caller has made black, where the sum is the
// noise itself: the noise is written without blending.
void DrawGrainOntoBlack(float x, float y, float width, float height, float s0, float t0, float s1, float t1);
