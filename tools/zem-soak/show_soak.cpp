// The show's soak: hours of updates (and, when asked, rendering) at a fixed
// step, with the page cycle's events checked against a model of its
// timeline run in step with the show.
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
#include "show/show_state.h"
#include "show/tiles.h"
#include "tools/zem-capture/show_events.h"
#include "tools/zem-soak/soak.h"

namespace {

// The piece whose fall ends a shatter: piece 449 of a logo shatter (the last
// to start, from y -544) or piece 0 of a page shatter (from y 0). It waits
// out its delay, then falls, 20 pixels per second faster every update.
struct FallingPiece {
  float delay, y, speed;
  void Step(float dt) {
    if (delay > 0.0f) {
      delay = static_cast<float>(delay - dt);
      return;
    }
    delay = 0.0f;
    y = static_cast<float>(y - static_cast<double>(speed) * dt);
    speed = static_cast<float>(speed + 20.0);
  }
};

FallingPiece LogoShatterPiece() {
  return {static_cast<float>(449 * static_cast<double>(0.01f)), -544.0f, Pieces[PieceCount - 1].fallSpeed};
}

FallingPiece PageShatterPiece() {
  return {static_cast<float>(450 * static_cast<double>(0.01f)), 0.0f, Pieces[0].fallSpeed};
}

// The page cycle's timeline: the logo shatter ends when its piece is below
// -1000 and the hold begins; the hold lasts while its clock, 2 x dt per
// update, stays below 20; the page shatter ends when its piece is below
// -600 and the next logo shatter begins. Returns the events this update
// should bring; the speeds of each new shatter are read from the pieces the
// show has just built.
struct CycleModel {
  FallingPiece piece;
  bool logo = true, holding = false;
  float holdClock = 0.0f;
  std::vector<std::string> Step(float dt) {
    std::vector<std::string> events;
    if (holding) {
      holdClock = static_cast<float>(holdClock + 2.0 * dt);
      if (holdClock >= 20.0f) {
        holdClock = 0.0f;
        holding = false;
        logo = false;
        events.push_back("page-shatter");
        piece = PageShatterPiece();
      }
    } else {
      piece.Step(dt);
    }
    if (logo) {
      if (!holding && piece.y < -1000.0f) {
        holding = true;
        events.push_back("hold");
      }
    } else if (piece.y < -600.0f) {
      logo = true;
      events.push_back("logo-shatter");
      piece = LogoShatterPiece();
    }
    return events;
  }
};

// The first word of each event: the page and tint are the show's business.
std::vector<std::string> Kinds(const std::vector<std::string>& events) {
  std::vector<std::string> kinds;
  for (const std::string& e : events) kinds.push_back(e.substr(0, e.find(' ')));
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
    std::fprintf(stderr, "zem-soak: no offscreen OpenGL context\n");
    return 0;
  }
  if (!SetUpShow()) {
    std::fprintf(stderr, "zem-soak: the show could not be set up\n");
    OffscreenClose();
    return 0;
  }
  const double seconds = render ? options.renderMinutes * 60.0 : options.showHours * 3600.0;
  const long frames = std::lround(seconds * options.fps);
  const float dt = static_cast<float>(1.0 / options.fps);

  CycleModel model;
  model.piece = LogoShatterPiece();
  bool modelRunning = false;
  long cycles = 0, predictedCycles = 0, mismatches = 0, glErrors = 0, nonFinite = 0;
  long warmKiB = 0;
  const long startKiB = ResidentKiB();
  for (long frame = 0; frame < frames; ++frame) {
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    const std::vector<std::string> events = ShowEventsBetween(before, TakeShowSnapshot());
    const std::vector<std::string> seen = Kinds(events);
    std::vector<std::string> cycleSeen;
    for (const std::string& kind : seen) {
      if (kind == "logo-shatter") ++cycles;
      if (kind == "hold" || kind == "page-shatter" || kind == "logo-shatter") cycleSeen.push_back(kind);
    }
    if (modelRunning) {
      const std::vector<std::string> predicted = model.Step(dt);
      for (const std::string& kind : predicted) predictedCycles += kind == "logo-shatter";
      if (predicted != cycleSeen && mismatches++ < 5) {
        std::fprintf(stderr, "zem-soak: frame %ld: the show brought %zu event(s), the timeline %zu\n", frame,
                     cycleSeen.size(), predicted.size());
      }
    }
    // The cycle's model starts with the update after the reveal ends.
    for (const std::string& event : events) modelRunning = modelRunning || event == "phase 2";
    if (render) {
      RenderShow();
      glFinish();
      while (glGetError() != GL_NO_ERROR) ++glErrors;
    }
    if (frame % options.fps == 0 && !ShowNumbersFinite() && nonFinite++ < 5)
      std::fprintf(stderr, "zem-soak: frame %ld: a number of the show is NaN or infinite\n", frame);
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

  std::printf("%s: %.2f h of show time, %ld updates at %d per second\n", what, seconds / 3600.0, frames,
              options.fps);
  std::printf("  page cycles %ld, the timeline predicts %ld; %ld event mismatches\n", cycles, predictedCycles,
              mismatches);
  std::printf("  NaN or infinite numbers seen %ld times%s\n", nonFinite,
              render ? ("; GL errors " + std::to_string(glErrors)).c_str() : "");
  // Flat: no more than a few pages' worth of growth after the warm-up,
  // judged when at least one whole cycle came after it.
  constexpr long SlackKiB = 1024;
  const bool judged = cycles > WarmCycles;
  if (judged) {
    std::printf("  resident memory: %ld KiB at start, %ld KiB after the second cycle, %ld KiB at the end\n", startKiB,
                warmKiB, endKiB);
  } else {
    std::printf("  resident memory: %ld KiB at start, %ld KiB at the end (too few page cycles to judge its growth)\n",
                startKiB, endKiB);
  }
  const bool flat = !judged || endKiB - warmKiB <= SlackKiB;
  if (!flat) std::fprintf(stderr, "zem-soak: %s: memory grew by %ld KiB after the second cycle\n", what, endKiB - warmKiB);
  if (cycles == 0) std::fprintf(stderr, "zem-soak: %s: no page cycle completed\n", what);
  return mismatches == 0 && cycles == predictedCycles && nonFinite == 0 && glErrors == 0 && flat && cycles > 0;
}
