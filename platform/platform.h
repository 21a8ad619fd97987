// The one interface between ZEM and the machine it runs on.
//
// Everything above platform/ includes this header (and sound_device.h for the
// sound device) and nothing else of the platform: no windows.h, SDL.h, EGL or
// dsound.h. Each executable links exactly one backend:
//   win32/      the Windows intro: Win32 window and question, WGL, DirectSound
//   sdl/        the Linux intro: SDL2 window and question, GL context
//   offscreen/  tests and tools: EGL surfaceless context, virtual sound device
//   web/        the browser intro: the page's question and canvas, WebGL 2
//               through the GL layer, a ring the page's audio worklet plays
//
// OpenGL itself is not wrapped: gfx/ and show/ call GL 1.x directly once a
// context is current.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

// A fixed, zero-filled block of `size` bytes; null when it cannot be had.
void* AllocZeroedBlock(size_t size);
void FreeBlock(void* block);

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

// Asks the frame loop to end: WM_QUIT to the main window on Windows, the same
// request through the backend's own queue elsewhere.
void PostQuit();

// The native window as an opaque handle (the HWND on Windows, which the sound
// device needs for DirectSound's cooperative level); null offscreen.
void* PlatformMainWindow();

// ---------------------------------------------------------------------------
// The shell's shared state
// ---------------------------------------------------------------------------
// Written by the shell (app/): the entry point sets the display size, the
// window-event table the keys. Read by the show (its viewport and its quit
// test) and by the tools that stand in for the shell. Defined in
// platform/shell_state.cpp, beneath both, so that the show needs nothing of
// the shell and the shell can drive any show.

// Requested display size and colour depth: 800, 600, 32 at start; the
// fullscreen fall-back may lower the depth to 24 or 16.
extern int32_t DisplayWidth;
extern int32_t DisplayHeight;
extern int32_t DisplayBits;

// Key-down bytes indexed by Windows virtual-key code (1 down, 0 up). A left
// click sets the VK_ESCAPE entry.
extern uint8_t KeyState[256];

enum : int { VK_CODE_F10 = 121, VK_CODE_ESCAPE = 27 };

// ---------------------------------------------------------------------------
// Window events
// ---------------------------------------------------------------------------

// The window events the shell reacts to, in Windows' own terms: each backend
// turns its native events into these records and hands them to
// HandleWindowEvent (app/), then carries out the actions it returns.
enum class WindowEventKind : int32_t {
  Size,             // param: SizeRestored, SizeMinimized, SizeMaximized or other
  Activate,         // param: WA_ACTIVE (1), WA_CLICKACTIVE (2) or WA_INACTIVE (0)
  Close,            // the user asked to close the window
  FrameMouseMove,   // the mouse moved over the caption or border
  ClientMouseMove,  // the mouse moved over the client area
  KeyDown,          // param: Windows virtual-key code (may exceed 255)
  KeyUp,            // param: Windows virtual-key code
  SysCommand,       // param: the whole system-command value
  LeftButtonDown,   // the left mouse button went down in the client area
  // The browser's own: its GL context was lost, and later given back empty
  // (a phone short of memory, a GPU reset). No desktop backend sends them.
  GraphicsLost,
  GraphicsRestored,
};

enum : uint32_t { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };
enum : uint32_t { ActivateInactive = 0, ActivateActive = 1, ActivateClick = 2 };
enum : uint32_t {
  CommandKeyMenu = 0xF100,
  CommandScreenSave = 0xF140,
  CommandMonitorPower = 0xF170,
};

struct WindowEvent {
  WindowEventKind kind;
  uint32_t param;
};

// What the backend does after the table has seen an event, in this order.
enum : uint32_t {
  ActionShowCursor = 1u << 0,
  ActionHideCursor = 1u << 1,
  // Fullscreen re-activation: request modeWidth x modeHeight x modeBits again
  // (result ignored), make the window topmost over the whole screen.
  ActionEnterDisplayMode = 1u << 2,
  // Fullscreen deactivation: restore the desktop mode, send the window to
  // the bottom and minimise it.
  ActionLeaveDisplayMode = 1u << 3,
  // With either, modeBits 0 says the intro switched no mode (the window
  // covers the desktop's own): nothing is requested or restored.
  ActionPostQuit = 1u << 4,
};

struct WindowEventResult {
  // 1: the event is consumed (a window procedure returns 0); 0: it goes on
  // to the system's default handling.
  int32_t handled;
  uint32_t actions;
  int32_t modeWidth, modeHeight, modeBits;
};

// ---------------------------------------------------------------------------
// Provided by the program above the platform layer (app/)
// ---------------------------------------------------------------------------

// The whole intro: start-up, frame loop, exit sequence. Returns the process's
// exit status, always 0. The intro backends' entry points call it.
int RunIntro();

// The window-event table: updates KeyState, WindowActive and CursorShown and
// says what the backend must do.
WindowEventResult HandleWindowEvent(const WindowEvent& event);

// ---------------------------------------------------------------------------
// Window, display mode and GL context (the shell's start-up steps)
// ---------------------------------------------------------------------------
// Every operation that can fail returns 1 on success and 0 on failure.

// Registers the window class "ZEM" (on SDL: starts the video subsystem).
int PlatformRegisterWindowClass();
void PlatformUnregisterWindowClass();

// The start-up question "Run in fullscreen ?" with Yes, No and Cancel,
// captioned "ZEM". On Linux a termination request (SIGINT, SIGTERM) while
// it is up answers Cancel at once.
enum : int32_t { AnswerCancel = 0, AnswerNo = 1, AnswerYes = 2 };
int32_t PlatformAskFullscreen();

// Creates the visible window titled "ZEM" for a client area of width x height
// (scaled by the monitor's scale where the backend knows it, and kept within
// the screen's usable area), popup and topmost in fullscreen, framed and
// centred when windowed.
int PlatformCreateWindow(int32_t fullscreen, int32_t width, int32_t height);
// Shows (1) or hides (0) the mouse cursor.
void PlatformShowCursor(int32_t show);
// Requests width x height x bits at 60 Hz, else at any rate the display
// offers, as a temporary change that the system undoes when the process
// ends, however it ends. On 0 the display keeps the mode it had.
int PlatformSetDisplayMode(int32_t width, int32_t height, int32_t bits);
// Returns to the desktop's own display mode.
void PlatformRestoreDisplayMode();
// Puts the created window in its place: over its whole monitor, at whatever
// mode it shows, in fullscreen; at its centred framed position when
// windowed.
void PlatformPlaceWindow();
// Refreshes the backend's record of the display mode in force.
void PlatformReadDisplayMode();
// The window's device context (on SDL: its GL drawable and context).
int PlatformGetDeviceContext();
// Chooses a double-buffered RGBA pixel format with depthBits of depth.
int PlatformChoosePixelFormat(int32_t depthBits);
int PlatformSetPixelFormat();
// Creates the GL context and makes it current.
int PlatformCreateContext();
// Undoes a failed creation: deletes the context, releases the device
// context and destroys the window, each only if it was made.
void PlatformUndoWindow();
// The exit's take-down: no context current, context deleted, device context
// released, window destroyed, cursor shown.
void PlatformCloseWindow();

// ---------------------------------------------------------------------------
// Messages and frames
// ---------------------------------------------------------------------------

// Removes one message addressed to the main window and dispatches it.
enum : int32_t { MessageNone = 0, MessageDispatched = 1, MessageQuit = 2 };
int32_t PlatformTakeMessage();
// Removes and dispatches one message of any window, if there is one.
void PlatformPumpOneMessage();
// Removes and dispatches every waiting message.
void PlatformDrainMessages();
// The show has looked at the keys (an update ran). A backend that holds a
// quick key's release back until the show has seen the press lets it go.
void PlatformKeysSeen();
// Blocks until a message arrives.
void PlatformWaitMessage();
// Blocks until a message arrives or `milliseconds` have passed, whichever
// comes first; the message stays in the queue for PlatformTakeMessage.
void PlatformWaitMessageFor(int32_t milliseconds);
// The refresh rate of the display the window is on, in Hz; 0 when the
// system does not say.
int32_t PlatformRefreshRate();
// 1 where every swap waits for the display's own next frame, however long
// the drawing took (the browser's animation frames): the frame loop then
// never paces itself. 0 elsewhere.
int32_t PlatformSwapFollowsDisplay();
// Looks up the swap-interval entry point of the current context (optional).
void PlatformFindSwapInterval();
// Sets the swap interval when the entry point exists; otherwise nothing.
void PlatformSetSwapInterval(int32_t interval);
// Shows the frame just rendered.
void PlatformSwapBuffers();

// ---------------------------------------------------------------------------
// Time
// ---------------------------------------------------------------------------

// The high-resolution counter and its ticks per second.
int64_t PlatformCounter();
int64_t PlatformCounterFrequency();

// ---------------------------------------------------------------------------
// GL
// ---------------------------------------------------------------------------

// Address of a GL or window-system entry point by name, or null when the
// current context does not offer it (wglGetProcAddress, SDL_GL_GetProcAddress
// or eglGetProcAddress underneath).
void* PlatformGetProcAddress(const char* name);

// The framebuffer object that stands for the window: 0 offscreen and in the
// browser, the 800 x 600 stage framebuffer of the SDL and Windows backends
// (0 on Windows where the context has no framebuffer objects: the show then
// draws straight into the window).
// Code that returns from a render target binds this instead of assuming 0.
unsigned PlatformWindowFramebuffer();
