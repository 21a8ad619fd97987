// The window's viewport and perspective projection.
#include "gfx/frustum.h"

#include "gfx/gl.h"

void SetPerspective(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // 0.005 at the near plane 0.01 gives tan(fov/2) = 0.5; the constant is the
  // single-precision value of 0.005 widened to double.
  ApplyFrustum(0.0049999998882413, static_cast<double>(width) / static_cast<double>(height), 0.01, 3000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void ApplyFrustum(double halfHeight, double aspect, double nearPlane, double farPlane) {
  const double halfWidth = halfHeight * aspect;
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}
