// A GL context on the offscreen backend for the toolkit's GL tests, with the
// extensions loaded, a cleared 800 x 600 window in its first state, and a
// check that no test leaves a GL error behind.
#pragma once

#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "gfx/frustum.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <array>

class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(OffscreenOpen(800, 600), 1);
    InitTextureExt();
    ASSERT_EQ(InitFramebufferExt(), 1);
  }
  static void TearDownTestSuite() { OffscreenClose(); }

  void SetUp() override {
    FboBindFramebuffer(GL_FRAMEBUFFER_EXT, PlatformWindowFramebuffer());
    SetPerspective(800, 600);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

using Pixel = std::array<int, 3>;

// The colour of window pixel (x, y), y counted from the top as on screen.
inline Pixel ScreenPixel(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

inline GLint GetInteger(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

inline std::array<float, 16> GetMatrix(GLenum name) {
  std::array<float, 16> m{};
  glGetFloatv(name, m.data());
  return m;
}

inline GLint TextureParameter(GLenum target, GLenum name) {
  GLint value = 0;
  glGetTexParameteriv(target, name, &value);
  return value;
}
