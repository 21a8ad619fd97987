// The drawing primitives and the screen projection on a real GL context:
// where pixels land, read back from the window, and the state each
// operation leaves behind.
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "gfx/texture.h"
#include "gl_fixture.h"

#include <vector>

namespace {

// Expected colours as ScreenPixel returns them: red, green and blue bytes from 0 to 255, with
// alpha dropped.
const Pixel Black{0, 0, 0};
const Pixel Red{255, 0, 0};
const Pixel Green{0, 255, 0};
const Pixel Blue{0, 0, 255};
const Pixel White{255, 255, 255};

// A 2 x 2 nearest-filtered texture; row 0 is the bottom row:
//   top    C D   (blue, white)
//   bottom A B   (red, green)
unsigned QuadrantTexture() {
  const uint8_t texels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  // A third argument of 0 builds no mipmaps. The Textures tests show this gives nearest filtering
  // and repeat wrapping, and the repeat is what lets an offset of 0.5 wrap around.
  return CreateTexture(texels, 2, 0);
}
// These letters name texels by their position in the texture, so each expected quadrant table
// reads as a layout and not as a set of colours.
const Pixel A = Red, B = Green, C = Blue, D = White;

// The colours at the centres of the four quadrants of the 400 x 400 square
// centred in the window: top-left, top-right, bottom-left, bottom-right.
std::array<Pixel, 4> Quadrants() {
  // The square spans x 200..600 and y 100..500 in screen coordinates with y counted from the top,
  // so the quadrant centres sit at x 300 or 500 and y 200 or 400.
  return {ScreenPixel(300, 200), ScreenPixel(500, 200), ScreenPixel(300, 400), ScreenPixel(500, 400)};
}

// The matrix is column-major, which is the order glGetFloatv fills GetMatrix's array.
const std::array<float, 16> Identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---------------------------------------------------------------------------
// The screen projection
// ---------------------------------------------------------------------------

using ScreenOrtho = GlTest;

TEST_F(ScreenOrtho, PushSavesBothMatricesAndPopRestoresThem) {
  // Translating the modelview first gives it a value other than identity, so the final check
  // proves that Pop restores it rather than resetting it.
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1.0f, 2.0f, 3.0f);
  const auto modelview = GetMatrix(GL_MODELVIEW_MATRIX);
  const auto projection = GetMatrix(GL_PROJECTION_MATRIX);

  PushScreenOrtho(800.0, 600.0);
  // Push leaves projection mode current. A depth of 2 on both stacks means exactly one push on
  // each.
  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);
  EXPECT_EQ(GetInteger(GL_MODELVIEW_STACK_DEPTH), 2);
  EXPECT_EQ(GetInteger(GL_PROJECTION_STACK_DEPTH), 2);
  EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), Identity);
  const auto ortho = GetMatrix(GL_PROJECTION_MATRIX);
  // x 0..800 onto -1..1, y 0..600 onto 1..-1: y grows downward.
  EXPECT_FLOAT_EQ(ortho[0], 2.0f / 800.0f);
  // Index 5 is the y scale. Being negative flips y: y 0 maps to 1 and y 600 to -2/600*600+1 = -1.
  EXPECT_FLOAT_EQ(ortho[5], -2.0f / 600.0f);
  // Indices 12 and 13 are the translation column, so x 0 lands on -1 and x 800 on 2/800*800-1 = 1.
  EXPECT_FLOAT_EQ(ortho[12], -1.0f);
  EXPECT_FLOAT_EQ(ortho[13], 1.0f);

  PopScreenOrtho();
  // Pop returns matrix mode to modelview and both stack depths to 1.
  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(GetInteger(GL_MODELVIEW_STACK_DEPTH), 1);
  EXPECT_EQ(GetInteger(GL_PROJECTION_STACK_DEPTH), 1);
  EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), modelview);
  EXPECT_EQ(GetMatrix(GL_PROJECTION_MATRIX), projection);
}

TEST_F(ScreenOrtho, YGrowsDownward) {
  PushScreenOrtho(800.0, 600.0);
  // This draws a red strip 800 wide and 10 tall at the top-left origin. The arguments are x, y, z,
  // r, g, b, a, width, height, as the ColorQuads cases use them.
  DrawColorQuad(0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 800.0f, 10.0f);
  PopScreenOrtho();
  unsigned char top[4] = {}, bottom[4] = {};
  // glReadPixels counts rows from the bottom, so row 599 is the top window row. That is why these
  // reads bypass ScreenPixel.
  glReadPixels(400, 599, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
  glReadPixels(400, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
  EXPECT_EQ(top[0], 255);
  EXPECT_EQ(bottom[0], 0);
}

// ---------------------------------------------------------------------------
// DrawTexturedQuad
// ---------------------------------------------------------------------------

using TexturedQuad = GlTest;

TEST_F(TexturedQuad, FlipOffsetAndAngleDecideWhichCornerLandsWhere) {
  struct Case {
    int flip;
    float offset, angle;
    std::array<Pixel, 4> quadrants;  // top-left, top-right, bottom-left, bottom-right
  };
  const Case cases[] = {
      {1, 0.0f, 0.0f, {A, B, C, D}},    // t = 0 on the top edge (y down)
      {0, 0.0f, 0.0f, {C, D, A, B}},    // mirrored: the texture stands upright
      {1, 0.5f, 0.0f, {D, C, B, A}},    // half a texture along both axes, wrapped
      {0, 0.5f, 0.0f, {B, A, D, C}},
      {0, 0.0f, 180.0f, {B, A, D, C}},  // half a turn
  };
  const unsigned texture = QuadrantTexture();
  for (const Case& c : cases) {
    // Clearing before each case keeps pixels left by the previous case from passing this one.
    glClear(GL_COLOR_BUFFER_BIT);
    PushScreenOrtho(800.0, 600.0);
    // The first two arguments are the centre, so a 400 x 400 quad at (400, 300) fills exactly the
    // square that Quadrants samples. The remaining arguments are angle, texture, scale, flip,
    // filter and offset.
    DrawTexturedQuad(400.0f, 300.0f, 400.0f, 400.0f, c.angle, static_cast<int>(texture), 1.0f, c.flip, GL_NEAREST,
                     c.offset);
    PopScreenOrtho();
    // Streaming flip, offset and angle names the failing case, since all cases share one test.
    EXPECT_EQ(Quadrants(), c.quadrants) << "flip " << c.flip << " offset " << c.offset << " angle " << c.angle;
  }
  glDeleteTextures(1, &texture);
}

TEST_F(TexturedQuad, ScaleShrinksAboutTheCentre) {
  const unsigned texture = QuadrantTexture();
  PushScreenOrtho(800.0, 600.0);
  // Scale 0.5 shrinks the 400 x 400 quad to 200 x 200 about (400, 300), so it covers x 300..500
  // and y 200..400.
  DrawTexturedQuad(400.0f, 300.0f, 400.0f, 400.0f, 0.0f, static_cast<int>(texture), 0.5f, 0, GL_NEAREST, 0.0f);
  PopScreenOrtho();
  // (301, 201) lies just inside the top-left corner, which shows C under flip 0. (499, 399) lies
  // just inside the bottom-right corner, which shows B.
  EXPECT_EQ(ScreenPixel(301, 201), C);
  EXPECT_EQ(ScreenPixel(499, 399), B);
  // (298, 300) lies just left of the x 300 edge, and (400, 198) just above the y 200 edge. Both
  // stay the clear colour.
  EXPECT_EQ(ScreenPixel(298, 300), Black);
  EXPECT_EQ(ScreenPixel(400, 198), Black);
  glDeleteTextures(1, &texture);
}

TEST_F(TexturedQuad, LeavesTheTextureBoundWithItsFilterAndTexturingOff) {
  const unsigned texture = QuadrantTexture();
  PushScreenOrtho(800.0, 600.0);
  // The matrix is captured inside the push to show that DrawTexturedQuad undoes its own rotation
  // and scaling before returning.
  const auto projection = GetMatrix(GL_PROJECTION_MATRIX);
  // Unbinding first means the later binding check can only pass if the call binds the texture
  // itself.
  glBindTexture(GL_TEXTURE_2D, 0);
  // The normal is set along x so the final check shows the call replaces it.
  glNormal3f(1.0f, 0.0f, 0.0f);
  // A linear filter, a non-zero angle, scale and offset, and flip 1 exercise every parameter, so
  // the checks below cover state left behind on the busiest path.
  DrawTexturedQuad(100.0f, 100.0f, 50.0f, 50.0f, 30.0f, static_cast<int>(texture), 2.0f, 1, GL_LINEAR, 0.25f);
  EXPECT_EQ(GetMatrix(GL_PROJECTION_MATRIX), projection);
  PopScreenOrtho();
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
  EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  // The texture stays bound with the requested filter, but texturing is switched off again.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  float normal[4] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  // The current normal is left pointing along +z, whatever it was before the call.
  EXPECT_EQ((std::array<float, 3>{normal[0], normal[1], normal[2]}), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
  glDeleteTextures(1, &texture);
}

TEST_F(TexturedQuad, IndexedPictureShowsUprightInTheUpperLeftCorner) {
  // A 3 x 2 picture, top row first, blitted into an 8 x 8 buffer and shown
  // the way the show shows its logo: flip 0 under the screen projection.
  const uint8_t indices[2 * 3] = {0, 1, 2, 3, 0, 0};
  // Each palette word holds red in its lowest byte, the order the bytes sit in memory on a
  // little-endian host.
  const uint32_t palette[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};  // red, green, blue, white
  const uint32_t fill = 0x130A00u;
  // The buffer is 8 x 8 while the picture is 3 x 2. Every texel the picture does not cover should
  // take the fill colour.
  std::vector<uint32_t> buffer(8 * 8);
  BlitIndexedImage(buffer.data(), indices, palette, 3, 3, 2, 8, 8, 0, 0, fill);
  // The 8 x 8 buffer is uploaded as a texture without mipmaps. Under flip 0 and the screen
  // projection its first row appears at the top.
  const unsigned texture = CreateTexture(buffer.data(), 8, 0);
  PushScreenOrtho(800.0, 600.0);
  // 400 x 400 at (200, 100)-(600, 500): 50 window pixels per texel.
  DrawTexturedQuad(400.0f, 300.0f, 400.0f, 400.0f, 0.0f, static_cast<int>(texture), 1.0f, 0, GL_NEAREST, 0.0f);
  PopScreenOrtho();
  struct Probe {
    int column, row;  // texel of the picture as seen, from the top left
    Pixel colour;
  };
  // As with the palette, the fill's lowest byte becomes red, so 0x130A00 reads back as (0x00,
  // 0x0A, 0x13).
  const Pixel fillColour{0x00, 0x0A, 0x13};
  // Probes (3, 0) and (0, 2) sit just past the picture's right and bottom edges, and (7, 7) is the
  // last texel. All three must show the fill.
  const Probe probes[] = {
      {0, 0, Red}, {1, 0, Green}, {2, 0, Blue}, {0, 1, White}, {1, 1, Red},
      {3, 0, fillColour}, {0, 2, fillColour}, {7, 7, fillColour},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(ScreenPixel(200 + 50 * p.column + 25, 100 + 50 * p.row + 25), p.colour) << p.column << "," << p.row;
  glDeleteTextures(1, &texture);
}

// ---------------------------------------------------------------------------
// DrawColorQuad and DrawColorQuadUV
// ---------------------------------------------------------------------------

using ColorQuads = GlTest;

TEST_F(ColorQuads, AnchoredAtTheirCornerWithUvSizesInThousandths) {
  struct Case {
    const char* what;
    bool uv;
    float x, y, width, height;
    std::vector<std::array<int, 2>> inside, outside;
  };
  // A plain 30 x 40 quad at (10, 20) covers x 10..39 and y 20..59. UV sizes are in thousandths, so
  // 1000 x 1000 is one pixel and 50000 x 20000 is 50 x 20, covering x 200..249 and y 300..319.
  const Case cases[] = {
      {"plain 30 x 40", false, 10, 20, 30, 40, {{10, 20}, {39, 59}, {39, 20}}, {{9, 20}, {40, 20}, {10, 19}, {10, 60}}},
      {"uv 1000 x 1000 is one pixel", true, 100, 100, 1000, 1000, {{100, 100}},
       {{99, 100}, {101, 100}, {100, 99}, {100, 101}}},
      {"uv 50000 x 20000", true, 200, 300, 50000, 20000, {{200, 300}, {249, 319}}, {{250, 300}, {200, 320}}},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT);
    PushScreenOrtho(800.0, 600.0);
    if (c.uv)
      DrawColorQuadUV(c.x, c.y, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, c.width, c.height, 0.0f, 0.0f, 1.0f, 1.0f);
    else
      DrawColorQuad(c.x, c.y, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, c.width, c.height);
    PopScreenOrtho();
    // Inside points are the corner pixels of the expected extent. Outside points sit one pixel
    // past each edge, which pins both the anchor and the size.
    for (const auto& p : c.inside) EXPECT_EQ(ScreenPixel(p[0], p[1]), Green) << c.what << " at " << p[0] << "," << p[1];
    for (const auto& p : c.outside) EXPECT_EQ(ScreenPixel(p[0], p[1]), Black) << c.what << " at " << p[0] << "," << p[1];
  }
}

TEST_F(ColorQuads, TexturedOnlyWhenTheCallerLeftTexturingOn) {
  const unsigned texture = QuadrantTexture();
  glBindTexture(GL_TEXTURE_2D, texture);
  // Texturing is left on before the draw. The quad's colour is white, so under GL's default
  // modulate mode the texels show unchanged.
  glEnable(GL_TEXTURE_2D);
  PushScreenOrtho(800.0, 600.0);
  // Under the screen projection the whole texture stands upright.
  DrawColorQuad(200.0f, 100.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 400.0f, 400.0f);
  PopScreenOrtho();
  // The colour quad neither enables nor disables texturing. It only samples whatever the caller
  // left bound and on.
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(Quadrants(), (std::array<Pixel, 4>{C, D, A, B}));

  // The UV quad shows the rectangle (s0, t0)-(s1, t1).
  struct Case {
    float s0, t0, s1, t1;
    Pixel colour;
  };
  // t 0 is the texture's bottom row, so (0, 0)-(0.5, 0.5) selects texel A, (0.5, 0)-(1, 0.5)
  // selects B, and the upper-right quarter selects D.
  const Case cases[] = {{0.0f, 0.0f, 0.5f, 0.5f, A}, {0.5f, 0.0f, 1.0f, 0.5f, B}, {0.5f, 0.5f, 1.0f, 1.0f, D}};
  for (const Case& c : cases) {
    PushScreenOrtho(800.0, 600.0);
    // 100000 thousandths gives a 100-pixel square at the origin. The probes at 1, 50 and 98 all
    // fall inside it.
    DrawColorQuadUV(0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 100000.0f, 100000.0f, c.s0, c.t0, c.s1, c.t1);
    PopScreenOrtho();
    for (int x : {1, 50, 98})
      for (int y : {1, 50, 98}) EXPECT_EQ(ScreenPixel(x, y), c.colour) << c.s0 << "," << c.t0 << " at " << x << "," << y;
  }
  glDisable(GL_TEXTURE_2D);

  // Untextured, the same quad is its plain colour.
  PushScreenOrtho(800.0, 600.0);
  DrawColorQuad(200.0f, 100.0f, -1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 400.0f, 400.0f);
  PopScreenOrtho();
  // With texturing off, the same call shows only its plain red, in every quadrant.
  EXPECT_EQ(Quadrants(), (std::array<Pixel, 4>{Red, Red, Red, Red}));
  glDeleteTextures(1, &texture);
}

TEST_F(ColorQuads, LeaveDepthTestOffColourAndNormalSet) {
  for (bool uv : {false, true}) {
    // Depth testing and a non-+z normal are set before each draw, so the checks below show what
    // the quad leaves behind.
    glEnable(GL_DEPTH_TEST);
    glNormal3f(0.0f, 1.0f, 0.0f);
    PushScreenOrtho(800.0, 600.0);
    const auto projection = GetMatrix(GL_PROJECTION_MATRIX);
    if (uv)
      DrawColorQuadUV(5, 5, -1, 0.25f, 0.5f, 0.75f, 0.5f, 1000, 1000, 0, 0, 1, 1);
    else
      DrawColorQuad(5, 5, -1, 0.25f, 0.5f, 0.75f, 0.5f, 10, 10);
    // Neither quad call changes the projection matrix.
    EXPECT_EQ(GetMatrix(GL_PROJECTION_MATRIX), projection);
    PopScreenOrtho();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << uv;
    float colour[4] = {}, normal[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    // The current colour is left at the quad's own colour, alpha included.
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
    EXPECT_EQ((std::array<float, 3>{normal[0], normal[1], normal[2]}), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
  }
}

// ---------------------------------------------------------------------------
// DrawScanLine
// ---------------------------------------------------------------------------

using ScanLine = GlTest;

TEST_F(ScanLine, CoversTheWindowWidthAtRowY) {
  PushScreenOrtho(800.0, 600.0);
  // The arguments are brightness and y. Under the one-unit-per-pixel projection, y 300.5 is the
  // centre of screen row 300, so only that row lights.
  DrawScanLine(1.0f, 300.5f);
  PopScreenOrtho();
  // The line reaches both edge columns, 0 and 799, so it spans the full 800-pixel window width.
  for (int x : {0, 1, 400, 798, 799}) EXPECT_EQ(ScreenPixel(x, 300), White) << x;
  for (int x : {0, 400, 799}) {
    EXPECT_EQ(ScreenPixel(x, 299), Black) << x;
    EXPECT_EQ(ScreenPixel(x, 301), Black) << x;
  }
}

TEST_F(ScanLine, SpansEightHundredUnitsWhateverTheProjection) {
  // Twice the units per pixel: the line covers the left half of the window.
  PushScreenOrtho(1600.0, 1200.0);
  // The line spans 800 units whatever the projection. At two units per pixel it covers x 0..399,
  // and y 601 falls on row 601/2 = 300.5, the centre of row 300.
  DrawScanLine(0.5f, 601.0f);
  PopScreenOrtho();
  const Pixel grey = ScreenPixel(10, 300);
  // Brightness 0.5 gives grey near 128. The tolerance of 1 allows either rounding of 127.5.
  EXPECT_NEAR(grey[0], 128, 1);
  EXPECT_EQ(grey[0], grey[1]);
  EXPECT_EQ(grey[1], grey[2]);
  EXPECT_EQ(ScreenPixel(390, 300), grey);
  // Column 410 lies past the 400-pixel end of the line.
  EXPECT_EQ(ScreenPixel(410, 300), Black);
  EXPECT_EQ(ScreenPixel(700, 300), Black);
}

TEST_F(ScanLine, LeavesMultisampleOnDepthOffAndTheGrey) {
  for (bool multisampleBefore : {false, true}) {
    // Both starting states are tried, to show that the call leaves multisampling on either way.
    if (multisampleBefore)
      glEnable(GL_MULTISAMPLE);
    else
      glDisable(GL_MULTISAMPLE);
    glEnable(GL_DEPTH_TEST);
    PushScreenOrtho(800.0, 600.0);
    DrawScanLine(0.25f, 10.0f);
    PopScreenOrtho();
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The current colour is left as the brightness repeated in red, green and blue, with alpha 1.
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<float, 4>{0.25f, 0.25f, 0.25f, 1.0f}));
  }
}

}  // namespace
