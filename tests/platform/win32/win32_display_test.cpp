// Which monitor the fullscreen window covers, across the mode requests and
// restores of a run: the primary one, which the switch changes, from a
// request the display took until the restore; the window's own while the
// display shows a mode the intro did not set (every request refused, or
// restored at a switch away). Under wine's display driver, whose modes the
// test asks for, on a window of the test's own.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>

#include <vector>

// The backend's globals that the files under test read.
HWND MainWindow;
int SwitchingMode;

namespace {

enum class Step { Taken, Refused, Restore };

// A mode the display takes (the desktop's own, asked for as a change) and
// one no display offers.
int Request(Step step) {
  DEVMODEA current = {};
  current.dmSize = sizeof current;
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &current);
  if (step == Step::Taken)
    return PlatformSetDisplayMode(static_cast<int32_t>(current.dmPelsWidth), static_cast<int32_t>(current.dmPelsHeight),
                                  static_cast<int32_t>(current.dmBitsPerPel));
  return PlatformSetDisplayMode(12345, 7, 13);
}

TEST(FullscreenMonitor, FollowsTheModeTheIntroSet) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool onPrimary;  // the last step leaves the window on the switched monitor
  };
  const Case cases[] = {
      {"a mode taken at start", {Step::Taken}, true},
      {"every mode refused", {Step::Refused, Step::Refused, Step::Refused}, false},
      {"a mode taken after two refusals", {Step::Refused, Step::Refused, Step::Taken}, true},
      {"switched away: the desktop's mode back", {Step::Taken, Step::Restore}, false},
      {"back again, the mode taken", {Step::Taken, Step::Restore, Step::Taken}, true},
      {"back again, the mode refused", {Step::Taken, Step::Restore, Step::Refused}, false},
      {"a refusal after a mode taken leaves it on", {Step::Taken, Step::Refused}, true},
  };
  // A message-only window where no display lets a visible one be made: it
  // lies on no monitor, and stands for the primary one.
  MainWindow = CreateWindowExA(0, "STATIC", "zem-test", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr, nullptr, nullptr);
  if (MainWindow == nullptr)
    MainWindow = CreateWindowExA(0, "STATIC", "zem-test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(MainWindow, nullptr);
  const POINT origin = {0, 0};
  const HMONITOR primary = MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
  const HMONITOR own = MonitorFromWindow(MainWindow, MONITOR_DEFAULTTOPRIMARY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformRestoreDisplayMode();
    for (Step step : c.steps) {
      if (step == Step::Restore) {
        PlatformRestoreDisplayMode();
        continue;
      }
      const int taken = Request(step);
      if (step == Step::Taken && !taken) GTEST_SKIP() << "the display here takes no mode change";
      EXPECT_EQ(taken, step == Step::Taken ? 1 : 0);
    }
    EXPECT_EQ(DisplayModeSet, c.onPrimary ? 1 : 0);
    EXPECT_EQ(FullscreenMonitor(MainWindow), c.onPrimary ? primary : own);
  }
  PlatformRestoreDisplayMode();
  DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

}  // namespace
