// The three matrix stacks and the matrix calls, computed in float as a GL
// implementation keeps them.
#include "gfx/fixed/fixed_enums.h"
#include "gfx/fixed/fixed_gl.h"
#include "gfx/fixed/fixed_state.h"

#include <cmath>

// One stack per matrix mode, indexed by CurrentMatrixStack; each stack's top indexes the matrix
// the calls below read and change, and it starts at 0 after ResetMatrices.
FixedMatrixStack MatrixStacks[MatrixStackCount];
int CurrentMatrixStack = MatrixModelview;

// Gives the top of the named stack, whatever the matrix mode, so FixedLightfv can read the
// modelview while another mode is current.
FixedMatrix& CurrentMatrix(int stack) { return MatrixStacks[stack].entries[MatrixStacks[stack].top]; }

// Column-major 4 x 4: indices 0, 5, 10 and 15 lie on the diagonal, and those are exactly the ones
// where i % 5 is 0.
void SetIdentity(FixedMatrix& matrix) {
  for (int i = 0; i < 16; ++i) matrix.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Computes a times b, column-major, into a temporary first, so out may be a or b itself, as
// MultiplyCurrent passes the current matrix as both a and out.
void MultiplyMatrices(const FixedMatrix& a, const FixedMatrix& b, FixedMatrix& out) {
  FixedMatrix product;
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
      product.m[column * 4 + row] = sum;
    }
  out = product;
}

// Takes the inverse transpose of the modelview's upper 3 x 3 into a column-major mat3, so normals
// stay perpendicular under non-uniform scale.
void NormalMatrix(const FixedMatrix& modelview, float out[9]) {
  // a[row][column] of the upper 3 x 3.
  auto a = [&](int row, int column) { return modelview.m[column * 4 + row]; };
  const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  const float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  const float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  const float c10 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  const float c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  const float c12 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  const float c20 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  const float c21 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  const float c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  const float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  // A singular matrix has no inverse, so the identity goes out instead; i % 4 picks 0, 4 and 8,
  // the diagonal of a 3 x 3.
  if (det == 0.0f) {
    for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return;
  }
  // The inverse transpose is the cofactor matrix over the determinant;
  // stored column-major, out[column * 3 + row] = cofactor(row, column).
  const float cofactor[3][3] = {{c00, c01, c02}, {c10, c11, c12}, {c20, c21, c22}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) out[column * 3 + row] = cofactor[row][column] / det;
}

// Only the bottom entry of each stack is reset: deeper entries are always overwritten by a push
// before they can be read.
void ResetMatrices() {
  for (FixedMatrixStack& stack : MatrixStacks) {
    stack.top = 0;
    SetIdentity(stack.entries[0]);
  }
  CurrentMatrixStack = MatrixModelview;
}

// Right-multiplies, current = current times by, so the last call made is the first applied to each
// vertex, as in GL.
static void MultiplyCurrent(const FixedMatrix& by) {
  FixedMatrix& current = CurrentMatrix(CurrentMatrixStack);
  MultiplyMatrices(current, by, current);
}

void FixedMatrixMode(unsigned mode) {
  FixedReady();
  switch (mode) {
    case FixedModelview: CurrentMatrixStack = MatrixModelview; break;
    case FixedProjection: CurrentMatrixStack = MatrixProjection; break;
    case FixedTextureMatrix: CurrentMatrixStack = MatrixTexture; break;
    default: FixedRefuse(GL_INVALID_ENUM, "glMatrixMode: only modelview, projection and texture");
  }
}

void FixedLoadIdentity() {
  FixedReady();
  SetIdentity(CurrentMatrix(CurrentMatrixStack));
}

void FixedPushMatrix() {
  FixedReady();
  FixedMatrixStack& stack = MatrixStacks[CurrentMatrixStack];
  // The top may only reach MatrixStackDepth - 1; a push there is refused, and the stack is left as
  // it was.
  if (stack.top + 1 >= MatrixStackDepth) {
    FixedRefuse(FixedStackOverflow, "glPushMatrix: the matrix stack is full");
    return;
  }
  // The new top starts as a copy of the old, so a later pop restores the old one unchanged.
  stack.entries[stack.top + 1] = stack.entries[stack.top];
  stack.top += 1;
}

void FixedPopMatrix() {
  FixedReady();
  FixedMatrixStack& stack = MatrixStacks[CurrentMatrixStack];
  // At 0 only the bottom matrix remains; a refused pop leaves it in place.
  if (stack.top == 0) {
    FixedRefuse(FixedStackUnderflow, "glPopMatrix: the matrix stack is empty");
    return;
  }
  stack.top -= 1;
}

void FixedTranslatef(float x, float y, float z) {
  FixedMatrix t;
  SetIdentity(t);
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  MultiplyCurrent(t);
}

void FixedScalef(float x, float y, float z) {
  FixedMatrix s;
  SetIdentity(s);
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  MultiplyCurrent(s);
}

void FixedRotatef(float angle, float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0f) return;  // no axis: GL leaves the matrix as it is
  x /= length;
  y /= length;
  z /= length;
  // For example, a 90 degree turn about (0, 0, 1) gives c = 0 and s = 1, so m[1] = 1 and m[4] =
  // -1: column 0 becomes (0, 1, 0) and x turns into y.
  const float radians = angle * static_cast<float>(M_PI / 180.0);
  const float c = std::cos(radians), s = std::sin(radians), k = 1.0f - c;
  FixedMatrix r;
  SetIdentity(r);
  r.m[0] = x * x * k + c;
  r.m[1] = y * x * k + z * s;
  r.m[2] = x * z * k - y * s;
  r.m[4] = x * y * k - z * s;
  r.m[5] = y * y * k + c;
  r.m[6] = y * z * k + x * s;
  r.m[8] = x * z * k + y * s;
  r.m[9] = y * z * k - x * s;
  r.m[10] = z * z * k + c;
  MultiplyCurrent(r);
}

void FixedFrustum(double left, double right, double bottom, double top, double nearPlane, double farPlane) {
  if (nearPlane <= 0.0 || farPlane <= 0.0 || left == right || bottom == top || nearPlane == farPlane) {
    FixedRefuse(GL_INVALID_VALUE, "glFrustum: an empty or inverted volume");
    return;
  }
  const float l = static_cast<float>(left), r = static_cast<float>(right);
  const float b = static_cast<float>(bottom), t = static_cast<float>(top);
  const float n = static_cast<float>(nearPlane), f = static_cast<float>(farPlane);
  // Zero-initialised rather than identity, because m[15] must stay 0 so that w takes -z from
  // m[11].
  FixedMatrix p{};
  p.m[0] = 2.0f * n / (r - l);
  p.m[5] = 2.0f * n / (t - b);
  p.m[8] = (r + l) / (r - l);
  p.m[9] = (t + b) / (t - b);
  // For n = 1 and f = 3, m[10] = -2 and m[14] = -3: a point at z = -1 gives clip z = -1 and w = 1,
  // so the near plane lands at depth -1.
  p.m[10] = -(f + n) / (f - n);
  p.m[11] = -1.0f;
  p.m[14] = -(2.0f * f * n) / (f - n);
  MultiplyCurrent(p);
}

void FixedOrtho(double left, double right, double bottom, double top, double nearPlane, double farPlane) {
  // Unlike glFrustum, negative or reversed near and far are accepted; only an empty volume would
  // divide by zero.
  if (left == right || bottom == top || nearPlane == farPlane) {
    FixedRefuse(GL_INVALID_VALUE, "glOrtho: an empty volume");
    return;
  }
  const float l = static_cast<float>(left), r = static_cast<float>(right);
  const float b = static_cast<float>(bottom), t = static_cast<float>(top);
  const float n = static_cast<float>(nearPlane), f = static_cast<float>(farPlane);
  FixedMatrix o;
  SetIdentity(o);
  o.m[0] = 2.0f / (r - l);
  o.m[5] = 2.0f / (t - b);
  o.m[10] = -2.0f / (f - n);
  // For l = 0 and r = 2, m[0] = 1 and m[12] = -1, so x = 0 maps to -1 and x = 2 maps to 1.
  o.m[12] = -(r + l) / (r - l);
  o.m[13] = -(t + b) / (t - b);
  o.m[14] = -(f + n) / (f - n);
  MultiplyCurrent(o);
}
