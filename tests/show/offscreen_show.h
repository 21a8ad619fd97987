// A test fixture: the show set up on an 800 × 600 offscreen window, as the
// frame loop has it once the question is answered, made before each test
// and given back after it.
#pragma once

#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"

#include <gtest/gtest.h>

namespace {

constexpr int Width = 800, Height = 600;

class OffscreenShow : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(OffscreenOpen(Width, Height), 1);
    DisplayWidth = Width;
    DisplayHeight = Height;
    DisplayBits = 32;
    ASSERT_EQ(SetUpShow(), 1);
  }
  void TearDown() override {
    ReleaseWorkBuffers();
    OffscreenClose();
  }
};

}  // namespace
