// Text pages as the show makes them: laid out into the staging buffer,
// uploaded, and read back from the texture. Where each glyph lands is the
// layout's test (text_layout_test.cpp); this one checks that the texture
// holds exactly that layout, right side up, under the page it was made for,
// and that the boxes the page is drawn over hold all of it that shows.
#include "show/show_state.h"
#include "show/text_layout.h"
#include "show/text_pages.h"

#include "assets/pages.h"
#include "assets/unpack.h"
#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class TextPages : public ::testing::Test {
 protected:
  static inline std::vector<uint32_t> Staging;

  static void SetUpTestSuite() {
    ASSERT_EQ(OffscreenOpen(800, 600), 1);
    InitTextureExt();
    Staging.assign(size_t(TextPageSize) * TextPageSize, 0);
    PageStagingBuffer = Staging.data();
  }
  static void TearDownTestSuite() {
    PageStagingBuffer = nullptr;
    OffscreenClose();
  }
};

// The embedded pages, each made as its own page: the texture read back (row
// 0 the top of the page) is the CPU layout of the same text, word for word.
TEST_F(TextPages, TextureHoldsTheLaidOutPage) {
  for (int32_t page = 0; page < PageTextCount; ++page) {
    SCOPED_TRACE(page);
    std::vector<uint32_t> expected(size_t(TextPageSize) * TextPageSize);
    LayOutTextPage(expected.data(), PageTexts[page], PageTextLengths[page]);

    const uint32_t name = RenderTextPage(PageTexts[page], PageTextLengths[page], page);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(PageTextures[page], name);
    std::vector<uint32_t> pixels(expected.size());
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glDeleteTextures(1, &name);
    PageTextures[page] = 0;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const auto differ = std::mismatch(pixels.begin(), pixels.end(), expected.begin());
    if (differ.first != pixels.end()) {
      const size_t at = size_t(differ.first - pixels.begin());
      ADD_FAILURE() << "the texture differs from the layout first at x " << at % TextPageSize << ", y "
                    << at / TextPageSize << ": " << std::hex << *differ.first << " for " << *differ.second;
    }
  }
}

// Whether every texel of non-zero alpha lies in one of the boxes, the boxes
// run top to bottom without sharing a row, each at most PageBoxRows tall and
// reaching no further than its rows' texels do. Returns what is wrong, or "".
std::string CheckBoxes(const std::vector<uint32_t>& page, const PageBoxes& boxes) {
  auto visible = [&](int x, int y) { return (page[size_t(y) * TextPageSize + x] >> 24) != 0; };
  for (int i = 0; i < boxes.count; ++i) {
    const int32_t* b = boxes.box[i];
    const std::string which = "box " + std::to_string(i);
    if (b[3] - b[1] > PageBoxRows || b[1] >= b[3] || b[0] >= b[2]) return which + " is empty or too tall";
    if (i > 0 && boxes.box[i - 1][3] > b[1]) return which + " shares rows with the one before";
    bool top = false, bottom = false, left = false, right = false;
    for (int y = b[1]; y < b[3]; ++y)
      for (int x = b[0]; x < b[2]; ++x) {
        if (!visible(x, y)) continue;
        top = top || y == b[1];
        bottom = bottom || y == b[3] - 1;
        left = left || x == b[0];
        right = right || x == b[2] - 1;
      }
    if (!(top && bottom && left && right)) return which + " reaches beyond its texels";
  }
  for (int y = 0; y < TextPageSize; ++y)
    for (int x = 0; x < TextPageSize; ++x) {
      if (!visible(x, y)) continue;
      bool inside = false;
      for (int i = 0; i < boxes.count && !inside; ++i) {
        const int32_t* b = boxes.box[i];
        inside = x >= b[0] && x < b[2] && y >= b[1] && y < b[3];
      }
      if (!inside) return "texel " + std::to_string(x) + ", " + std::to_string(y) + " lies in no box";
    }
  return "";
}

// The boxes the page is drawn over, for small pages that show the rules
// (alpha alone counts; a run of rows is cut every PageBoxRows rows and ends
// at an empty row) and for the embedded pages, whose boxes hold every
// visible texel.
TEST(PageBoxes, HoldEveryVisibleTexelAndLittleElse) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 4>> filled;  // x0, y0, x1, y1 set opaque
    uint32_t word;
    std::vector<std::array<int32_t, 4>> boxes;
  } const cases[] = {
      {"empty", {}, 0xFF000000u, {}},
      {"colour without alpha", {{0, 0, 1024, 1024}}, 0x00FFFFFFu, {}},
      {"the last texel", {{1023, 1023, 1024, 1024}}, 0x01000000u, {{1023, 1023, 1024, 1024}}},
      {"a tall block", {{5, 10, 10, 80}}, 0xFF000000u, {{5, 10, 10, 42}, {5, 42, 10, 74}, {5, 74, 10, 80}}},
      {"two runs and a gap", {{0, 0, 1, 4}, {100, 5, 200, 7}, {50, 6, 60, 7}}, 0xFF000000u,
       {{0, 0, 1, 4}, {50, 5, 200, 7}}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> page(size_t(TextPageSize) * TextPageSize, 0);
    for (const auto& r : c.filled)
      for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) page[size_t(y) * TextPageSize + x] = c.word;
    PageBoxes boxes;
    FindPageBoxes(page.data(), &boxes);
    std::vector<std::array<int32_t, 4>> found;
    for (int i = 0; i < boxes.count; ++i)
      found.push_back({boxes.box[i][0], boxes.box[i][1], boxes.box[i][2], boxes.box[i][3]});
    EXPECT_EQ(found, c.boxes) << c.what;
  }
  // The font as the show has it at start.
  UnpackAssets();
  for (int32_t page = 0; page < PageTextCount; ++page) {
    std::vector<uint32_t> pixels(size_t(TextPageSize) * TextPageSize);
    LayOutTextPage(pixels.data(), PageTexts[page], PageTextLengths[page]);
    PageBoxes boxes;
    FindPageBoxes(pixels.data(), &boxes);
    EXPECT_GT(boxes.count, 0) << "page " << page;
    EXPECT_EQ(CheckBoxes(pixels, boxes), "") << "page " << page;
  }
}

}  // namespace
