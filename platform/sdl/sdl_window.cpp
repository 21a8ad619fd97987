// SDL backend: the video subsystem, the start-up question and the window.
//
// Fullscreen here is the desktop's own fullscreen: the display mode is never
// switched, so the mode requests succeed without doing anything and the
// stage is scaled onto whatever the screen is.
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

#include <csignal>
#include <cstdio>

SDL_Window* MainWindow;
uint32_t QuitRequestEvent;

namespace {

int32_t WindowFullscreen;

int Fail(const char* what) {
  std::fprintf(stderr, "zem: %s: %s\n", what, SDL_GetError());
  return 0;
}

// SDL's video drivers that show nothing on any screen. SDL falls back to
// them when no display can be reached; the intro would then run unseen, so
// it ends instead, unless one of them was asked for by name.
const char* const UnseenVideoDrivers[] = {"offscreen", "dummy", "evdev"};

int ShowsNothing(const char* driver) {
  if (driver == nullptr) return 1;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && SDL_strcasecmp(asked, driver) == 0) return 0;
  for (const char* unseen : UnseenVideoDrivers) {
    if (SDL_strcasecmp(driver, unseen) == 0) return 1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Video subsystem and question
// ---------------------------------------------------------------------------

int PlatformRegisterWindowClass() {
  // Closing the window is a window event the shell answers itself, and a
  // desktop fullscreen window stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SIGINT and SIGTERM end the show like closing the window: SDL turns them
  // into a quit event, but only where they are at their default action, and
  // a shell starts background programs with SIGINT ignored.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("no display to show the intro on");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (ShowsNothing(driver)) {
    std::fprintf(stderr, "zem: no display to show the intro on (SDL offers only its '%s' video driver)\n",
                 driver ? driver : "none");
    SDL_Quit();
    return 0;
  }
  QuitRequestEvent = SDL_RegisterEvents(1);
  if (QuitRequestEvent == static_cast<uint32_t>(-1)) {
    SDL_Quit();
    return Fail("cannot register the quit event");
  }
  return 1;
}

void PlatformUnregisterWindowClass() { SDL_Quit(); }

int32_t PlatformAskFullscreen() {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, AnswerYes, "Yes"},
      {0, AnswerNo, "No"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, AnswerCancel, "Cancel"},
  };
  const SDL_MessageBoxData box = {
      SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
      nullptr, "ZEM", "Run in fullscreen ?", 3, buttons, nullptr};
  int answer = AnswerCancel;
  CatchTerminationDuringQuestion();
  const int shown = SDL_ShowMessageBox(&box, &answer);
  // Asked to end while the question was up: Cancel, whatever the box said.
  if (TerminationDuringQuestion()) return AnswerCancel;
  if (shown != 0) {
    std::fprintf(stderr, "zem: no message box could be shown (%s); running windowed\n", SDL_GetError());
    return AnswerNo;
  }
  // Closing the box without a button (-1) is Cancel.
  if (answer != AnswerYes && answer != AnswerNo) return AnswerCancel;
  return answer;
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

int PlatformCreateWindow(int32_t fullscreen, int32_t width, int32_t height) {
  WindowFullscreen = fullscreen;
  // The window's own framebuffer needs no depth: the show draws into the
  // stage, which has its own.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  // A window never exceeds the screen's usable area; on a small screen the
  // stage is scaled down into it.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    if (width > usable.w) width = usable.w;
    if (height > usable.h) height = usable.h;
  }
  if (fullscreen) {
    // Borderless over the whole desktop from the start, so the screen is
    // covered even where no window manager applies the fullscreen state.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(0, &desktop) == 0) {
      x = desktop.x;
      y = desktop.y;
      width = desktop.w;
      height = desktop.h;
    }
  }
  MainWindow = SDL_CreateWindow("ZEM", x, y, width, height, flags);
  if (MainWindow == nullptr) return Fail("cannot create the window");
  return 1;
}

void PlatformShowCursor(int32_t show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

int PlatformSetDisplayMode(int32_t, int32_t, int32_t) { return 1; }

void PlatformRestoreDisplayMode() {}

void PlatformReadDisplayMode() {}

int32_t PlatformRefreshRate() {
  SDL_DisplayMode mode;
  const int display = MainWindow ? SDL_GetWindowDisplayIndex(MainWindow) : 0;
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

// The swap interval may be refused or ignored: the frame loop finds out.
int32_t PlatformSwapFollowsDisplay() { return 0; }

void PlatformPlaceWindow() {
  SDL_ShowWindow(MainWindow);
  SDL_RaiseWindow(MainWindow);
}

void PlatformUndoWindow() {
  // A stage refused at every depth ends the start-up here: its one line.
  SayStageRefusal();
  if (MainGLContext != nullptr) SDL_GL_DeleteContext(MainGLContext);
  if (MainWindow != nullptr) SDL_DestroyWindow(MainWindow);
  MainGLContext = nullptr;
  MainWindow = nullptr;
}

void PlatformCloseWindow() {
  SDL_GL_MakeCurrent(MainWindow, nullptr);
  SDL_GL_DeleteContext(MainGLContext);
  SDL_DestroyWindow(MainWindow);
  SDL_ShowCursor(SDL_ENABLE);
  MainGLContext = nullptr;
  MainWindow = nullptr;
}

void* PlatformMainWindow() { return MainWindow; }
