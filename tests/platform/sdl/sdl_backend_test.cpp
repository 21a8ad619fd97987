// The SDL backend's pure parts: where the stage lands in the drawable, and
// the keys as Windows virtual-key codes.
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>

TEST(SdlStage, FitsTheLargestCentredFourByThree) {
  struct Case {
    int drawableWidth, drawableHeight;
    StageRect expected;
  };
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},          // windowed: one to one
      {1600, 1200, {0, 0, 1600, 1200}},      // the same window on a high-DPI screen
      {1920, 1080, {240, 0, 1440, 1080}},    // wide screen: bars left and right
      {1080, 1920, {0, 555, 1080, 810}},     // tall screen: bars top and bottom
      {1024, 768, {0, 0, 1024, 768}},
      {801, 600, {0, 0, 800, 600}},          // an odd pixel stays a black column
      {1, 1, {0, 0, 1, 0}},                  // degenerate sizes stay inside
      {0, 0, {0, 0, 0, 0}},
      {40000, 30000, {0, 0, 40000, 30000}},  // no overflow in the products
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawableWidth << "x" << c.drawableHeight);
    const StageRect rect = FitStage(c.drawableWidth, c.drawableHeight);
    EXPECT_EQ(rect.x, c.expected.x);
    EXPECT_EQ(rect.y, c.expected.y);
    EXPECT_EQ(rect.width, c.expected.width);
    EXPECT_EQ(rect.height, c.expected.height);
    EXPECT_LE(rect.x + rect.width, c.drawableWidth);
    EXPECT_LE(rect.y + rect.height, c.drawableHeight);
  }
}

TEST(SdlKeys, MapToWindowsVirtualKeys) {
  struct Case {
    SDL_Keycode key;
    uint32_t virtualKey;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, 27},  {SDLK_a, 'A'},     {SDLK_z, 'Z'},       {SDLK_0, '0'},     {SDLK_9, '9'},
      {SDLK_F1, 0x70},    {SDLK_F10, 121},   {SDLK_F12, 0x7B},    {SDLK_F13, 0x7C},  {SDLK_F24, 0x87},
      {SDLK_SPACE, 0x20}, {SDLK_RETURN, 0x0D}, {SDLK_LEFT, 0x25}, {SDLK_DOWN, 0x28}, {SDLK_LSHIFT, 0x10},
      {SDLK_RCTRL, 0x11}, {SDLK_KP_5, 0x65}, {SDLK_SLASH, 0xBF},
      // Keys Windows has no code for fall outside the key table.
      {SDLK_AUDIOPLAY, 0x100}, {SDLK_UNKNOWN, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    EXPECT_EQ(VirtualKeyOf(c.key), c.virtualKey);
  }
}
