// The window's viewport and perspective projection.
#include "gfx/frustum.h"

#include "gfx/gl.h"

// 0.005 at the near plane 0.01 gives tan(fov/2) = 0.5; the constant is the
// single-precision value of 0.005 widened to double.
constexpr double HalfHeight = 0.0049999998882413;
constexpr double NearPlane = 0.01;
constexpr double FarPlane = 3000.0;

void SetPerspective(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The aspect is width / height, so an 800 x 600 window gets a half-width of 0.005 x 1.333 =
  // 0.00667 at the near plane.
  ApplyFrustum(HalfHeight, static_cast<double>(width) / static_cast<double>(height), NearPlane, FarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void PerspectiveMatrix(int width, int height, float out[16]) {
  const double halfWidth = HalfHeight * (static_cast<double>(width) / static_cast<double>(height));
  for (int i = 0; i < 16; ++i) out[i] = 0.0f;
  // This is the glFrustum matrix for a symmetric frustum, where 2n/(r-l) reduces to n/halfWidth.
  // An 800 x 600 window gives out[0] = 1.5 and out[5] = 2. Indices 11 and 14 are the column-major
  // places of the -1 and the depth offset.
  out[0] = static_cast<float>(NearPlane / halfWidth);
  out[5] = static_cast<float>(NearPlane / HalfHeight);
  out[10] = static_cast<float>(-(FarPlane + NearPlane) / (FarPlane - NearPlane));
  out[11] = -1.0f;
  out[14] = static_cast<float>(-2.0 * FarPlane * NearPlane / (FarPlane - NearPlane));
}

void ApplyFrustum(double halfHeight, double aspect, double nearPlane, double farPlane) {
  const double halfWidth = halfHeight * aspect;
  // glFrustum multiplies onto the current matrix, which is why SetPerspective loads the identity
  // first.
  glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
}
