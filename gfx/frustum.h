// The window's viewport and perspective projection.
#pragma once

// Viewport (0, 0, width, height) and a perspective with a vertical field of
// view of about 53 degrees, near plane 0.01, far plane 3000. Leaves the
// matrix mode at GL_MODELVIEW with an identity modelview matrix.
void SetPerspective(int width, int height);

// The projection matrix SetPerspective makes, column-major as GL keeps it,
// for work that transforms vertices itself.
void PerspectiveMatrix(int width, int height, float out[16]);

// glFrustum over +-halfHeight*aspect horizontally and +-halfHeight vertically.
void ApplyFrustum(double halfHeight, double aspect, double nearPlane, double farPlane);
