// The wait for messages with a timeout and the take of the main window's
// messages agree on which messages count: whatever else the thread has
// queued (another window's message, a message to the thread) neither ends
// the wait nor stays queued to end every later one, while a message the
// take counts ends it at once.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>

// The backend's globals that the files under test read.
HWND MainWindow;
int DisplayModeSet;

namespace {

int OtherWindowMessages = 0;

LRESULT CALLBACK OtherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++OtherWindowMessages;
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* className, WNDPROC proc) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  // Message-only windows: the test needs no display.
  return CreateWindowExA(0, className, className, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double TimedWait(int32_t milliseconds) {
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  PlatformWaitMessageFor(milliseconds);
  QueryPerformanceCounter(&end);
  return Milliseconds(start, end);
}

class WaitAndTake : public ::testing::Test {
 protected:
  void SetUp() override {
    MainWindow = MakeWindow("ZemTestMain", DefWindowProcA);
    other = MakeWindow("ZemTestOther", OtherProc);
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_NE(other, nullptr);
    PlatformDrainMessages();
    OtherWindowMessages = 0;
  }
  void TearDown() override {
    DestroyWindow(other);
    DestroyWindow(MainWindow);
    PlatformDrainMessages();
    MainWindow = nullptr;
  }
  HWND other = nullptr;
};

TEST_F(WaitAndTake, WhatTheTakeLeavesDoesNotEndTheWait) {
  struct Case {
    const char* name;
    void (*post)(HWND other);
  };
  const Case cases[] = {
      {"a message for another window of the thread", [](HWND other) { PostMessageA(other, WM_USER, 0, 0); }},
      {"a message to the thread", [](HWND) { PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.post(other);
    ASSERT_EQ(PlatformTakeMessage(), MessageNone);
    // Twice: the message is not left queued to end the next wait at once.
    EXPECT_GE(TimedWait(100), 90.0);
    EXPECT_GE(TimedWait(100), 90.0);
    EXPECT_EQ(PlatformTakeMessage(), MessageNone);
  }
  EXPECT_EQ(OtherWindowMessages, 1);
}

TEST_F(WaitAndTake, WhatTheTakeCountsEndsTheWaitAtOnce) {
  struct Case {
    const char* name;
    void (*post)();
    int32_t taken;
  };
  const Case cases[] = {
      {"a message for the main window", [] { PostMessageA(MainWindow, WM_USER, 0, 0); }, MessageDispatched},
      {"the quit request", [] { PostQuit(); }, MessageQuit},
      {"a quit request to the thread", [] { PostQuitMessage(0); }, MessageQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.post();
    EXPECT_LT(TimedWait(2000), 1000.0);
    EXPECT_EQ(PlatformTakeMessage(), c.taken);
    EXPECT_EQ(PlatformTakeMessage(), MessageNone);
  }
}

}  // namespace
