// What the show draws in fewer or smaller draws against the plain form of
// the same picture, pixel for pixel: the logo scene, whose logo is drawn
// over its picture alone; the tile reveal, whose logo scene is drawn only
// where a tile lets it show and whose tiles go in one draw; the text page,
// drawn only over the boxes that hold what shows of it; the pieces, sent
// without their far sides.
#include "gfx/gl.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_state.h"
#include "show/stage.h"
#include "show/text_pages.h"
#include "show/tiles.h"
#include "tests/show/offscreen_show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window's colours, without alpha: nothing shows the window's alpha.
std::vector<uint8_t> WindowColours() {
  std::vector<uint8_t> rgba(Width * Height * 4);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> rgb;
  rgb.reserve(Width * Height * 3);
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
  return rgb;
}

// How many channels differ and the pixels they lie between (x, y from the
// bottom left), or "" when none does.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int count = 0, x0 = Width, y0 = Height, x1 = -1, y1 = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int pixel = static_cast<int>(i / 3);
    ++count;
    x0 = std::min(x0, pixel % Width);
    x1 = std::max(x1, pixel % Width);
    y0 = std::min(y0, pixel / Width);
    y1 = std::max(y1, pixel / Width);
  }
  if (count == 0) return "";
  return std::to_string(count) + " channels between " + std::to_string(x0) + ", " + std::to_string(y0) + " and " +
         std::to_string(x1) + ", " + std::to_string(y1);
}

// The logo scene as one background quad and the whole logo texture over
// it: the picture the logo scene must keep.
void DrawWholeLogoScene() {
  DrawColorQuad(0.0f, 0.0f, -1.0f, LogoBackground[0], LogoBackground[1], LogoBackground[2], LogoBackground[3],
                StageWidth, StageHeight);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  DrawTexturedQuad(589.5f, 664.5f, 1024.0f, 1024.0f, Unturned, static_cast<int>(LogoTexture), UnitScale,
                   TextureMirrored, GL_NEAREST, NoTextureOffset);
}

class ShowDrawing : public OffscreenShow {
 public:
  void TearDown() override {
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    OffscreenShow::TearDown();
  }
};

// Inside the band and inside boxes across each edge of the picture, beside
// it and far from it, as the reveal and the page shatter clip it.
TEST_F(ShowDrawing, LogoSceneIsTheBackgroundAndTheWholeLogo) {
  const int boxes[][4] = {
      {0, 0, Width, Height},  // the whole band
      {0, 0, 100, Height},    // the picture's left edge
      {700, 0, Width, 300},   // its right edge
      {200, 100, 600, 160},   // its lower edge
      {200, 440, 600, 500},   // its upper edge
      {300, 200, 500, 400},   // inside it
      {0, 0, 70, 140},        // beside it, where the logo is not drawn at all
  };
  for (const auto& box : boxes) {
    std::vector<uint8_t> frames[2];
    for (int whole = 0; whole < 2; ++whole) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      PushScreenOrtho(StageWidth, StageHeight);
      glDisable(GL_BLEND);
      ClipToStageBand();
      ASSERT_TRUE(ClipToStageBandBox(box));
      if (whole)
        DrawWholeLogoScene();
      else
        DrawLogoScene();
      glDisable(GL_SCISSOR_TEST);
      PopScreenOrtho();
      frames[whole] = WindowColours();
    }
    EXPECT_EQ(Difference(frames[0], frames[1]), "")
        << "box " << box[0] << ", " << box[1] << " ... " << box[2] << ", " << box[3];
  }
}

// At moments of the reveal from the covered logo to the last tiles: the
// logo scene over the whole band with each tile drawn on top, one draw per
// tile, then the frame lines.
TEST_F(ShowDrawing, TileRevealIsTheLogoSceneUnderEveryTile) {
  ShowPhase = PhaseTileReveal;
  const float step = 1.0f / 60;
  int updates = 0;
  // Two seconds of waiting, then the tiles at 1, 3, 5 and 7 seconds.
  for (int moment : {60, 180, 300, 420, 540}) {
    for (; updates < 120 + moment; ++updates) UpdateTileReveal(step);
    ASSERT_EQ(ShowPhase, PhaseTileReveal) << "the reveal ended before " << moment << " updates";

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderTileReveal(1.0f);
    const std::vector<uint8_t> drawn = WindowColours();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PushScreenOrtho(StageWidth, StageHeight);
    glDisable(GL_BLEND);
    ClipToStageBand();
    DrawWholeLogoScene();
    ClipToStageBand();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int r = 0; r < TileRows; ++r)
      for (int c = 0; c < TileColumns; ++c) {
        float rgba[4];
        DrawnTileColor(r, c, 1.0f, rgba);
        if (rgba[3] > 0.0f)
          DrawColorQuad(64.0f * c - 50.0f, 64.0f * r - 19.0f, -1.0f, rgba[0], rgba[1], rgba[2], rgba[3], 64.0f,
                        64.0f);
      }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    DrawFrameLines();
    PopScreenOrtho();
    EXPECT_EQ(Difference(drawn, WindowColours()), "") << moment << " updates into the reveal";
  }
}

// The pieces drawn without the triangles DropFacesAway takes out are the
// pieces drawn whole, in the screen pass's state: at rest, and as a shatter
// turns them every way. The logo texture stands in for the scene they carry.
TEST_F(ShowDrawing, PiecesWithoutTheirFarSidesAreThePiecesWhole) {
  BuildPieces(PiecesCarryLogo);
  int updates = 0;
  for (int moment : {0, 20, 60, 120, 240}) {
    for (; updates < moment; ++updates) MovePieces(1.0f / 60);
    std::vector<uint8_t> frames[2];
    int corners[2];
    for (int drop = 0; drop < 2; ++drop) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      int span[4];
      corners[drop] = PreparePieces(SceneTarget.width, 1.0f, span);
      if (drop) corners[drop] = DropFacesAway();
      glDisable(GL_SCISSOR_TEST);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, LogoTexture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      DrawPieces();
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      frames[drop] = WindowColours();
    }
    EXPECT_EQ(Difference(frames[0], frames[1]), "") << moment << " updates into the shatter";
    EXPECT_LT(corners[1], corners[0]) << moment << " updates into the shatter: no far side taken out";
  }
}

std::vector<uint32_t> SceneTexels() {
  std::vector<uint32_t> texels(size_t(SceneTarget.width) * SceneTarget.height);
  glBindTexture(GL_TEXTURE_2D, SceneTarget.colorTexture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

// The page is drawn only over the boxes that hold what shows of it: the held
// page's frame, texel for pixel over the grain, and the scene the pieces
// carry away at the page shatter, wherever they sample it, each the same as
// when the page's one box is the whole page.
TEST_F(ShowDrawing, PageOverItsBoxesIsTheWholePage) {
  long updates = 0;
  auto runUntil = [&](auto reached) {
    for (; !reached(); ++updates) {
      ASSERT_LT(updates, 60L * 180) << "the show never got there";
      UpdateShow(1.0f / 60);
    }
  };
  // Draws the frame as it stands with the page's own boxes and with one box
  // over all of it, and hands each to `read`.
  auto drawBoth = [](auto read) {
    // The first frame of the page cycle makes what the opening left to make.
    RenderShow(1.0f);
    const PageBoxes own = PageTextBoxes[PageIndex];
    PageBoxes whole{1, {{0, 0, TextPageSize, TextPageSize}}};
    decltype(read()) frames[2];
    for (int k = 0; k < 2; ++k) {
      PageTextBoxes[PageIndex] = k ? whole : own;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      RenderShow(1.0f);
      frames[k] = read();
    }
    PageTextBoxes[PageIndex] = own;
    EXPECT_GT(own.count, 1);
    return std::make_pair(frames[0], frames[1]);
  };
  for (int cycle = 0; cycle < PageTextCount; ++cycle) {
    runUntil([] { return ShowPhase == PhasePageCycle && HoldingPage == 1; });
    const auto held = drawBoth(WindowColours);
    EXPECT_EQ(Difference(held.first, held.second), "") << "page " << PageIndex << " held";

    runUntil([] { return HoldingPage == 0; });
    ASSERT_EQ(LogoOnPieces, PiecesCarryPage);
    int span[4];
    ASSERT_GT(PreparePieces(SceneTarget.width, 1.0f, span), 0);
    const auto scene = drawBoth(SceneTexels);
    std::string differs;
    for (int y = span[1]; y < span[3] && differs.empty(); ++y)
      for (int x = span[0]; x < span[2] && differs.empty(); ++x) {
        // The target repeats: a span past an edge wraps round.
        const int tx = (x % SceneTarget.width + SceneTarget.width) % SceneTarget.width;
        const int ty = (y % SceneTarget.height + SceneTarget.height) % SceneTarget.height;
        const size_t at = size_t(ty) * SceneTarget.width + tx;
        if (scene.first[at] != scene.second[at]) differs = std::to_string(tx) + ", " + std::to_string(ty);
      }
    EXPECT_EQ(differs, "") << "page " << PageIndex << " in the scene target";
  }
}

}  // namespace
