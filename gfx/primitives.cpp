// Immediate-mode quads and lines.
#include "gfx/primitives.h"

#include "gfx/gl.h"
#include "platform/stage_size.h"

void DrawTexturedQuad(float x, float y, float width, float height, float angle, int texture, float scale, int flip,
                      int filter, float offset) {
  // Translate, scale and rotate go in this order, so each vertex is turned about z first, then
  // scaled, then moved to (x, y, -1). The push and pop keep the caller's matrix.
  glPushMatrix();
  glTranslatef(x, y, -1.0f);
  glScalef(scale, scale, 1.0f);
  glRotatef(angle, 0.0f, 0.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  // Both filters stay set on the texture after the call.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);

  const float halfWidth = static_cast<float>(width / 2.0);
  const float halfHeight = static_cast<float>(height / 2.0);
  const float low = offset;
  const float high = offset + 1.0f;
  // flip != 0 puts t = offset on the -height/2 edge; flip = 0 mirrors.
  const float bottomT = flip ? low : high;
  const float topT = flip ? high : low;
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(low, bottomT);
  glVertex3f(-halfWidth, -halfHeight, 0.0f);
  glTexCoord2f(low, topT);
  glVertex3f(-halfWidth, halfHeight, 0.0f);
  glTexCoord2f(high, topT);
  glVertex3f(halfWidth, halfHeight, 0.0f);
  glTexCoord2f(high, bottomT);
  glVertex3f(halfWidth, -halfHeight, 0.0f);
  glEnd();

  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
}

void DrawColorQuad(float x, float y, float z, float red, float green, float blue, float alpha, float width,
                   float height) {
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  glTranslatef(x, y, z);
  glColor4f(red, green, blue, alpha);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  // t runs from 1 on the y = 0 edge to 0 on the y = height edge, and s from 0 at x = 0 to 1 at x =
  // width.
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(width, 0.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(0.0f, height, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(width, height, 0.0f);
  glEnd();
  glPopMatrix();
}

void DrawColorQuadUV(float x, float y, float z, float red, float green, float blue, float alpha, float width,
                     float height, float s0, float t0, float s1, float t1) {
  // Sizes come in thousandths; the factor is one thousandth as a float,
  // widened to double for the product.
  const double thousandth = 0.0010000000474974513;
  // A width of 500 gives 0.5 units.
  const float w = static_cast<float>(width * thousandth);
  const float h = static_cast<float>(height * thousandth);
  glDisable(GL_DEPTH_TEST);
  glPushMatrix();
  glTranslatef(x, y, z);
  glColor4f(red, green, blue, alpha);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  // t1 lies on the y = 0 edge and t0 on the top edge, s0 on the left and s1 on the right.
  glTexCoord2f(s0, t1);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glTexCoord2f(s0, t0);
  glVertex3f(0.0f, h, 0.0f);
  glTexCoord2f(s1, t0);
  glVertex3f(w, h, 0.0f);
  glTexCoord2f(s1, t1);
  glVertex3f(w, 0.0f, 0.0f);
  glEnd();
  glPopMatrix();
}

void DrawScanLine(float grey, float y) {
  glDisable(GL_DEPTH_TEST);
  // A crisp one-pixel line: multisampling would smear it over two rows.
  glDisable(GL_MULTISAMPLE);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -1.0f);
  glColor4f(grey, grey, grey, 1.0f);
  glBegin(GL_LINES);
  glVertex2f(0.0f, y);
  glVertex2f(StageWidth, y);
  glEnd();
  glPopMatrix();
  // GL_MULTISAMPLE is turned back on whatever its state was before the call.
  glEnable(GL_MULTISAMPLE);
}
