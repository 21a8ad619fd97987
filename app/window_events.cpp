// The window-event table: what the window's events do to the key table, the
// drawing flag and the cursor, and which events end the program.
//
// Every backend feeds its events through here; the backend then carries out
// the returned actions and, on Windows, turns `handled` into the window
// procedure's return value (0, or DefWindowProcA's result).
#include "app/shell.h"
#include "platform/platform.h"

int32_t WindowActive;
int32_t CursorShown;
int32_t GraphicsLost;
int32_t GraphicsRemakeDue;

namespace {

constexpr WindowEventResult Handled(uint32_t actions = 0) { return {1, actions, 0, 0, 0}; }
constexpr WindowEventResult PassedOn(uint32_t actions = 0) { return {0, actions, 0, 0, 0}; }

}  // namespace

WindowEventResult HandleWindowEvent(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::Size:
      if (event.param == SizeRestored || event.param == SizeMaximized) {
        WindowActive = 1;
        return Handled();
      }
      if (event.param == SizeMinimized) {
        WindowActive = 0;
        return Handled();
      }
      return PassedOn();

    case WindowEventKind::Activate: {
      // Only a fullscreen window changes the display mode with activation; a
      // windowed one leaves activation to the system.
      if (!Fullscreen) return PassedOn();
      // The mode asked for again, and left, is the one the display took at
      // start-up; none where it took none.
      const bool active = ((event.param & 0xFFFF) & (ActivateActive | ActivateClick)) != 0;
      WindowActive = active ? 1 : 0;
      WindowEventResult result = PassedOn(active ? ActionEnterDisplayMode : ActionLeaveDisplayMode);
      if (DisplayModeSwitched) {
        result.modeWidth = DisplayWidth;
        result.modeHeight = DisplayHeight;
        result.modeBits = DisplayBits;
      }
      return result;
    }

    case WindowEventKind::Close:
      // The window survives until the exit sequence takes it down.
      return Handled(ActionPostQuit);

    case WindowEventKind::FrameMouseMove:
      if (CursorShown == 0) {
        CursorShown = 1;
        return PassedOn(ActionShowCursor);
      }
      return PassedOn();

    case WindowEventKind::ClientMouseMove:
      if (CursorShown != 0) {
        CursorShown = 0;
        return PassedOn(ActionHideCursor);
      }
      return PassedOn();

    case WindowEventKind::KeyDown:
    case WindowEventKind::KeyUp:
      if (event.param > 255) return PassedOn();
      KeyState[event.param] = event.kind == WindowEventKind::KeyDown ? 1 : 0;
      return Handled();

    case WindowEventKind::SysCommand:
      // The whole command value is compared; its low four bits are not
      // masked off. The keyboard menu (F10 or Alt) opens no menu.
      if (event.param == CommandKeyMenu) {
        KeyState[VK_CODE_F10] = 1;
        return Handled();
      }
      // Screen saver and monitor power-down are refused.
      if (event.param == CommandScreenSave || event.param == CommandMonitorPower) return Handled();
      return PassedOn();

    case WindowEventKind::LeftButtonDown:
      // A left click ends the program the way Escape does.
      KeyState[VK_CODE_ESCAPE] = 1;
      return PassedOn();

    case WindowEventKind::GraphicsLost:
      GraphicsLost = 1;
      return Handled();

    case WindowEventKind::GraphicsRestored:
      GraphicsLost = 0;
      GraphicsRemakeDue = 1;
      return Handled();
  }
  return PassedOn();
}
