// The show's soak: hours of updates (and, when asked, rendering) at a fixed
// step, with the page cycle's events checked against the timeline model
// (tools/common/show_timeline.h) run in step with the show.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gl.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "show/grain.h"
#include "show/opening.h"
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_clock.h"
#include "show/show_event.h"
#include "show/show_state.h"
#include "show/tiles.h"
#include "tools/common/show_timeline.h"
#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"
#include "tools/zem-soak/soak.h"

namespace {

// The fall speed the show drew for the deciding piece of a shatter it has
// just built: piece 0 of a page shatter, piece 449 of a logo shatter.
float BuiltSpeed(ShowEventKind kind) {
  return kind == ShowEventKind::PageShatter ? Pieces[0].fallSpeed : Pieces[PieceCount - 1].fallSpeed;
}

// The kinds of the page cycle's events: the page and tint are the show's
// business.
std::vector<ShowEventKind> CycleKinds(const std::vector<ShowEvent>& events) {
  std::vector<ShowEventKind> kinds;
  for (const ShowEvent& e : events)
    if (e.kind == ShowEventKind::Hold || e.kind == ShowEventKind::PageShatter || e.kind == ShowEventKind::LogoShatter)
      kinds.push_back(e.kind);
  return kinds;
}

bool Finite(float value) { return std::isfinite(value); }

// Every moving number of the show: piece positions, spins and speeds, and
// the timers of the opening, the reveal, the hold and the grain.
bool ShowNumbersFinite() {
  for (const Piece& p : Pieces) {
    const float values[] = {p.y, p.z, p.fallSpeed, p.delay, p.rotX, p.rotY, p.rotZ, p.spinX, p.spinY, p.spinZ};
    for (float v : values)
      if (!Finite(v)) return false;
  }
  const float timers[] = {HoldTimer, GrainClock, OpeningGrey, TopLineY, BottomLineY, RevealWait, FallAcceleration};
  for (float v : timers)
    if (!Finite(v)) return false;
  return true;
}

}  // namespace

// Page cycles that warm up what the rest reuse, before memory must stay flat.
constexpr long WarmCycles = 2;

int SoakShow(const SoakOptions& options, bool render) {
  const char* what = render ? "rendered show" : "show updates";
  DisplayWidth = 800;
  DisplayHeight = 600;
  DisplayBits = 32;
  if (!OffscreenOpen(800, 600)) {
    ToolMessage("no offscreen OpenGL context");
    return 0;
  }
  if (!SetUpShow()) {
    ToolMessage("the show could not be set up");
    OffscreenClose();
    return 0;
  }
  const double seconds = render ? options.renderMinutes * 60.0 : options.showHours * 3600.0;
  const long frames = std::lround(seconds * options.fps);
  // Frames at options.fps drive the show's clock, as a display at that rate
  // would.
  ShowClock clock = StartShowClock(options.fps);

  PageCycleModel model = StartPageCycle(BuiltSpeed(ShowEventKind::LogoShatter));
  bool modelRunning = false;
  long cycles = 0, predictedCycles = 0, mismatches = 0, glErrors = 0, nonFinite = 0;
  long warmKiB = 0;
  const long startKiB = ResidentKiB();
  for (long frame = 0; frame < frames; ++frame) {
    const int32_t due = AdvanceShowClock(clock, 1);
    for (int32_t update = 0; update < due; ++update) {
      const ShowSnapshot before = TakeShowSnapshot();
      UpdateShow(ShowStep);
      const std::vector<ShowEvent> events = ShowEventsBetween(before, TakeShowSnapshot());
      const std::vector<ShowEventKind> cycleSeen = CycleKinds(events);
      for (ShowEventKind kind : cycleSeen) cycles += kind == ShowEventKind::LogoShatter;
      if (modelRunning) {
        const std::vector<ShowEventKind> predicted = CycleKinds(StepPageCycle(model, ShowStep, BuiltSpeed));
        for (ShowEventKind kind : predicted) predictedCycles += kind == ShowEventKind::LogoShatter;
        if (predicted != cycleSeen && mismatches++ < 5)
          ToolMessage("frame " + std::to_string(frame) + ": the show brought " + std::to_string(cycleSeen.size()) +
                      " event(s), the timeline " + std::to_string(predicted.size()));
      }
      // The cycle's model starts with the update after the reveal ends.
      for (const ShowEvent& event : events)
        modelRunning = modelRunning || (event.kind == ShowEventKind::Phase && event.phase == PhasePageCycle);
    }
    if (render) {
      RenderShow(ShowClockBetween(clock));
      glFinish();
      while (glGetError() != GL_NO_ERROR) ++glErrors;
    }
    if (frame % options.fps == 0 && !ShowNumbersFinite() && nonFinite++ < 5)
      ToolMessage("frame " + std::to_string(frame) + ": a number of the show is NaN or infinite");
    // Memory is compared from the end of the second page cycle on: the
    // first two build what every later one reuses (the second shows a page
    // the first did not).
    if (cycles == WarmCycles && warmKiB == 0) warmKiB = ResidentKiB();
    ShowProgress(what, static_cast<double>(frame), static_cast<double>(frames));
  }
  EndProgress();
  const long endKiB = ResidentKiB();
  ReleaseWorkBuffers();
  OffscreenClose();

  PrintStandardOutput("%s: %.2f h of show time, %ld frames at %d per second\n", what, seconds / 3600.0, frames,
              options.fps);
  PrintStandardOutput("  page cycles %ld, the timeline predicts %ld; %ld event mismatches\n", cycles, predictedCycles,
              mismatches);
  PrintStandardOutput("  NaN or infinite numbers seen %ld times%s\n", nonFinite,
              render ? ("; GL errors " + std::to_string(glErrors)).c_str() : "");
  // Flat: no more than a few pages' worth of growth after the warm-up,
  // judged when at least one whole cycle came after it.
  constexpr long SlackKiB = 1024;
  const bool judged = cycles > WarmCycles;
  if (judged) {
    PrintStandardOutput("  resident memory: %ld KiB at start, %ld KiB after the second cycle, %ld KiB at the end\n", startKiB,
                warmKiB, endKiB);
  } else {
    PrintStandardOutput("  resident memory: %ld KiB at start, %ld KiB at the end (too few page cycles to judge its growth)\n",
                startKiB, endKiB);
  }
  const bool flat = !judged || endKiB - warmKiB <= SlackKiB;
  if (!flat)
    ToolMessage(std::string(what) + ": memory grew by " + std::to_string(endKiB - warmKiB) + " KiB after the second cycle");
  if (cycles == 0) ToolMessage(std::string(what) + ": no page cycle completed");
  return mismatches == 0 && cycles == predictedCycles && nonFinite == 0 && glErrors == 0 && flat && cycles > 0;
}
