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

int FramesUpdated;
double SecondsSinceFirstSwap;
int FramesSinceFirstSwap;

long long EpochMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int SetUpShow() { return 1; }

void UpdateShow(float dt) {
  // The second update comes after the first frame's swap.
  if (FramesUpdated == 1) {
    std::printf("first-swap-epoch-us %lld\n", EpochMicroseconds());
    std::fflush(stdout);
  } else if (FramesUpdated > 1) {
    SecondsSinceFirstSwap += dt;
    ++FramesSinceFirstSwap;
  }
  ++FramesUpdated;
  if (SecondsSinceFirstSwap >= 3.0 || KeyState[VK_CODE_ESCAPE] == 1) {
    std::printf("frames %d seconds %.3f fps %.1f\n", FramesSinceFirstSwap, SecondsSinceFirstSwap,
                FramesSinceFirstSwap / (SecondsSinceFirstSwap > 0.0 ? SecondsSinceFirstSwap : 1.0));
    std::fflush(stdout);
    PostQuit();
  }
}

void RenderShow() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RemakeShowGraphics() {}

void ReleaseWorkBuffers() {}
