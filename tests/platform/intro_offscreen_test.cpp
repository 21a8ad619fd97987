// The whole shell on the offscreen backend: the real start-up, frame loop and
// exit sequence with a real GL context, driven by a small test show.
#include "app/shell.h"
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"
#include "show/show_clock.h"

#include <gtest/gtest.h>

namespace {

int FramesRendered;
int UpdatesWithOtherSteps;
int SetUpCalls;
int ReleaseCalls;
GLint SetUpViewport[4];
unsigned char LastPixel[4];

}  // namespace

int SetUpShow() {
  ++SetUpCalls;
  glGetIntegerv(GL_VIEWPORT, SetUpViewport);
  return 1;
}

void UpdateShow(float dt) {
  if (dt != ShowStep) ++UpdatesWithOtherSteps;
  if (KeyState[VK_CODE_ESCAPE] == 1) PostQuit();
}

void RenderShow(float) {
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, LastPixel);
  // After the third frame Escape goes down, the way the window procedure
  // would set it; the next update that falls due sees it.
  if (++FramesRendered == 3) KeyState[VK_CODE_ESCAPE] = 1;
}

void RemakeShowGraphics() {}

void ReleaseWorkBuffers() { ++ReleaseCalls; }

TEST(IntroOffscreen, RunsFromStartToEscape) {
  OffscreenSetAnswer(AnswerNo);
  EXPECT_EQ(RunIntro(), 0);
  EXPECT_EQ(SetUpCalls, 1);
  // The show was set up with the window's projection in place.
  EXPECT_EQ(SetUpViewport[2], 800);
  EXPECT_EQ(SetUpViewport[3], 600);
  EXPECT_GE(FramesRendered, 3);
  EXPECT_EQ(UpdatesWithOtherSteps, 0);
  EXPECT_EQ(LastPixel[1], 255);
  EXPECT_EQ(ReleaseCalls, 1);
  EXPECT_EQ(WindowActive, 1);
  EXPECT_EQ(OffscreenQuitPosted(), 0);  // the loop took the request
  // The context is gone, and can be opened again.
  ASSERT_EQ(OffscreenOpen(), 1);
  OffscreenClose();
}
