// SDL backend: the event queue, fed through the shell's event table, and the
// quit request. The poll also keeps the sound device (sound_sdl.h): it sees
// the device's removal first and tries a lost one again on time.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sound_sdl.h"

namespace {

// Turns one SDL event into the shell's terms; 0 when the shell has no use
// for it. Focus changes are not passed on: a desktop fullscreen window has
// no display mode to give back and keeps drawing when it loses the focus.
int TranslateEvent(const SDL_Event& sdlEvent, WindowEvent* event) {
  switch (sdlEvent.type) {
    case SDL_KEYDOWN:
      *event = {WindowEventKind::KeyDown, VirtualKeyOf(sdlEvent.key.keysym.sym)};
      return 1;
    case SDL_KEYUP:
      *event = {WindowEventKind::KeyUp, VirtualKeyOf(sdlEvent.key.keysym.sym)};
      return 1;
    case SDL_MOUSEBUTTONDOWN:
      if (sdlEvent.button.button != SDL_BUTTON_LEFT) return 0;
      *event = {WindowEventKind::LeftButtonDown, 0};
      return 1;
    case SDL_MOUSEMOTION:
      *event = {WindowEventKind::ClientMouseMove, 0};
      return 1;
    case SDL_QUIT:
      // A termination signal: treated like closing the window.
      *event = {WindowEventKind::Close, 0};
      return 1;
    case SDL_WINDOWEVENT:
      switch (sdlEvent.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: *event = {WindowEventKind::Size, SizeMinimized}; return 1;
        case SDL_WINDOWEVENT_RESTORED: *event = {WindowEventKind::Size, SizeRestored}; return 1;
        case SDL_WINDOWEVENT_MAXIMIZED: *event = {WindowEventKind::Size, SizeMaximized}; return 1;
        case SDL_WINDOWEVENT_CLOSE: *event = {WindowEventKind::Close, 0}; return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}

void DispatchEvent(const SDL_Event& sdlEvent) {
  WatchSoundDevice(sdlEvent);
  WindowEvent event;
  if (!TranslateEvent(sdlEvent, &event)) return;
  const WindowEventResult result = HandleWindowEvent(event);
  if (result.actions & ActionShowCursor) SDL_ShowCursor(SDL_ENABLE);
  if (result.actions & ActionHideCursor) SDL_ShowCursor(SDL_DISABLE);
  // Entering and leaving a display mode mean nothing without mode switches.
  if (result.actions & ActionPostQuit) PostQuit();
}

}  // namespace

int32_t PlatformTakeMessage() {
  RetrySoundDevice();
  SDL_Event event;
  if (!SDL_PollEvent(&event)) return MessageNone;
  if (QuitRequestEvent != 0 && event.type == QuitRequestEvent) return MessageQuit;
  DispatchEvent(event);
  return MessageDispatched;
}

void PlatformPumpOneMessage() {
  SDL_Event event;
  if (SDL_PollEvent(&event)) DispatchEvent(event);
}

void PlatformDrainMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) DispatchEvent(event);
}

// Key releases are dispatched as they come.
void PlatformKeysSeen() {}

// A lost sound device is tried again while the window waits, too.
void PlatformWaitMessage() {
  const int32_t retry = SoundDeviceRetryWait();
  if (retry < 0) {
    SDL_WaitEvent(nullptr);
  } else {
    SDL_WaitEventTimeout(nullptr, retry);
  }
}

void PlatformWaitMessageFor(int32_t milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void PostQuit() {
  if (QuitRequestEvent == 0) return;
  SDL_Event event = {};
  event.type = QuitRequestEvent;
  SDL_PushEvent(&event);
}
