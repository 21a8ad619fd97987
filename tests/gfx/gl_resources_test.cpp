// Extensions, textures, render targets and the cube map on a real GL
// context: the state each leaves changed, read back with glGet.
#include "gfx/procedural.h"
#include "gfx/render_target.h"
#include "gfx/texture.h"
#include "gl_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Extensions
// ---------------------------------------------------------------------------

const char* MissingName = "";
// This loader withholds only the entry point named by MissingName and forwards every other name to
// the platform. MissingName is shared state, so each test that sets it must restore the real entry
// points afterwards.
void* LookupWithoutOne(const char* name) {
  return std::strcmp(name, MissingName) == 0 ? nullptr : PlatformGetProcAddress(name);
}

using Extensions = GlTest;

TEST_F(Extensions, TextureExtensionsSetTheFlagsAndTheHint) {
  InitTextureExt();
  // A full InitTextureExt sets both capability flags and asks for the nicest quality for mipmap
  // generation.
  EXPECT_EQ(MultitextureAvailable, 1);
  EXPECT_EQ(MipmapGeneration, 1);
  EXPECT_EQ(GetInteger(GL_GENERATE_MIPMAP_HINT), GL_NICEST);

  MissingName = "glActiveTextureARB";
  // Without glActiveTextureARB, multitexturing is reported as missing. Mipmap generation does not
  // depend on that entry point, so its flag stays 1.
  LoadTextureExt(LookupWithoutOne);
  EXPECT_EQ(MultitextureAvailable, 0);
  EXPECT_EQ(MipmapGeneration, 1);
  // The flags are globals, so reloading with the real entry points keeps later tests from seeing
  // multitexturing switched off.
  InitTextureExt();
}

TEST_F(Extensions, AMissingFramebufferEntryPointFailsSetUp) {
  struct Case {
    const char* missing;
    int result;
  };
  // The first five entry points are required, and losing any of them makes loading return 0.
  // Losing glGenRenderbuffersEXT or glFramebufferTextureLayerEXT still returns 1.
  const Case cases[] = {
      {"glGenFramebuffersEXT", 0},         {"glBindFramebufferEXT", 0},
      {"glDeleteFramebuffersEXT", 0},      {"glFramebufferTexture2DEXT", 0},
      {"glCheckFramebufferStatusEXT", 0},  {"glGenRenderbuffersEXT", 1},
      {"glFramebufferTextureLayerEXT", 1}, {"", 1},
  };
  for (const Case& c : cases) {
    MissingName = c.missing;
    EXPECT_EQ(LoadFramebufferExt(LookupWithoutOne), c.result) << "without " << c.missing;
  }
  // ASSERT stops the test if the real entry points can no longer be reloaded, because every later
  // framebuffer call depends on them.
  ASSERT_EQ(InitFramebufferExt(), 1);
}

// ---------------------------------------------------------------------------
// CreateTexture and UpdateTextureRect
// ---------------------------------------------------------------------------

using Textures = GlTest;

TEST_F(Textures, FiltersWrapAndMipmapSwitchPerKind) {
  struct Case {
    int mipmapped;
    GLint minFilter, magFilter;
  };
  // Without mipmaps, both filters are nearest. With mipmaps, minification uses trilinear filtering
  // and magnification uses linear filtering.
  const Case cases[] = {{0, GL_NEAREST, GL_NEAREST}, {1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}};
  std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
  for (const Case& c : cases) {
    // Texturing is turned on first so the check below shows that CreateTexture turns it off.
    glEnable(GL_TEXTURE_2D);
    const unsigned name = CreateTexture(pixels.data(), 16, c.mipmapped);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.mipmapped;
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter) << c.mipmapped;
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_REPEAT);
    // Automatic mipmap generation is off once the upload finishes. The next test relies on this to
    // show that later updates leave the smaller levels stale.
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), GL_FALSE);
    GLint format = 0;
    // The texture is stored as 8-bit RGBA whatever the source words hold.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA8);
    glDeleteTextures(1, &name);
  }
}

// The first texel of a mipmap level, as RGBA bytes.
std::array<int, 4> FirstTexel(int level, int size) {
  // The buffer holds exactly size x size texels, so size must match the width of that level. For
  // an 8-pixel texture, level 1 is 4 and level 3 is 1.
  std::vector<unsigned char> texels(size * size * 4);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return {texels[0], texels[1], texels[2], texels[3]};
}

TEST_F(Textures, MipmapsAreMadeAtTheUploadOnly) {
  // Red, as bytes in memory order R, G, B, A.
  std::vector<uint8_t> red(8 * 8 * 4);
  // The comma operator sets both red and alpha in each 4-byte texel, leaving green and blue at 0.
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  const unsigned name = CreateTexture(red.data(), 8, 1);
  // Levels 1 and 3 of an 8 x 8 texture are 4 x 4 and 1 x 1. Both being red shows the whole mipmap
  // chain was built at upload.
  EXPECT_EQ(FirstTexel(1, 4), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(FirstTexel(3, 1), (std::array<int, 4>{255, 0, 0, 255}));

  // A later update changes level 0 and leaves the smaller levels alone.
  std::vector<uint8_t> green(8 * 8 * 4);
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
  // The arguments are x0, y0, x1, y1 with exclusive ends, then the texture, the filter and the
  // pixels. Here the rectangle is the whole 8 x 8 level.
  UpdateTextureRect(0, 0, 8, 8, name, GL_NEAREST, green.data());
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
  // The update sets both filters to the filter passed in, replacing the mipmapped trilinear
  // filter.
  EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(FirstTexel(0, 8), (std::array<int, 4>{0, 255, 0, 255}));
  // Level 1 is still red, so the update touched level 0 only.
  EXPECT_EQ(FirstTexel(1, 4), (std::array<int, 4>{255, 0, 0, 255}));
  glDeleteTextures(1, &name);
}

TEST_F(Textures, UpdateTextureRectReplacesOnlyTheRectangle) {
  std::vector<uint32_t> black(4 * 4, 0xFF000000u);
  const unsigned name = CreateTexture(black.data(), 4, 0);
  const std::vector<uint32_t> white(2 * 1, 0xFFFFFFFFu);
  // (1, 2)-(3, 3) with exclusive ends is a 2 x 1 rectangle, columns 1 and 2 of row 2, matching the
  // two white words.
  UpdateTextureRect(1, 2, 3, 3, name, GL_LINEAR, white.data());
  EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  std::vector<uint32_t> texels(16);
  // The readback is compared as whole words, because the bytes come back in the order they were
  // uploaded.
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  for (int k = 0; k < 16; ++k) {
    // Rows are stored first in memory, so texel k is row k / 4 and column k % 4. Only k 9 and 10
    // should be white.
    const bool inside = k / 4 == 2 && (k % 4 == 1 || k % 4 == 2);
    EXPECT_EQ(texels[k], inside ? 0xFFFFFFFFu : 0xFF000000u) << k;
  }
  glDeleteTextures(1, &name);
}

// ---------------------------------------------------------------------------
// Render targets
// ---------------------------------------------------------------------------

using RenderTargets = GlTest;

TEST_F(RenderTargets, CreationLeavesTheWindowBoundAndTexturingOn) {
  RenderTarget rt{};
  // A return value of 1 means the framebuffer was complete.
  ASSERT_EQ(CreateRenderTarget(&rt, 256, 128), 1);
  EXPECT_EQ(rt.width, 256);
  EXPECT_EQ(rt.height, 128);
  EXPECT_NE(rt.colorTexture, 0u);
  EXPECT_NE(rt.depthTexture, 0u);
  EXPECT_NE(rt.framebuffer, 0u);
  // Creation rebinds the window framebuffer, unbinds the 2D texture and leaves 2D texturing
  // enabled.
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(PlatformWindowFramebuffer()));
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  struct Attachment {
    unsigned texture;
    GLint width, height;
  };
  // Both attachments have the target's size and use nearest filtering with repeat wrapping.
  for (const Attachment& a : {Attachment{rt.colorTexture, 256, 128}, Attachment{rt.depthTexture, 256, 128}}) {
    glBindTexture(GL_TEXTURE_2D, a.texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, a.width);
    EXPECT_EQ(h, a.height);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
  }
  GLint depthBits = 0;
  glBindTexture(GL_TEXTURE_2D, rt.depthTexture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &depthBits);
  // The depth attachment must have at least 24 bits.
  EXPECT_GE(depthBits, 24);

  DestroyRenderTarget(&rt);
  // The struct still holds the deleted names, so glIsTexture can confirm that both textures are
  // gone.
  EXPECT_FALSE(glIsTexture(rt.colorTexture));
  EXPECT_FALSE(glIsTexture(rt.depthTexture));
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(PlatformWindowFramebuffer()));
}

TEST_F(RenderTargets, AnIncompleteTargetIsReported) {
  // Attachments without pixels make an incomplete framebuffer.
  RenderTarget rt{};
  // A 0 x 0 target gives an incomplete framebuffer, so creation returns 0. The window framebuffer
  // is rebound even on this failure.
  EXPECT_EQ(CreateRenderTarget(&rt, 0, 0), 0);
  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(PlatformWindowFramebuffer()));
  // Destroy is called on the failed target as well.
  DestroyRenderTarget(&rt);
}

TEST_F(RenderTargets, BeginSetsTheTargetsPixelProjection) {
  RenderTarget rt{};
  ASSERT_EQ(CreateRenderTarget(&rt, 256, 128), 1);
  // Blending, culling and projection matrix mode are set beforehand, to show that Begin resets
  // each of them.
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  BeginRenderTarget(&rt);

  EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(rt.framebuffer));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 256);
  EXPECT_EQ(viewport[3], 128);
  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
  struct Switch {
    GLenum name;
    bool on;
  };
  // While a target is bound, depth testing is on and texturing, blending and culling are off.
  for (const Switch& s : {Switch{GL_TEXTURE_2D, false}, Switch{GL_BLEND, false}, Switch{GL_DEPTH_TEST, true},
                          Switch{GL_CULL_FACE, false}})
    EXPECT_EQ(glIsEnabled(s.name) == GL_TRUE, s.on) << std::hex << s.name;
  const auto identity = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), identity);
  // One unit per pixel with y upward: x 0..256 and y 0..128 map onto -1..1.
  const auto projection = GetMatrix(GL_PROJECTION_MATRIX);
  EXPECT_FLOAT_EQ(projection[0], 2.0f / 256.0f);
  // Unlike the screen projection, y grows upward here: y 0 maps to -1 and y 128 to 2/128*128-1 =
  // 1.
  EXPECT_FLOAT_EQ(projection[5], 2.0f / 128.0f);
  EXPECT_FLOAT_EQ(projection[12], -1.0f);
  EXPECT_FLOAT_EQ(projection[13], -1.0f);

  // Drawing lands in the colour texture, row 0 at the bottom.
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  // This is a 10 x 5 red quad at the origin. One unit per pixel makes it cover columns 0..9 and
  // rows 0..4 of the colour texture.
  glBegin(GL_QUADS);
  glVertex3f(0.0f, 0.0f, -1.0f);
  glVertex3f(10.0f, 0.0f, -1.0f);
  glVertex3f(10.0f, 5.0f, -1.0f);
  glVertex3f(0.0f, 5.0f, -1.0f);
  glEnd();
  EndRenderTarget();
  glBindTexture(GL_TEXTURE_2D, rt.colorTexture);
  std::vector<uint32_t> texels(256 * 128);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const uint8_t* first = reinterpret_cast<const uint8_t*>(&texels[0]);
  // Texel 5*256 starts row 5, the first row above the quad, so it keeps the blue clear colour.
  const uint8_t* above = reinterpret_cast<const uint8_t*>(&texels[5 * 256]);
  EXPECT_EQ((std::array<int, 3>{first[0], first[1], first[2]}), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ((std::array<int, 3>{above[0], above[1], above[2]}), (std::array<int, 3>{0, 0, 255}));
  DestroyRenderTarget(&rt);
}

TEST_F(RenderTargets, EndRestoresTheWindowAndItsPerspective) {
  // The window projection is captured here so the check after End can compare against it.
  SetPerspective(800, 600);
  const auto windowProjection = GetMatrix(GL_PROJECTION_MATRIX);
  // The 1024 size is larger than the window, so a viewport left at the target's size would show up
  // in the check.
  for (int size : {64, 1024}) {
    RenderTarget rt{};
    ASSERT_EQ(CreateRenderTarget(&rt, size, size), 1);
    BeginRenderTarget(&rt);
    // Texturing and the modelview matrix are disturbed inside the target, to show that End
    // discards both changes.
    glEnable(GL_TEXTURE_2D);
    glTranslatef(5.0f, 6.0f, 7.0f);
    EndRenderTarget();

    EXPECT_EQ(GetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(PlatformWindowFramebuffer()));
    // Culling is on after End even though the fixture's SetUp turned it off.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<int, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<int, 4>{0, 0, 800, 600}));
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(GetMatrix(GL_PROJECTION_MATRIX), windowProjection) << size;
    // The translation made inside the target is gone, and the modelview matrix is identity again.
    EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    DestroyRenderTarget(&rt);
  }
}

// ---------------------------------------------------------------------------
// Normalisation cube map
// ---------------------------------------------------------------------------

using CubeMaps = GlTest;

TEST_F(CubeMaps, SizeOneHoldsThePackedFaceDirections) {
  const unsigned name = MakeNormalizationCubeMap(1);
  ASSERT_NE(name, 0u);
  // The new cube map stays bound, but cube-map texturing is left off.
  EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(name));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(TextureParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(TextureParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    EXPECT_EQ(TextureParameter(GL_TEXTURE_CUBE_MAP, wrap), GL_CLAMP_TO_EDGE);

  struct Face {
    GLenum target;
    std::array<int, 3> texel;
  };
  // Each face's single texel packs a unit direction. The components -1, 0 and 1 are stored as
  // bytes 0, 127 and 255.
  const Face faces[] = {
      {GL_TEXTURE_CUBE_MAP_POSITIVE_X, {255, 127, 127}}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, {0, 127, 127}},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, {127, 0, 127}},   {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, {127, 255, 127}},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, {127, 127, 255}}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, {127, 127, 0}},
  };
  for (const Face& f : faces) {
    unsigned char texel[4] = {};
    // A size-1 face is one texel, so a 4-byte buffer holds the whole readback.
    glGetTexImage(f.target, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ((std::array<int, 3>{texel[0], texel[1], texel[2]}), f.texel) << std::hex << f.target;
  }
  glDeleteTextures(1, &name);
}

TEST_F(CubeMaps, OddSizesArePackedRowsAndTexelsPointOutward) {
  // Size 3: rows of 9 bytes, which GL's default alignment would misread.
  const unsigned name = MakeNormalizationCubeMap(3);
  ASSERT_NE(name, 0u);
  // The unpack alignment reads back as GL's default of 4 after the call.
  EXPECT_EQ(GetInteger(GL_UNPACK_ALIGNMENT), 4);
  std::vector<unsigned char> texels(3 * 3 * 4);
  // The pack alignment for this readback does not matter, because RGBA rows of 3 texels are 12
  // bytes, a multiple of 4.
  glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // The centre texel looks straight along +z; the corners lean out along x
  // and y, symmetrically.
  EXPECT_EQ(texels[4 * 4 + 0], 127);
  EXPECT_EQ(texels[4 * 4 + 1], 127);
  EXPECT_EQ(texels[4 * 4 + 2], 255);
  // Texel 0 is one corner and texel 8 the opposite one. Their x and y bytes fall on opposite sides
  // of 127.
  EXPECT_LT(texels[0], 127);
  EXPECT_LT(texels[1], 127);
  EXPECT_GT(texels[8 * 4 + 0], 127);
  EXPECT_GT(texels[8 * 4 + 1], 127);
  // The symmetry check: the two corner x bytes sum to 2 x 127.
  EXPECT_EQ(texels[0] + texels[8 * 4], 254);
  glDeleteTextures(1, &name);
}

// A size of 0 creates nothing and returns texture name 0.
TEST_F(CubeMaps, SizeZeroIsRefused) { EXPECT_EQ(MakeNormalizationCubeMap(0), 0u); }

}  // namespace
