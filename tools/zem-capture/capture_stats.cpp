// The capture's statistics.
#include "tools/zem-capture/capture_stats.h"

#include "show/show_state.h"
#include "tools/zem-capture/stopwatch.h"

#include <algorithm>
#include <cstdio>

void NoteFrameTime(CaptureStats& stats, int64_t frame, double frameStart, double rendered, int32_t phase,
                   bool cycleEnds) {
  if (frame == 0)
    stats.startToFirst = rendered - stats.start;
  else if (phase == PhasePageCycle && !stats.firstCycleDone)
    stats.pageCycleFrames.push_back(rendered - frameStart);
  stats.firstCycleDone = stats.firstCycleDone || cycleEnds;
}

void PrintCaptureStats(const CaptureStats& stats, int64_t frames, double fps) {
  if (stats.pageCycleFrames.empty()) {
    std::fprintf(stderr, "no page-cycle frames  start to first frame %.1f ms\n", stats.startToFirst * 1e3);
  } else {
    std::vector<double> sorted = stats.pageCycleFrames;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    std::fprintf(stderr,
                 "page-cycle frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  start to first frame %.1f ms\n",
                 sorted.size(), at(0.5) * 1e3, at(0.99) * 1e3, sorted.back() * 1e3, stats.startToFirst * 1e3);
  }
  std::fprintf(stderr, "of which show set-up %.1f ms\n", stats.setUp * 1e3);
  if (frames == 0) return;
  const double perFrame = 1e3 / static_cast<double>(frames);
  std::fprintf(stderr,
               "capture %lld frames in %.2f s: %.2fx real time; per frame: render %.2f ms, read-back %.2f ms, "
               "scaling %.2f ms, encoding %.2f ms (its own thread), waiting for the encoder %.2f ms\n",
               static_cast<long long>(frames), stats.loop, frames / fps / stats.loop,
               LapSeconds(LapRender) * perFrame, LapSeconds(LapReadback) * perFrame, LapSeconds(LapScaling) * perFrame,
               LapSeconds(LapEncoding) * perFrame, LapSeconds(LapWaiting) * perFrame);
  // Wall-clock shares depend on what else the machine runs; processor time
  // per frame does not.
  std::fprintf(stderr, "processor time %.2f ms per frame, all threads\n", stats.processor * perFrame);
}
