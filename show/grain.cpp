// The grain overlay: noise textures, their animation and drawing.
#include "show/grain.h"

#include "gfx/gl.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "show/show_state.h"

#include <cstdlib>

GrainLayer GrainLayers[GrainLayerCount] = {
    {GrainLayerAngles[0], 0}, {GrainLayerAngles[1], 0}, {GrainLayerAngles[2], 0},
    {GrainLayerAngles[3], 0}, {GrainLayerAngles[4], 0}, {GrainLayerAngles[5], 0},
};
int32_t GrainLayerIndex = 0;
int32_t GrainStep = 0;
float GrainClock = 0.0f;

enum : int { GrainSize = 1024 };

// The noise's own generator: a 32-bit xorshift giving four bytes a step. Six
// megabytes of C library rand() would cost more than the rest of set-up.
constexpr uint32_t GrainFirstSeed = 0x2545F491u;
static uint32_t GrainSeed = GrainFirstSeed;

static uint32_t NextGrainWord() {
  GrainSeed ^= GrainSeed << 13;
  GrainSeed ^= GrainSeed >> 17;
  GrainSeed ^= GrainSeed << 5;
  return GrainSeed;
}

void RestartGrainNoise() { GrainSeed = GrainFirstSeed; }

void CreateGrainLayer(GrainLayer& layer) {
  unsigned char* noise = static_cast<unsigned char*>(std::malloc(GrainSize * GrainSize));
  if (!noise) return;
  // Uniform bytes, row by row, left to right.
  for (int i = 0; i < GrainSize * GrainSize; i += 4) {
    const uint32_t word = NextGrainWord();
    for (int k = 0; k < 4; ++k) noise[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }

  // Every pass magnifies the grain, each texel over 2 x 2 pixels, so it
  // needs no mipmaps.
  GLuint name = 0;
  glGenTextures(1, &name);
  layer.texture = name;
  if (name != 0) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, GrainSize, GrainSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise);
  }
  std::free(noise);
}

// The extra time beyond 0.011 s is dropped, so up to about 90 frames per
// second the grain turns by 90 degrees every frame and changes its noise
// every fourth, running through all 24 combinations.
void AnimateGrain(float dt) {
  GrainClock = GrainClock + dt;
  if (GrainClock > 0.011f) {
    GrainStep += 1;
    if (GrainStep > GrainStepCount - 1) {
      GrainStep = 0;
      GrainLayerIndex += 1;
      if (GrainLayerIndex == GrainLayerCount) GrainLayerIndex = 0;
    }
    GrainClock = 0.0f;
  }
}

static void DrawGrainQuad(float x, float y, float width, float height, float s0, float t0, float s1, float t1,
                          int ontoBlack) {
  if (ontoBlack) {
    // Onto black the sum below is the noise itself: written without
    // blending, nothing beneath is read.
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    // Source times one plus destination times the fragment's alpha of 1: the
    // tinted noise is added onto what is already there.
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
  }
  glDisable(GL_LIGHTING);

  // 0.4 x 0.3 units over the whole viewport: the quad's thousandths make
  // each texel 2 x 2 pixels on the 800 x 600 window.
  PushScreenOrtho(0.4, 0.3);
  const GrainLayer& layer = GrainLayers[GrainLayerIndex];
  glBindTexture(GL_TEXTURE_2D, layer.texture);
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glRotatef(layer.angles[GrainStep], 0.0f, 0.0f, 1.0f);
  glMatrixMode(GL_MODELVIEW);

  const float* tint = GrainTints[TintIndex];
  DrawColorQuadUV(x * 0.001f, y * 0.001f, -1.0f, tint[0], tint[1], tint[2], 1.0f, width, height, s0, t0, s1, t1);

  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  PopScreenOrtho();
}

void DrawGrain(float x, float y, float width, float height, float s0, float t0, float s1, float t1) {
  DrawGrainQuad(x, y, width, height, s0, t0, s1, t1, 0);
}

void DrawGrainOntoBlack(float x, float y, float width, float height, float s0, float t0, float s1, float t1) {
  DrawGrainQuad(x, y, width, height, s0, t0, s1, t1, 1);
}
