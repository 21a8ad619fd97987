// A stand-in show for builds without the real one: it clears the window to
// black every frame and ends the program on Escape or a left click, so the
// shell can be run and tested whole.
#include "app/shell.h"
#include "gfx/gl.h"
#include "platform/platform.h"

int SetUpShow() { return 1; }

void UpdateShow(float) {
  if (KeyState[VK_CODE_ESCAPE] == 1) PostQuit();
}

void RenderShow() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ReleaseWorkBuffers() {}
