// zem-capture: runs the intro on the offscreen backend with a fixed step and
// records it: a video with sound, a contact sheet, PNG frames, the sound as
// WAV and the show's timeline. The same command always gives the same
// frames, the same sound and the same timeline.
#include "tools/common/tool_error.h"
#include "tools/zem-capture/capture.h"
#include "tools/zem-capture/interrupt.h"
#include "tools/zem-capture/progress.h"

int main(int argc, char** argv) {
  SetToolName("zem-capture");
  Capture capture;
  capture.options = ParseOptions(argc, argv);
  if (!OpenCapture(capture)) {
    ToolMessage("interrupted before the first frame; nothing written");
    return InterruptedStatus;
  }
  StartProgress(capture.frames, FramesPerSecond(capture.options.rate));
  for (; capture.done < capture.frames && !Interrupted(); ++capture.done) {
    CaptureFrame(capture);
    ShowProgress(capture.done + 1);
  }
  EndProgress();
  return FinishCapture(capture);
}
