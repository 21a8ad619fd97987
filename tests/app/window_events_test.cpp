// The window-event table: every event against the key table, the drawing
// flag, the cursor flag, the actions asked of the backend, and whether the
// event is consumed or passed on to the system.
#include "app/shell.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int NoKey = -1;

struct EventCase {
  const char* name;
  // Before
  int32_t fullscreen, windowActive, cursorShown;
  WindowEvent event;
  int key;          // the one KeyState entry the case looks at, or NoKey
  uint8_t keyBefore;
  // After
  int32_t handled;
  uint32_t actions;
  uint8_t keyAfter;
  int32_t windowActiveAfter, cursorShownAfter;
};

using K = WindowEventKind;

const EventCase Cases[] = {
    {"restored starts drawing", 0, 0, 0, {K::Size, SizeRestored}, NoKey, 0, 1, 0, 0, 1, 0},
    {"maximised starts drawing", 0, 0, 0, {K::Size, SizeMaximized}, NoKey, 0, 1, 0, 0, 1, 0},
    {"minimised stops drawing", 0, 1, 0, {K::Size, SizeMinimized}, NoKey, 0, 1, 0, 0, 0, 0},
    {"other size kinds pass on", 0, 0, 0, {K::Size, 3}, NoKey, 0, 0, 0, 0, 0, 0},
    {"windowed activation passes on", 0, 0, 0, {K::Activate, ActivateActive}, NoKey, 0, 0, 0, 0, 0, 0},
    {"windowed deactivation passes on", 0, 1, 0, {K::Activate, ActivateInactive}, NoKey, 0, 0, 0, 0, 1, 0},
    {"fullscreen activation re-enters the mode", 1, 0, 0, {K::Activate, ActivateActive}, NoKey, 0, 0,
     ActionEnterDisplayMode, 0, 1, 0},
    {"fullscreen click activation re-enters the mode", 1, 0, 0, {K::Activate, ActivateClick}, NoKey, 0, 0,
     ActionEnterDisplayMode, 0, 1, 0},
    {"the minimised high word does not hide activation", 1, 0, 0, {K::Activate, 0x10000 | ActivateActive},
     NoKey, 0, 0, ActionEnterDisplayMode, 0, 1, 0},
    {"fullscreen deactivation leaves the mode", 1, 1, 0, {K::Activate, ActivateInactive}, NoKey, 0, 0,
     ActionLeaveDisplayMode, 0, 0, 0},
    {"deactivation while minimised leaves the mode", 1, 1, 0, {K::Activate, 0x10000}, NoKey, 0, 0,
     ActionLeaveDisplayMode, 0, 0, 0},
    {"close posts the quit request", 0, 1, 0, {K::Close, 0}, NoKey, 0, 1, ActionPostQuit, 0, 1, 0},
    {"frame move shows the cursor", 0, 1, 0, {K::FrameMouseMove, 0}, NoKey, 0, 0, ActionShowCursor, 0, 1, 1},
    {"frame move with the cursor shown", 0, 1, 1, {K::FrameMouseMove, 0}, NoKey, 0, 0, 0, 0, 1, 1},
    {"client move hides the cursor", 0, 1, 1, {K::ClientMouseMove, 0}, NoKey, 0, 0, ActionHideCursor, 0, 1, 0},
    {"client move with the cursor hidden", 0, 1, 0, {K::ClientMouseMove, 0}, NoKey, 0, 0, 0, 0, 1, 0},
    {"key down", 0, 1, 0, {K::KeyDown, 'A'}, 'A', 0, 1, 0, 1, 1, 0},
    {"auto-repeat keeps the key down", 0, 1, 0, {K::KeyDown, 'A'}, 'A', 1, 1, 0, 1, 1, 0},
    {"key up", 0, 1, 0, {K::KeyUp, 'A'}, 'A', 1, 1, 0, 0, 1, 0},
    {"the last code in the table", 0, 1, 0, {K::KeyDown, 255}, 255, 0, 1, 0, 1, 1, 0},
    {"codes past the table pass on", 0, 1, 0, {K::KeyDown, 256}, NoKey, 0, 0, 0, 0, 1, 0},
    {"key ups past the table pass on", 0, 1, 0, {K::KeyUp, 0x1FF}, NoKey, 0, 0, 0, 0, 1, 0},
    {"keyboard menu sets F10", 0, 1, 0, {K::SysCommand, CommandKeyMenu}, VK_CODE_F10, 0, 1, 0, 1, 1, 0},
    {"the low bits of the command are not masked", 0, 1, 0, {K::SysCommand, CommandKeyMenu | 1}, VK_CODE_F10,
     0, 0, 0, 0, 1, 0},
    {"screen saver refused", 0, 1, 0, {K::SysCommand, CommandScreenSave}, NoKey, 0, 1, 0, 0, 1, 0},
    {"monitor power-down refused", 0, 1, 0, {K::SysCommand, CommandMonitorPower}, NoKey, 0, 1, 0, 0, 1, 0},
    {"other commands pass on", 0, 1, 0, {K::SysCommand, 0xF060}, NoKey, 0, 0, 0, 0, 1, 0},
    {"left click sets Escape", 0, 1, 0, {K::LeftButtonDown, 0}, VK_CODE_ESCAPE, 0, 0, 0, 1, 1, 0},
};

}  // namespace

TEST(WindowEvents, TableOfCases) {
  for (const EventCase& c : Cases) {
    SCOPED_TRACE(c.name);
    std::memset(KeyState, 0, sizeof KeyState);
    if (c.key != NoKey) KeyState[c.key] = c.keyBefore;
    Fullscreen = c.fullscreen;
    DisplayModeSwitched = c.fullscreen;
    WindowActive = c.windowActive;
    CursorShown = c.cursorShown;
    DisplayWidth = 800;
    DisplayHeight = 600;
    DisplayBits = 24;

    const WindowEventResult result = HandleWindowEvent(c.event);

    EXPECT_EQ(result.handled, c.handled);
    EXPECT_EQ(result.actions, c.actions);
    EXPECT_EQ(WindowActive, c.windowActiveAfter);
    EXPECT_EQ(CursorShown, c.cursorShownAfter);
    if (c.actions & (ActionEnterDisplayMode | ActionLeaveDisplayMode)) {
      // Re-activation asks for the depth the display accepted at start-up;
      // deactivation leaves it.
      EXPECT_EQ(result.modeWidth, 800);
      EXPECT_EQ(result.modeHeight, 600);
      EXPECT_EQ(result.modeBits, 24);
    }
    for (int k = 0; k < 256; ++k) {
      const uint8_t expected = k == c.key ? c.keyAfter : 0;
      EXPECT_EQ(KeyState[k], expected) << "key " << k;
    }
  }
  Fullscreen = 0;
  DisplayModeSwitched = 0;
}

// Fullscreen over the desktop's own mode, every mode refused at start-up:
// activation and deactivation still raise and lower the window, but ask
// for no mode and restore none.
TEST(WindowEvents, NoModeIsAskedForOrLeftWhereNoneWasTaken) {
  Fullscreen = 1;
  DisplayModeSwitched = 0;
  DisplayWidth = 800;
  DisplayHeight = 600;
  DisplayBits = 32;
  for (uint32_t param : {ActivateActive, ActivateClick, ActivateInactive}) {
    SCOPED_TRACE(param);
    const WindowEventResult result = HandleWindowEvent({WindowEventKind::Activate, param});
    EXPECT_EQ(result.actions, param == ActivateInactive ? ActionLeaveDisplayMode : ActionEnterDisplayMode);
    EXPECT_EQ(result.modeBits, 0);
    EXPECT_EQ(WindowActive, param == ActivateInactive ? 0 : 1);
  }
  Fullscreen = 0;
}

// The browser's context lost and given back: drawing stops and the remake is
// asked for, while the window stays active (the show keeps updating) and
// nothing goes on to the system. A second loss before the remake keeps it
// asked for.
TEST(WindowEvents, TheGraphicsLostAndGivenBack) {
  struct Step {
    WindowEventKind kind;
    int32_t lostAfter, remakeDueAfter;
  };
  const Step steps[] = {
      {WindowEventKind::GraphicsLost, 1, 0},
      {WindowEventKind::GraphicsRestored, 0, 1},
      {WindowEventKind::GraphicsLost, 1, 1},
      {WindowEventKind::GraphicsRestored, 0, 1},
  };
  WindowActive = 1;
  GraphicsLost = 0;
  GraphicsRemakeDue = 0;
  for (const Step& step : steps) {
    const WindowEventResult result = HandleWindowEvent({step.kind, 0});
    EXPECT_EQ(result.handled, 1);
    EXPECT_EQ(result.actions, 0u);
    EXPECT_EQ(GraphicsLost, step.lostAfter);
    EXPECT_EQ(GraphicsRemakeDue, step.remakeDueAfter);
    EXPECT_EQ(WindowActive, 1);
  }
  GraphicsRemakeDue = 0;
}
