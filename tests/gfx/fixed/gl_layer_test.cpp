// The GL 1.x subset the show draws with: flat shading's colour, the lighting
// equation and colour material, texture modulation through the texture
// matrix, each draw seeing the state of its moment, client arrays in every
// layout, refusals of calls outside the subset, RGB read-back, a fresh
// context after the old one is closed, and (through the layer) a context
// given back after a loss.
//
// The same cases run in two builds: on the driver's own fixed-function
// pipeline, which shows the expectations are GL's, and through the layer on
// shaders (ZEM_GL_LAYER) on an OpenGL ES 3 context.
#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

using Pixel = std::array<int, 3>;

// Pixel (x, y) of the window, y from the bottom.
Pixel At(int x, int y) {
  unsigned char p[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void ExpectNear(const Pixel& got, const Pixel& want, const char* what, int tolerance = 2) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

// One window unit per pixel, y upward, the drawing plane at z = -1.
void PixelSpace() {
  glViewport(0, 0, 800, 600);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 800.0, 0.0, 600.0, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Makes and binds an RGBA texture of these texels, sampled nearest.
GLuint BindNearestTexture(int width, int height, const unsigned char* texels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  return name;
}

// A quad from (x0, y0) to (x1, y1), counter-clockwise, normal toward the
// eye, one colour per corner (null: the current colour throughout).
void Quad(float x0, float y0, float x1, float y1, const float (*colors)[4] = nullptr) {
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  for (int i = 0; i < 4; ++i) {
    if (colors) glColor4f(colors[i][0], colors[i][1], colors[i][2], colors[i][3]);
    glTexCoord2f(i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f);
    glVertex3f(corners[i][0], corners[i][1], -1.0f);
  }
  glEnd();
}

// Light 0 as a direction in the view's plane, set under the identity.
void LightFrom(float x, float y) {
  const float direction[4] = {x, y, 0.0f, 0.0f};
  glPushMatrix();
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glPopMatrix();
}

class GlLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OffscreenOpen(800, 600), 1);
    ASSERT_EQ(InitFramebufferExt(), 1);
    PixelSpace();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    OffscreenClose();
  }
};

TEST_F(GlLayer, FlatShadingTakesEachQuadsLastVertexAndSmoothShadingBlends) {
  const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  glShadeModel(GL_FLAT);
  Quad(100, 100, 300, 300, colors);
  // Both triangles of the quad, on either side of any diagonal, are white.
  ExpectNear(At(110, 110), {255, 255, 255}, "flat, near the first corner");
  ExpectNear(At(290, 110), {255, 255, 255}, "flat, near the second corner");
  ExpectNear(At(290, 290), {255, 255, 255}, "flat, near the third corner");
  glShadeModel(GL_SMOOTH);
  Quad(400, 100, 600, 300, colors);
  ExpectNear(At(400, 100), {255, 0, 0}, "smooth, at the red corner", 6);
  ExpectNear(At(599, 299), {0, 0, 255}, "smooth, at the blue corner", 6);
  // Blended along the diagonal from the first corner to the third.
  ExpectNear(At(500, 200), {128, 0, 128}, "smooth, in the middle", 6);
}

// A light straight along the view axis, where N.L is 1 over the whole quad;
// then a point light, lit at the vertices and blended between them.
TEST_F(GlLayer, LightingFollowsTheMaterialAndColourMaterialLeavesItsLastColour) {
  glShadeModel(GL_SMOOTH);
  const float light[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  struct Case {
    const char* what;
    int colorMaterial;  // 1: colour material on while drawing
    float color[4];
    Pixel want;
  };
  const Case cases[] = {
      // 0.2 x 0.2 ambient + 0.8 diffuse.
      {"default material", 0, {0.0f, 1.0f, 0.0f, 1.0f}, {214, 214, 214}},
      // 0.2 x colour + colour, clamped.
      {"colour material", 1, {0.5f, 0.0f, 1.0f, 1.0f}, {153, 0, 255}},
      // Off again: the material keeps the colour material's last colour.
      {"after colour material", 0, {0.0f, 1.0f, 0.0f, 1.0f}, {153, 0, 255}},
  };
  for (const Case& c : cases) {
    if (c.colorMaterial) glEnable(GL_COLOR_MATERIAL);
    glColor4f(c.color[0], c.color[1], c.color[2], c.color[3]);
    Quad(350, 250, 450, 350);
    glDisable(GL_COLOR_MATERIAL);
    ExpectNear(At(400, 300), c.want, c.what);
  }
  // (400, 300, 10) over a quad 100 wide at z = -1: each corner sees the
  // light at N.L = 11 / sqrt(50^2 + 50^2 + 11^2), about 0.154.
  const float point[4] = {400.0f, 300.0f, 10.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, point);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnable(GL_COLOR_MATERIAL);
  Quad(350, 250, 450, 350);
  glDisable(GL_COLOR_MATERIAL);
  ExpectNear(At(400, 300), {90, 90, 90}, "point light");
  glDisable(GL_LIGHTING);
}

TEST_F(GlLayer, TexturesModulateTheColourThroughTheTextureMatrix) {
  // Left half red, right half green.
  const unsigned char texels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  const GLuint name = BindNearestTexture(2, 2, texels);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1.0f, 0.5f, 1.0f, 1.0f);
  Quad(100, 100, 300, 300);
  ExpectNear(At(150, 200), {255, 0, 0}, "left half");
  ExpectNear(At(250, 200), {0, 128, 0}, "right half, green halved");
  // A half turn of the texture matrix swaps the halves.
  glMatrixMode(GL_TEXTURE);
  glTranslatef(0.5f, 0.5f, 0.0f);
  glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
  glTranslatef(-0.5f, -0.5f, 0.0f);
  glMatrixMode(GL_MODELVIEW);
  Quad(400, 100, 600, 300);
  ExpectNear(At(450, 200), {0, 128, 0}, "turned, left half");
  ExpectNear(At(550, 200), {255, 0, 0}, "turned, right half");
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &name);
}

// Triangles from client arrays: positions of four components divided by w,
// a colour and a texture point per corner, and primitives drawn in their
// order however many there are.
TEST_F(GlLayer, ClientArraysDrawTrianglesInOrder) {
  struct Corner {
    float position[4];
    float color[4];
    float texCoord[2];
  };
  const unsigned char texels[2 * 1 * 4] = {255, 255, 255, 255, 0, 0, 255, 255};  // white, blue
  const GLuint name = BindNearestTexture(2, 1, texels);

  // 6000 triangles over the same spot, red but for the last, green; then
  // one at w = 2 whose corners name twice their place, on the texture's
  // right (blue) texel. Flat shading takes each triangle's last colour.
  constexpr int Stacked = 6000;
  static Corner corners[3 * Stacked + 3];
  for (int t = 0; t < Stacked; ++t) {
    const float green = t == Stacked - 1 ? 1.0f : 0.0f;
    const float places[3][2] = {{100, 100}, {200, 100}, {100, 200}};
    for (int k = 0; k < 3; ++k)
      corners[3 * t + k] = {{places[k][0], places[k][1], -1.0f, 1.0f}, {1.0f - green, green, 0.0f, 1.0f}, {0.25f, 0.5f}};
  }
  const float doubled[3][2] = {{600, 200}, {800, 200}, {600, 400}};
  for (int k = 0; k < 3; ++k)
    corners[3 * Stacked + k] = {{doubled[k][0], doubled[k][1], -2.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.75f, 0.5f}};

  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(4, GL_FLOAT, sizeof(Corner), corners[0].position);
  glColorPointer(4, GL_FLOAT, sizeof(Corner), corners[0].color);
  glTexCoordPointer(2, GL_FLOAT, sizeof(Corner), corners[0].texCoord);
  glDrawArrays(GL_TRIANGLES, 0, 3 * Stacked + 3);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDisable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);

  ExpectNear(At(120, 120), {0, 255, 0}, "the last of the stacked triangles");
  ExpectNear(At(220, 120), {0, 0, 0}, "beside them");
  ExpectNear(At(620, 220), {0, 0, 0}, "where the corners would land if w were ignored");
  ExpectNear(At(310, 110), {0, 0, 255}, "the triangle at w = 2, textured blue");
  glDeleteTextures(1, &name);
}

// Each draw sees the state of its moment, whatever the draws before it were
// sent: state changed between two draws, and state changed while nothing
// read it (the texture matrix while texturing is off, the modelview and the
// light while lighting is off), which the next draw that reads it must use.
// Each step draws a 40 x 40 quad at its own spot, checked once all are drawn.
TEST_F(GlLayer, EachDrawSeesTheStateOfItsMoment) {
  // Left texel red, right texel blue.
  const unsigned char texels[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 255};
  const GLuint name = BindNearestTexture(2, 1, texels);
  glShadeModel(GL_SMOOTH);

  // The quad's normal, and its quarter turns about the view axis.
  static float normal[3];
  static float turn;
  struct Step {
    const char* what;
    void (*set)();
    Pixel want;
  };
  // Lit: 0.2 x 0.2 ambient, plus 0.8 where the normal faces the light.
  const Step steps[] = {
      {"plain", [] { normal[1] = 1.0f; }, {255, 255, 255}},
      {"textured, its left texel", [] { glEnable(GL_TEXTURE_2D); }, {255, 0, 0}},
      {"texturing off, its matrix moved to the right texel",
       [] {
         glDisable(GL_TEXTURE_2D);
         glMatrixMode(GL_TEXTURE);
         glTranslatef(0.5f, 0.0f, 0.0f);
         glMatrixMode(GL_MODELVIEW);
       },
       {255, 255, 255}},
      {"texturing on again, through the moved matrix", [] { glEnable(GL_TEXTURE_2D); }, {0, 0, 255}},
      {"lit from the side the normal does not face",
       [] {
         glDisable(GL_TEXTURE_2D);
         glMatrixMode(GL_TEXTURE);
         glLoadIdentity();
         glMatrixMode(GL_MODELVIEW);
         glEnable(GL_LIGHT0);
         glEnable(GL_LIGHTING);
       },
       {10, 10, 10}},
      {"lighting off, the quad turned toward the light",
       [] {
         glDisable(GL_LIGHTING);
         turn = -90.0f;
       },
       {255, 255, 255}},
      {"lighting on again, through the turned modelview", [] { glEnable(GL_LIGHTING); }, {214, 214, 214}},
      {"lighting off, the quad turned back and the light moved over it",
       [] {
         glDisable(GL_LIGHTING);
         turn = 0.0f;
         LightFrom(0.0f, 1.0f);
       },
       {255, 255, 255}},
      {"lighting on again, from the moved light", [] { glEnable(GL_LIGHTING); }, {214, 214, 214}},
      // 0.2 x colour + colour.
      {"colour material", [] {
         glEnable(GL_COLOR_MATERIAL);
         glColor4f(0.0f, 0.5f, 0.0f, 1.0f);
       },
       {0, 153, 0}},
      {"unlit again, the current colour",
       [] {
         glDisable(GL_COLOR_MATERIAL);
         glDisable(GL_LIGHTING);
         glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
       },
       {255, 255, 0}},
  };
  LightFrom(1.0f, 0.0f);
  const int count = static_cast<int>(sizeof steps / sizeof steps[0]);
  for (int i = 0; i < count; ++i) {
    steps[i].set();
    glPushMatrix();
    glTranslatef(40.0f + 60.0f * i, 300.0f, -1.0f);
    glRotatef(turn, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glNormal3fv(normal);
    glTexCoord2f(0.25f, 0.5f);
    glVertex3f(-20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, -20.0f, 0.0f);
    glVertex3f(20.0f, 20.0f, 0.0f);
    glVertex3f(-20.0f, 20.0f, 0.0f);
    glEnd();
    glPopMatrix();
  }
  for (int i = 0; i < count; ++i) ExpectNear(At(40 + 60 * i, 300), steps[i].want, steps[i].what);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDeleteTextures(1, &name);
}

// One client array of floats: its components per vertex (none: no array),
// its stride and its first element.
struct FloatArray {
  GLint size;
  GLsizei stride;
  const void* data;
};

// Draws one triangle, the three vertices from `first` on, from a position
// array and, where it has one, a colour array; enabled around the draw.
void DrawTriangleFromArrays(FloatArray positions, FloatArray colours, GLint first) {
  glEnableClientState(GL_VERTEX_ARRAY);
  if (colours.size) glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(positions.size, GL_FLOAT, positions.stride, positions.data);
  if (colours.size) glColorPointer(colours.size, GL_FLOAT, colours.stride, colours.data);
  glDrawArrays(GL_TRIANGLES, first, 3);
  if (colours.size) glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

// Client arrays in every layout the show or a tool may hand over: apart or
// interleaved, of fewer components than four, from an element other than
// the first, with the current colour for an attribute without an array,
// with a stride wider than WebGL reads, lying far apart in memory, and with
// glBegin blocks between them. Each case draws one triangle at its own spot,
// checked once all are drawn.
TEST_F(GlLayer, ClientArraysInEveryLayoutDrawTheirOwnAttributes) {
  struct Interleaved {
    float position[4];
    float color[4];
  };
  struct Wide {
    float position[3];
    float color[4];
    unsigned char padding[300];
  };
  // The three corners of a triangle whose right angle lies 10 pixels below
  // and left of the spot.
  static float corners[3][2];
  auto place = [](float x, float y) {
    const float at[3][2] = {{x - 20.0f, y - 20.0f}, {x + 20.0f, y - 20.0f}, {x - 20.0f, y + 20.0f}};
    std::memcpy(corners, at, sizeof at);
  };
  struct Case {
    const char* what;
    void (*draw)();
    Pixel want;
  };
  const Case cases[] = {
      {"apart, two-component positions and three-component colours",
       [] {
         static float positions[3][2];
         static const float blue[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
         std::memcpy(positions, corners, sizeof positions);
         glPushMatrix();
         glTranslatef(0.0f, 0.0f, -1.0f);
         DrawTriangleFromArrays({2, 0, positions}, {3, 0, blue}, 0);
         glPopMatrix();
       },
       {0, 0, 255}},
      {"interleaved, from the fourth element",
       [] {
         static Interleaved vertices[6];
         for (int k = 0; k < 6; ++k)
           vertices[k] = {{corners[k % 3][0], corners[k % 3][1], -1.0f, 1.0f}, {k < 3 ? 1.0f : 0.0f, k < 3 ? 0.0f : 1.0f, 0.0f, 1.0f}};
         DrawTriangleFromArrays({4, sizeof(Interleaved), vertices[0].position},
                                {4, sizeof(Interleaved), vertices[0].color}, 3);
       },
       {0, 255, 0}},
      {"positions only, the current colour",
       [] {
         static float positions[3][3];
         for (int k = 0; k < 3; ++k) {
           positions[k][0] = corners[k][0];
           positions[k][1] = corners[k][1];
           positions[k][2] = -1.0f;
         }
         glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
         DrawTriangleFromArrays({3, 0, positions}, {}, 0);
         glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
       },
       {255, 255, 0}},
      {"a stride wider than WebGL reads",
       [] {
         static Wide vertices[3];
         for (int k = 0; k < 3; ++k) vertices[k] = {{corners[k][0], corners[k][1], -1.0f}, {1, 0, 1, 1}, {}};
         DrawTriangleFromArrays({3, sizeof(Wide), vertices[0].position}, {4, sizeof(Wide), vertices[0].color}, 0);
       },
       {255, 0, 255}},
      {"positions and colours a megabyte apart",
       [] {
         static float store[65536][4];
         for (int k = 0; k < 3; ++k) {
           const float position[4] = {corners[k][0], corners[k][1], -1.0f, 1.0f};
           const float cyan[4] = {0, 1, 1, 1};
           std::memcpy(store[k], position, sizeof position);
           std::memcpy(store[65533 + k], cyan, sizeof cyan);
         }
         DrawTriangleFromArrays({4, 0, store[0]}, {4, 0, store[65533]}, 0);
       },
       {0, 255, 255}},
      {"a glBegin block between arrays",
       [] {
         glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
         glBegin(GL_TRIANGLES);
         for (const float* corner : corners) glVertex3f(corner[0], corner[1], -1.0f);
         glEnd();
         glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
       },
       {255, 0, 0}},
  };
  const int count = static_cast<int>(sizeof cases / sizeof cases[0]);
  // The first case again after the others: its arrays must be read anew.
  for (int i = 0; i <= count; ++i) {
    place(40.0f + 60.0f * i, 300.0f);
    cases[i % count].draw();
  }
  for (int i = 0; i <= count; ++i)
    ExpectNear(At(30 + 60 * i, 290), cases[i % count].want, cases[i % count].what);
}

// Calls outside the subset do nothing but leave their error for
// glGetError, once.
TEST_F(GlLayer, CallsOutsideTheSubsetAreRefusedWithAnError) {
#if !defined(ZEM_GL_LAYER)
  GTEST_SKIP() << "the driver's own pipeline offers all of these";
#endif
  const float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  struct Case {
    const char* what;
    void (*call)();
    GLenum error;
  };
  static const float* lightParams = position;
  const Case cases[] = {
      {"polygon", [] { glBegin(GL_POLYGON); glVertex2f(0, 0); glEnd(); }, GL_INVALID_ENUM},
      {"fog", [] { glEnable(GL_FOG); }, GL_INVALID_ENUM},
      {"colour matrix", [] { glMatrixMode(GL_COLOR); }, GL_INVALID_ENUM},
      {"light 1", [] { glLightfv(GL_LIGHT1, GL_POSITION, lightParams); }, GL_INVALID_ENUM},
      {"empty stack", [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
      {"vertex outside", [] { glVertex3f(0, 0, 0); }, GL_INVALID_OPERATION},
      {"end outside", [] { glEnd(); }, GL_INVALID_OPERATION},
      {"colour index read", [] { unsigned char p[4]; glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, p); },
       GL_INVALID_ENUM},
      {"integer positions", [] { static const int p[2] = {0, 0}; glVertexPointer(2, GL_INT, 0, p); }, GL_INVALID_ENUM},
      {"normal array", [] { glEnableClientState(GL_NORMAL_ARRAY); }, GL_INVALID_ENUM},
      {"quads from arrays", [] { glDrawArrays(GL_QUADS, 0, 4); }, GL_INVALID_ENUM},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    c.call();
    EXPECT_EQ(glGetError(), c.error) << c.what;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
    ExpectNear(At(0, 0), {0, 0, 0}, c.what);
  }
#if defined(ZEM_GL_LAYER)
  // The multitexture calls are not offered: the layer has one texture unit.
  InitTextureExt();
  EXPECT_EQ(MultitextureAvailable, 0);
#endif
}

TEST_F(GlLayer, RgbReadBackMatchesRgba) {
  const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  glShadeModel(GL_SMOOTH);
  Quad(0, 0, 7, 5, colors);
  unsigned char rgba[7 * 5 * 4], rgb[8 * 5 * 3];  // RGB rows of 21 bytes padded to 24
  glReadPixels(0, 0, 7, 5, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glReadPixels(0, 0, 7, 5, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb[y * 24 + x * 3 + c], rgba[(y * 7 + x) * 4 + c]) << x << "," << y;
}

// Tests and tools close their context and open another: the layer starts
// again from GL's first state in the new one.
TEST_F(GlLayer, AFreshContextStartsFromTheFirstState) {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
  OffscreenClose();
  ASSERT_EQ(OffscreenOpen(800, 600), 1);
  PixelSpace();
  glClear(GL_COLOR_BUFFER_BIT);
  Quad(100, 100, 200, 200);
  ExpectNear(At(150, 150), {255, 255, 255}, "unlit and white");
}

#if defined(ZEM_GL_LAYER)
// A context lost and given back holds none of the layer's objects and none of
// its state: told so, the layer makes its objects again (new names, which
// it draws with at once) and starts from GL's first state.
TEST_F(GlLayer, AContextGivenBackDrawsAgainFromTheFirstState) {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
  Quad(0, 0, 10, 10);
  RenewGLContext();
  PixelSpace();
  glClear(GL_COLOR_BUFFER_BIT);
  Quad(100, 100, 200, 200);
  ExpectNear(At(150, 150), {255, 255, 255}, "unlit and white");
}
#endif

}  // namespace
