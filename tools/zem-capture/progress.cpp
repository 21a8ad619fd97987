// The one progress line, redrawn in place with a carriage return.
#include "tools/zem-capture/progress.h"

#include "tools/zem-capture/stopwatch.h"

#include <cstdio>
#include <unistd.h>

namespace {

// State shared by the three calls, set by StartProgress. The line is drawn only when stderr is a
// terminal.
bool OnTerminal = false;
bool LineShown = false;
int64_t Total = 0;
double FramesPerSecond = 60.0;
double Start = 0.0;
double LastDrawn = 0.0;

// Redraws at most four times a second.
constexpr double RedrawSeconds = 0.25;

}  // namespace

void StartProgress(int64_t totalFrames, double fps) {
  OnTerminal = isatty(STDERR_FILENO) != 0;
  Total = totalFrames;
  FramesPerSecond = fps;
  Start = LastDrawn = StopwatchNow();
}

void ShowProgress(int64_t done) {
  if (!OnTerminal || Total <= 0) return;
  const double now = StopwatchNow();
  // The last frame is always drawn, so the line ends at 100%.
  if (done < Total && now - LastDrawn < RedrawSeconds) return;
  LastDrawn = now;
  const double elapsed = now - Start;
  // Show seconds over wall seconds: 600 frames at 60 fps in 5 s gives 2.00x.
  const double speed = elapsed > 0.0 ? done / FramesPerSecond / elapsed : 0.0;
  // Assumes the rest runs at the pace so far: 300 of 1200 frames in 10 s leaves 30 s, shown as
  // 0:30.
  const double left = done > 0 ? elapsed * static_cast<double>(Total - done) / static_cast<double>(done) : 0.0;
  const long minutes = static_cast<long>(left) / 60, seconds = static_cast<long>(left) % 60;
  std::fprintf(stderr, "\r\033[Kzem-capture: %3d%%  frame %lld of %lld  %.2fx real time  %ld:%02ld left",
               static_cast<int>(100 * done / Total), static_cast<long long>(done), static_cast<long long>(Total),
               speed, minutes, seconds);
  std::fflush(stderr);
  LineShown = true;
}

// Clears the line with a carriage return and erase-line, so later messages start at a clean
// column; nothing is written if no line was drawn.
void EndProgress() {
  if (!LineShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  LineShown = false;
}
