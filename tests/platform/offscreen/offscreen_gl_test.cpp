// The offscreen backend gives a real GL context that the intro's code can
// draw with and read back.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "gfx/gl.h"
#include "gfx/frustum.h"

#include <gtest/gtest.h>

TEST(OffscreenGl, ClearsAndReadsBackTheStage) {
  ASSERT_EQ(OffscreenOpen(), 1);
  SetPerspective(800, 600);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);

  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(799, 599, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The framebuffer-object extension the render targets rely on.
  EXPECT_NE(PlatformGetProcAddress("glGenFramebuffersEXT"), nullptr);
  EXPECT_EQ(PlatformWindowFramebuffer(), 0u);
  OffscreenClose();
}
