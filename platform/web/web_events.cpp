// Web backend: the page's queue of input events, fed through the shell's
// event table, and the quit request.
//
// The page queues key presses, left clicks and pointer moves over the
// stage, and the tab being hidden or shown again (the kinds are in
// web_backend.h), which the table sees as the window minimised and restored:
// nothing is drawn and no sound is made while the tab is hidden. It also
// queues the stage's WebGL context lost and given back, which the table
// passes on to the frame loop. Leaving
// fullscreen with the browser's own key is not an event here, so it does
// not end the show.
#include "platform/platform.h"
#include "platform/web/web_backend.h"

#include <emscripten.h>

namespace {

EM_JS(int32_t, TakePageEvent, (), { return Module.zem.takeEvent(); });
EM_JS(void, QueuePageEvent, (int32_t kind, int32_t param), { Module.zem.queueEvent(kind, param); });
EM_JS(void, TellPageKeysSeen, (), { Module.zem.keysSeen(); });
EM_ASYNC_JS(void, AwaitPageEvent, (), { await Module.zem.nextEvent(); });
EM_ASYNC_JS(void, AwaitPageEventFor, (int32_t milliseconds), {
  await Promise.race([Module.zem.nextEvent(), new Promise(function(resolve) { setTimeout(resolve, milliseconds); })]);
});

int TranslateEvent(int32_t packed, WindowEvent* event) {
  const uint32_t param = static_cast<uint32_t>(packed) & 0xFFFFu;
  switch (packed >> 16) {
    case PageKeyDown: *event = {WindowEventKind::KeyDown, param}; return 1;
    case PageKeyUp: *event = {WindowEventKind::KeyUp, param}; return 1;
    case PageLeftClick: *event = {WindowEventKind::LeftButtonDown, 0}; return 1;
    case PagePointerMove: *event = {WindowEventKind::ClientMouseMove, 0}; return 1;
    case PageHidden: *event = {WindowEventKind::Size, SizeMinimized}; return 1;
    case PageShown: *event = {WindowEventKind::Size, SizeRestored}; return 1;
    case PageGraphicsLost: *event = {WindowEventKind::GraphicsLost, 0}; return 1;
    case PageGraphicsRestored: *event = {WindowEventKind::GraphicsRestored, 0}; return 1;
    default: return 0;
  }
}

void DispatchEvent(int32_t packed) {
  WindowEvent event;
  if (!TranslateEvent(packed, &event)) return;
  const WindowEventResult result = HandleWindowEvent(event);
  if (result.actions & ActionShowCursor) PlatformShowCursor(1);
  if (result.actions & ActionHideCursor) PlatformShowCursor(0);
  // Display modes do not exist in a page.
  if (result.actions & ActionPostQuit) PostQuit();
}

}  // namespace

int32_t PlatformTakeMessage() {
  const int32_t packed = TakePageEvent();
  if (packed == PageNone) return MessageNone;
  if ((packed >> 16) == PageQuit) return MessageQuit;
  DispatchEvent(packed);
  return MessageDispatched;
}

void PlatformPumpOneMessage() {
  const int32_t packed = TakePageEvent();
  if (packed != PageNone && (packed >> 16) != PageQuit) DispatchEvent(packed);
}

void PlatformDrainMessages() {
  for (int32_t packed = TakePageEvent(); packed != PageNone; packed = TakePageEvent())
    if ((packed >> 16) != PageQuit) DispatchEvent(packed);
}

void PlatformKeysSeen() { TellPageKeysSeen(); }

void PlatformWaitMessage() { AwaitPageEvent(); }

void PlatformWaitMessageFor(int32_t milliseconds) { AwaitPageEventFor(milliseconds); }

void PostQuit() { QueuePageEvent(PageQuit, 0); }
