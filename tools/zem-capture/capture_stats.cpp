// The capture's statistics.
#include "tools/zem-capture/capture_stats.h"

#include "show/show_state.h"
#include "tools/zem-capture/stopwatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// How many of the slowest frames the report names.
constexpr size_t SlowestShown = 10;

const char* PhaseName(int32_t phase) {
  switch (phase) {
    case PhaseOpening: return "opening";
    case PhaseTileReveal: return "tile reveal";
    case PhasePageCycle: return "page cycle";
    default: return "unknown phase";
  }
}

// The frame time at or below which share q of the times lie: for the
// median (0.5) the middle one, or the upper of the two middle ones.
double Quantile(const std::vector<double>& sorted, double q) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

// "N  median M ms  p99 P ms  max X ms" for a set of frame times in seconds.
void PrintTimes(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::fprintf(stderr, "%zu  median %.2f ms  p99 %.2f ms  max %.2f ms\n", times.size(), Quantile(times, 0.5) * 1e3,
               Quantile(times, 0.99) * 1e3, times.back() * 1e3);
}

// Every frame together, then each phase that drew any, then the slowest
// frames by number: where a pass's worst frames lie.
void PrintEveryFrame(const std::vector<FrameTime>& frames) {
  if (frames.empty()) return;
  std::vector<double> all;
  for (const FrameTime& frame : frames) all.push_back(frame.seconds);
  std::fprintf(stderr, "every frame ");
  PrintTimes(all);
  for (int32_t phase : {PhaseOpening, PhaseTileReveal, PhasePageCycle}) {
    std::vector<double> times;
    for (const FrameTime& frame : frames)
      if (frame.phase == phase) times.push_back(frame.seconds);
    if (times.empty()) continue;
    std::fprintf(stderr, "  %s ", PhaseName(phase));
    PrintTimes(times);
  }
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t shown = std::min(SlowestShown, order.size());
  // The slowest first; among equal times the earlier frame.
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&](size_t a, size_t b) {
                      return frames[a].seconds > frames[b].seconds || (frames[a].seconds == frames[b].seconds && a < b);
                    });
  std::fprintf(stderr, "slowest frames:");
  for (size_t i = 0; i < shown; ++i)
    std::fprintf(stderr, "%s %zu (%s) %.2f ms", i ? "," : "", order[i], PhaseName(frames[order[i]].phase),
                 frames[order[i]].seconds * 1e3);
  std::fprintf(stderr, "\n");
}

}  // namespace

void NoteFrameTime(CaptureStats& stats, int64_t frame, double frameStart, double rendered, int32_t phase,
                   bool cycleEnds) {
  const double seconds = rendered - frameStart;
  stats.frames.push_back({seconds, phase});
  if (frame == 0)
    stats.startToFirst = rendered - stats.start;
  else if (phase == PhasePageCycle && !stats.firstCycleDone)
    stats.pageCycleFrames.push_back(seconds);
  stats.firstCycleDone = stats.firstCycleDone || cycleEnds;
}

void PrintCaptureStats(const CaptureStats& stats, int64_t frames, double fps) {
  if (stats.pageCycleFrames.empty()) {
    std::fprintf(stderr, "no page-cycle frames  start to first frame %.1f ms\n", stats.startToFirst * 1e3);
  } else {
    std::vector<double> sorted = stats.pageCycleFrames;
    std::sort(sorted.begin(), sorted.end());
    std::fprintf(stderr,
                 "page-cycle frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  start to first frame %.1f ms\n",
                 sorted.size(), Quantile(sorted, 0.5) * 1e3, Quantile(sorted, 0.99) * 1e3, sorted.back() * 1e3,
                 stats.startToFirst * 1e3);
  }
  PrintEveryFrame(stats.frames);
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
