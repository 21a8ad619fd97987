// A show for measuring the shell itself: it draws nothing but a clear, notes
// the wall-clock time once the first frame has been swapped, counts frames
// for three seconds, prints both and ends the program.
//
// Linked with the real backend and shell into zem_startup_probe; the script
// measure_shell.sh answers the question and compares the times.
#include "gfx/gl.h"
#include "platform/platform.h"
#include "show/show.h"

#include <chrono>
#include <cstdio>

namespace {

int FramesRendered;
double SecondsSinceFirstSwap;
int FramesSinceFirstSwap;
std::chrono::steady_clock::time_point FirstSwap;

long long EpochMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int SetUpShow() { return 1; }

// The show's clock runs 60 updates a second whatever the frame rate: frames
// are counted where they are drawn, and timed on the wall clock.
void UpdateShow(float) {
  if (KeyState[VK_CODE_ESCAPE] == 1) SecondsSinceFirstSwap = 3.0;
}

void RenderShow(float) {
  // The second frame comes after the first frame's swap.
  if (FramesRendered == 1) {
    FirstSwap = std::chrono::steady_clock::now();
    std::printf("first-swap-epoch-us %lld\n", EpochMicroseconds());
    std::fflush(stdout);
  } else if (FramesRendered > 1) {
    if (SecondsSinceFirstSwap < 3.0)
      SecondsSinceFirstSwap = std::chrono::duration<double>(std::chrono::steady_clock::now() - FirstSwap).count();
    ++FramesSinceFirstSwap;
  }
  ++FramesRendered;
  if (SecondsSinceFirstSwap >= 3.0) {
    std::printf("frames %d seconds %.3f fps %.1f\n", FramesSinceFirstSwap, SecondsSinceFirstSwap,
                FramesSinceFirstSwap / (SecondsSinceFirstSwap > 0.0 ? SecondsSinceFirstSwap : 1.0));
    std::fflush(stdout);
    PostQuit();
  }
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RemakeShowGraphics() {}

void ReleaseWorkBuffers() {}
