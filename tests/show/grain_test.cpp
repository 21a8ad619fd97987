// The grain: its step rule, its noise textures and the tinted noise it adds.
#include "show/grain.h"
#include "show/show_state.h"

#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "gfx/screen.h"
#include "platform/offscreen/offscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void ResetGrain() {
  GrainLayerIndex = 0;
  GrainStep = 0;
  GrainClock = 0.0f;
}

TEST(AnimateGrain, StepsOnlyPastElevenMilliseconds) {
  struct Case {
    float dt;
    int steps;  // steps after one update from a fresh clock
  } const cases[] = {
      {0.0f, 0}, {0.011f, 0}, {0.0111f, 1}, {1.0f / 60, 1}, {1.0f, 1}, {100.0f, 1},
  };
  for (const Case& c : cases) {
    ResetGrain();
    AnimateGrain(c.dt);
    EXPECT_EQ(GrainStep, c.steps) << "dt " << c.dt;
    EXPECT_EQ(GrainLayerIndex, 0) << "dt " << c.dt;
    // The time beyond the step is dropped; below it, it gathers.
    EXPECT_EQ(GrainClock, c.steps ? 0.0f : c.dt) << "dt " << c.dt;
  }
  // Two updates of 0.006 s gather past 0.011 s: one step in the second.
  ResetGrain();
  AnimateGrain(0.006f);
  EXPECT_EQ(GrainStep, 0);
  AnimateGrain(0.006f);
  EXPECT_EQ(GrainStep, 1);
}

TEST(AnimateGrain, RunsThroughAllLayersAndStepsInOrder) {
  ResetGrain();
  for (int update = 1; update <= 2 * 24 + 1; ++update) {
    AnimateGrain(1.0f / 60);
    EXPECT_EQ(GrainStep, update % 4) << "update " << update;
    EXPECT_EQ(GrainLayerIndex, (update / 4) % 6) << "update " << update;
  }
}

class GrainGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(OffscreenOpen(800, 600), 1); }
  static void TearDownTestSuite() { OffscreenClose(); }
};

// Each layer is a different patch of uniform noise: every byte value about
// equally often, no mipmaps (the grain is only ever magnified), and
// texturing left off.
TEST_F(GrainGl, LayersHoldUniformNoiseWithoutMipmaps) {
  InitTextureExt();
  std::vector<std::vector<unsigned char>> layers;
  for (int i = 0; i < 2; ++i) {
    GrainLayer layer{GrainLayerAngles[i], 0};
    CreateGrainLayer(layer);
    ASSERT_NE(layer.texture, 0u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    std::vector<unsigned char> texels(1024 * 1024);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    GLint format = 0, secondWidth = -1, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &secondWidth);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_TRUE(format == GL_LUMINANCE || format == GL_LUMINANCE8) << std::hex << format;
    EXPECT_EQ(secondWidth, 0);  // level 0 alone
    EXPECT_EQ(minFilter, GL_NEAREST);  // complete without mipmaps
    layers.push_back(std::move(texels));
  }
  // 4096 of each value are expected; the spread of uniform bytes is about 64.
  std::vector<int> counts(256, 0);
  for (unsigned char b : layers[0]) ++counts[b];
  for (int value = 0; value < 256; ++value) {
    EXPECT_GT(counts[value], 3600) << "value " << value;
    EXPECT_LT(counts[value], 4600) << "value " << value;
  }
  size_t same = 0;
  for (size_t i = 0; i < layers[0].size(); ++i) same += layers[0][i] == layers[1][i];
  EXPECT_LT(same, layers[0].size() / 128);  // about 1 in 256 by chance
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A texel of 0 adds nothing and a texel of 255 the whole tint, onto what is
// already drawn.
TEST_F(GrainGl, DrawAddsTheTintedNoise) {
  // Left half of the texture 0, right half 255; the screen pass shows texels
  // 0 ... 399 across the window, so the window's left half shows texels 0 ... 199.
  std::vector<unsigned char> texels(1024 * 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) texels[y * 1024 + x] = x < 100 ? 0 : 255;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 1024, 1024, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  const uint32_t saved = GrainLayers[0].texture;
  GrainLayers[0].texture = name;
  ResetGrain();

  struct Case {
    uint32_t tint;
    unsigned char background;
    int red, green, blue;  // expected over the bright texels
  } const cases[] = {
      {0, 0, 26, 51, 77},   // 0.1, 0.2, 0.3
      {6, 0, 77, 77, 77},   // 0.3 each
      {3, 100, 151, 177, 126},
  };
  for (const Case& c : cases) {
    TintIndex = c.tint;
    glViewport(0, 0, 800, 600);
    glClearColor(c.background / 255.0f, c.background / 255.0f, c.background / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawGrain(0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    unsigned char dark[4], bright[4];
    glReadPixels(100, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, dark);
    glReadPixels(600, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bright);
    EXPECT_NEAR(dark[0], c.background, 1) << "tint " << c.tint;
    EXPECT_NEAR(dark[2], c.background, 1) << "tint " << c.tint;
    EXPECT_NEAR(bright[0], c.red, 2) << "tint " << c.tint;
    EXPECT_NEAR(bright[1], c.green, 2) << "tint " << c.tint;
    EXPECT_NEAR(bright[2], c.blue, 2) << "tint " << c.tint;
  }
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GrainLayers[0].texture = saved;
  TintIndex = 0;
  glDeleteTextures(1, &name);
}

// Onto black, the noise written without blending is the noise added:
// every channel of the window, alpha too, comes out the same.
TEST_F(GrainGl, OntoBlackMatchesTheNoiseAdded) {
  InitTextureExt();
  const uint32_t saved = GrainLayers[0].texture;
  CreateGrainLayer(GrainLayers[0]);
  ASSERT_NE(GrainLayers[0].texture, 0u);
  ResetGrain();
  for (uint32_t tint : {0u, 3u, 6u}) {
    TintIndex = tint;
    std::vector<unsigned char> added(800 * 600 * 4), written(800 * 600 * 4);
    glViewport(0, 0, 800, 600);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawGrain(0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, added.data());
    glClear(GL_COLOR_BUFFER_BIT);
    DrawGrainOntoBlack(0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, written.data());
    EXPECT_TRUE(added == written) << "tint " << tint;
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "tint " << tint;
  }
  const GLuint made = GrainLayers[0].texture;
  glDeleteTextures(1, &made);
  GrainLayers[0].texture = saved;
  TintIndex = 0;
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
