// The stub backend and a stub show, recording into Stub.log.
#include "tests/app/stub_platform.h"

#include "app/shell.h"
#include "gfx/frustum.h"
#include "show/show.h"

#include <cstdio>
#include <cstring>

// The one stub that every platform function below reads and writes; tests set its fields before a
// run and read its log and counters after.
StubPlatform Stub;

// Assigning a fresh StubPlatform empties the log, queue and callbacks and restores the default
// counter, so a loop of cases can call this before each case; the key table and the shell's flags
// are cleared alongside.
void ResetStub() {
  Stub = StubPlatform();
  std::memset(KeyState, 0, sizeof KeyState);
  Fullscreen = 0;
  DisplayModeSwitched = 0;
  WindowActive = 0;
  CursorShown = 0;
}

// An entry matches when its first prefix.size() characters equal prefix, so "SetDisplayMode" picks
// out "SetDisplayMode 800x600x24"; an empty prefix returns the whole log.
std::vector<std::string> LogOf(const std::string& prefix) {
  std::vector<std::string> entries;
  for (const std::string& entry : Stub.log)
    if (entry.compare(0, prefix.size(), prefix) == 0) entries.push_back(entry);
  return entries;
}

namespace {

// Formats up to three integers into one entry; unused arguments are ignored by the format, and
// text past 95 characters is cut off.
void Log(const char* format, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
  char line[96];
  std::snprintf(line, sizeof line, format, a, b, c);
  Stub.log.push_back(line);
}

// The shell's handler decides; each action bit it returns becomes a log line in this fixed order,
// and a quit action goes through PostQuit so it is logged and queued like any other.
void Dispatch(const StubMessage& message) {
  const WindowEventResult result = HandleWindowEvent(message.event);
  if (result.actions & ActionShowCursor) Log("ShowCursor 1");
  if (result.actions & ActionHideCursor) Log("ShowCursor 0");
  if (result.actions & ActionEnterDisplayMode) Log("EnterDisplayMode %d", result.modeBits);
  if (result.actions & ActionLeaveDisplayMode) Log("LeaveDisplayMode %d", result.modeBits);
  if (result.actions & ActionPostQuit) PostQuit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Platform
// ---------------------------------------------------------------------------

void PostQuit() {
  Log("PostQuit");
  // The quit marker goes behind anything already queued, so events queued before it are taken
  // first and those queued after it reach only the final drain.
  Stub.queue.push_back({1, {}});
}

// Returns the value before stepping. With the defaults, four reads move it 4 x 9000 = 36000 ticks,
// 36000 / 2160000 = 1/60 s.
int64_t PlatformCounter() {
  const int64_t value = Stub.now;
  Stub.now += Stub.step;
  return value;
}

int64_t PlatformCounterFrequency() { return Stub.frequency; }

int PlatformRegisterWindowClass() {
  Log("RegisterWindowClass");
  return !Stub.refuseClass;
}
void PlatformUnregisterWindowClass() { Log("UnregisterWindowClass"); }
int32_t PlatformAskFullscreen() {
  Log("AskFullscreen");
  return Stub.answer;
}
int PlatformCreateWindow(int32_t fullscreen, int32_t width, int32_t height) {
  Log("CreateWindow %d %dx%d", fullscreen, width, height);
  return !Stub.refuseWindow;
}
void PlatformShowCursor(int32_t show) { Log("ShowCursor %d", show); }
int PlatformSetDisplayMode(int32_t width, int32_t height, int32_t bits) {
  Log("SetDisplayMode %dx%dx%d", width, height, bits);
  return Stub.refusedModeBits.count(bits) == 0;
}
void PlatformRestoreDisplayMode() { Log("RestoreDisplayMode"); }
void PlatformPlaceWindow() { Log("PlaceWindow"); }
void PlatformReadDisplayMode() { Log("ReadDisplayMode"); }
int PlatformGetDeviceContext() {
  Log("GetDeviceContext");
  return !Stub.refuseDeviceContext;
}
int PlatformChoosePixelFormat(int32_t depthBits) {
  Log("ChoosePixelFormat %d", depthBits);
  return Stub.refusedDepthBits.count(depthBits) == 0;
}
int PlatformSetPixelFormat() {
  Log("SetPixelFormat");
  return !Stub.refuseSetPixelFormat;
}
int PlatformCreateContext() {
  Log("CreateContext");
  // Recorded before the refusal check, so the warm-up can be measured from here even on a run
  // whose context is refused.
  Stub.contextAt = Stub.now;
  return !Stub.refuseContext;
}
void PlatformUndoWindow() { Log("UndoWindow"); }
void PlatformCloseWindow() { Log("CloseWindow"); }

// Takes at most one message per call; an event is logged before it is dispatched, so the log lines
// its actions add follow it.
int32_t PlatformTakeMessage() {
  if (Stub.queue.empty()) return MessageNone;
  const StubMessage message = Stub.queue.front();
  Stub.queue.pop_front();
  if (message.quit) {
    Log("TakeMessage quit");
    return MessageQuit;
  }
  Log("TakeMessage event");
  Dispatch(message);
  return MessageDispatched;
}

void PlatformKeysSeen() { Log("KeysSeen"); }

void PlatformPumpOneMessage() {
  Log("PumpOneMessage");
  if (Stub.queue.empty()) return;
  const StubMessage message = Stub.queue.front();
  Stub.queue.pop_front();
  // A quit marker taken here is dropped without ending anything.
  if (!message.quit) Dispatch(message);
}

void PlatformDrainMessages() {
  Log("DrainMessages");
  // Events that a dispatch queues are drained in the same loop, since the queue is checked again
  // each time.
  while (!Stub.queue.empty()) {
    const StubMessage message = Stub.queue.front();
    Stub.queue.pop_front();
    if (!message.quit) Dispatch(message);
  }
}

void PlatformWaitMessage() {
  Log("WaitMessage");
  if (Stub.onWait) Stub.onWait();
  // A wait with nothing to wake it would never end: stop the run instead.
  if (Stub.queue.empty()) {
    Log("WaitMessage with an empty queue");
    Stub.queue.push_back({1, {}});
  }
}

void PlatformWaitMessageFor(int32_t milliseconds) {
  Log("WaitMessageFor %d", milliseconds);
  if (Stub.onWaitFor) Stub.onWaitFor(milliseconds);
  // Only an empty queue lets the whole timeout pass: 16 ms at 2160000 ticks a second adds 34560
  // ticks.
  if (Stub.queue.empty()) Stub.now += milliseconds * Stub.frequency / 1000;
}

int32_t PlatformRefreshRate() { return Stub.refreshRate; }
int32_t PlatformSwapFollowsDisplay() { return Stub.swapFollowsDisplay; }

void PlatformFindSwapInterval() { Log("FindSwapInterval"); }
void PlatformSetSwapInterval(int32_t interval) { Log("SetSwapInterval %d", interval); }
void PlatformSwapBuffers() {
  Log("SwapBuffers");
  ++Stub.swaps;
  if (Stub.swapRate <= 0) return;
  // Counts from the increment above: with 4, the 4th, 8th, ... swaps return at once.
  if (Stub.swapAtOnceEvery > 0 && Stub.swaps % Stub.swapAtOnceEvery == 0) return;
  const int64_t period = Stub.frequency / Stub.swapRate;
  // Moves to the next whole multiple of the period, always strictly later: at 120 Hz the period is
  // 18000, so 20000 becomes 36000 and 36000 becomes 54000.
  Stub.now = (Stub.now / period + 1) * period;
}

// ---------------------------------------------------------------------------
// GL and show
// ---------------------------------------------------------------------------

void SetPerspective(int width, int height) { Log("SetPerspective %dx%d", width, height); }

int SetUpShow() {
  Log("SetUpShow");
  Stub.setUpAt = Stub.now;
  return !Stub.refuseSetUp;
}

void UpdateShow(float dt) {
  Log("UpdateShow");
  // The number passed is the count before this update, so the first update is frame 0.
  const int frame = Stub.frames++;
  if (Stub.onUpdate) Stub.onUpdate(frame, dt);
}

void RenderShow(float) {
  Log("RenderShow");
  Stub.renderedAt.push_back(Stub.now);
  // Checked after the push, so the size is at least 1 and the default 0 never posts a quit.
  if (static_cast<int>(Stub.renderedAt.size()) == Stub.quitAfterRenders) PostQuit();
  // The drawing time is added after renderedAt is recorded, so renderedAt holds when each render
  // began.
  Stub.now += Stub.drawTicks;
}

void RemakeShowGraphics() { Log("RemakeShowGraphics"); }

void ReleaseWorkBuffers() { Log("ReleaseWorkBuffers"); }
