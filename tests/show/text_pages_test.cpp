// Text pages as the show makes them: laid out into the staging buffer,
// uploaded, and read back from the texture. Where each glyph lands is the
// layout's test (text_layout_test.cpp); this one checks that the texture
// holds exactly that layout, right side up, under the page it was made for.
#include "show/show_state.h"
#include "show/text_layout.h"
#include "show/text_pages.h"

#include "assets/pages.h"
#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

}  // namespace
