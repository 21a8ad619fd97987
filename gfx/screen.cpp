// The y-down orthographic screen projection.
#include "gfx/screen.h"

#include "gfx/gl.h"

void PushScreenOrtho(double width, double height) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Bottom = height and top = 0: y grows downward.
  glOrtho(0.0, width, height, 0.0, 0.1, 100.0);
}

void PopScreenOrtho() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
