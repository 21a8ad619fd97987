// Windows backend: the message queue and the quit request.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

// No TranslateMessage anywhere: no character messages are ever produced.

int32_t PlatformTakeMessage() {
  MSG message;
  // Only the main window's messages; WM_QUIT from PostQuit is addressed to it.
  if (!PeekMessageA(&message, MainWindow, 0, 0, PM_REMOVE)) return MessageNone;
  DispatchMessageA(&message);
  return message.message == WM_QUIT ? MessageQuit : MessageDispatched;
}

void PlatformPumpOneMessage() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

void PlatformDrainMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Key releases are dispatched as they come.
void PlatformKeysSeen() {}

void PlatformWaitMessage() { WaitMessage(); }

void PostQuit() { PostMessageA(MainWindow, WM_QUIT, 0, 0); }
