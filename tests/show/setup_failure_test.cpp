// Set-up without its staging blocks ends quietly: status 0, one line on
// stderr, nothing written through a null pointer, and the exit sequence's
// release still safe.
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/show.h"
#include "show/show_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SetUpFailure : public ::testing::TestWithParam<int> {};

TEST_P(SetUpFailure, EndsQuietlyWithOneLine) {
  ASSERT_EQ(OffscreenOpen(800, 600), 1);
  DisplayWidth = 800;
  DisplayHeight = 600;
  OffscreenFailBlocksAfter(GetParam());
  ::testing::internal::CaptureStderr();
  const int status = SetUpShow();
  const std::string err = ::testing::internal::GetCapturedStderr();
  OffscreenFailBlocksAfter(-1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err.find("zem: "), 0u) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_NE(err.find(GetParam() == 0 ? "logo" : "page"), std::string::npos) << err;
  ReleaseWorkBuffers();
  EXPECT_EQ(LogoStagingBuffer, nullptr);
  EXPECT_EQ(PageStagingBuffer, nullptr);
  OffscreenClose();
}

// 0: the logo's block is refused; 1: the logo's is granted, the page's not.
INSTANTIATE_TEST_SUITE_P(Blocks, SetUpFailure, ::testing::Values(0, 1));

}  // namespace
