// The show's clock: its arithmetic, and the real show's updates driven
// through it at the display rates people have, as the frame loop and the
// tools drive them. No GL is needed: only updates run, and what a frame
// would draw is read from the show's own functions for it.
#include "show/grain.h"
#include "show/opening.h"
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_clock.h"
#include "show/show_event.h"
#include "show/show_state.h"
#include "show/tiles.h"
#include "tools/common/show_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

//----------------------------------------------------------------------------
// The clock alone
//----------------------------------------------------------------------------

// Frames of `lap` ticks each on a counter of `frequency`: the updates due
// over `frames` frames come to the whole sixtieths of a second they span,
// without drift, however the frequency divides.
TEST(ShowClock, CountsWholeUpdatesWithoutDrift) {
  struct Case {
    const char* what;
    int64_t frequency, lap, frames, updates;
  };
  const Case cases[] = {
      {"60 fps in frames", 60, 1, 1000000, 1000000},
      {"30 fps in frames", 30, 1, 1000, 2000},
      {"144 fps in frames", 144, 1, 144000, 60000},
      {"59.94 fps in frames", 60000, 1001, 60000, 60060},
      {"60 fps on a 10 MHz counter", 10000000, 166667, 600000, 600002},
      {"60 fps on a counter of 3579545 Hz", 3579545, 59659, 600000, 600000},
  };
  for (const Case& c : cases) {
    ShowClock clock = StartShowClock(c.frequency);
    int64_t updates = 0;
    for (int64_t frame = 0; frame < c.frames; ++frame) updates += AdvanceShowClock(clock, c.lap);
    // The frames span frames x lap ticks; the updates due are those up to
    // and including the first at or after that time.
    const int64_t units = c.frames * c.lap * ShowUpdatesPerSecond;
    EXPECT_EQ(updates, (units + c.frequency - 1) / c.frequency) << c.what;
    EXPECT_EQ(updates, c.updates) << c.what;
    EXPECT_GT(ShowClockBetween(clock), 0.0f) << c.what;
    EXPECT_LE(ShowClockBetween(clock), 1.0f) << c.what;
  }
}

// A frame that lands on an update draws it exactly; one between two draws
// the share of the way it has come.
TEST(ShowClock, FramesBetweenUpdatesDrawTheShareOfTheWay) {
  ShowClock clock = StartShowClock(240);
  EXPECT_EQ(AdvanceShowClock(clock, 0), 0);
  EXPECT_EQ(ShowClockBetween(clock), 1.0f);
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.25f};
  const int32_t due[] = {1, 0, 0, 0, 1};
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(AdvanceShowClock(clock, 1), due[frame]) << frame;
    EXPECT_EQ(ShowClockBetween(clock), expected[frame]) << frame;
  }
  // A counter that steps back moves nothing.
  EXPECT_EQ(AdvanceShowClock(clock, -1000), 0);
  EXPECT_EQ(ShowClockBetween(clock), 0.25f);
}

// The tools' frames at every rate they take, from one a second up: each
// carries exactly its share of show time, however many updates that is,
// and the tools report each update on the first frame that reaches it,
// never before the frame that runs it.
TEST(ShowClock, FixedRateFramesCarryTheirWholeTimeAndReportWhereTheyRun) {
  struct Rate {
    int64_t numerator, denominator;  // frames per second as a fraction
  };
  const Rate rates[] = {{1, 1}, {2, 1}, {3, 1}, {5, 1}, {30, 1}, {240, 1}, {3, 2}, {60000, 1001}};
  for (const Rate& rate : rates) {
    SCOPED_TRACE(std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator) + " fps");
    ShowClock clock = StartShowClock(rate.numerator);
    int64_t updates = 0, misplaced = 0;
    // Ten minutes of show time.
    const int64_t frames = 600 * rate.numerator / rate.denominator;
    for (int64_t frame = 0; frame < frames; ++frame) {
      const int32_t due = AdvanceShowClockFully(clock, rate.denominator);
      for (int32_t i = 0; i < due; ++i, ++updates) {
        // Reported on the first frame whose show time reaches the update's,
        // (updates + 1) / 60, never before the frame that runs it; at 60
        // frames a second and fewer, on that very frame.
        const int64_t reported = FrameReachingUpdate(clock, rate.denominator, updates);
        const int64_t at = (updates + 1) * rate.numerator;
        const bool reaches = (reported + 1) * rate.denominator * ShowUpdatesPerSecond >= at;
        const bool first = reported * rate.denominator * ShowUpdatesPerSecond < at;
        const bool whole = ShowUpdatesPerSecond * rate.denominator % rate.numerator == 0;
        misplaced += !reaches || !first || reported < frame || (whole && reported != frame);
      }
      // The updates up to and including the first at or after the frame's
      // show time, (frame + 1) / fps.
      const int64_t units = (frame + 1) * rate.denominator * ShowUpdatesPerSecond;
      ASSERT_EQ(updates, (units + rate.numerator - 1) / rate.numerator) << "frame " << frame;
      ASSERT_GT(ShowClockBetween(clock), 0.0f);
      ASSERT_LE(ShowClockBetween(clock), 1.0f);
    }
    EXPECT_EQ(misplaced, 0);
  }
  // More than a second at once passes as a second.
  ShowClock clock = StartShowClock(1000);
  EXPECT_EQ(AdvanceShowClockFully(clock, 5000), ShowUpdatesPerSecond);
  EXPECT_EQ(AdvanceShowClockFully(clock, -5), 0);
}

// Ticks of a 10 MHz counter for `seconds`, saturated where a count cannot
// carry them.
int64_t TicksOf(double seconds) {
  const double ticks = seconds * 1e7;
  return ticks >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(ticks);
}

// The stalls people meet, from a slow frame to a suspended machine, and the
// largest step a float can carry: across any one of them the clock moves
// by at most a quarter second.
struct Stall {
  const char* what;
  double seconds;
  int32_t updates;  // due across the stall, from a frame on an update
};
const Stall Stalls[] = {
    {"0.1 s", 0.1, 6},
    {"1 s", 1.0, MostUpdatesPerFrame},
    {"10 s", 10.0, MostUpdatesPerFrame},
    {"an hour", 3600.0, MostUpdatesPerFrame},
    {"the largest float", FLT_MAX, MostUpdatesPerFrame},
};

TEST(ShowClock, AStallCarriesAtMostAQuarterSecond) {
  for (const Stall& stall : Stalls) {
    ShowClock clock = StartShowClock(10000000);
    EXPECT_EQ(AdvanceShowClock(clock, TicksOf(stall.seconds)), stall.updates) << stall.what;
    EXPECT_EQ(ShowClockBetween(clock), 1.0f) << stall.what;
    // After it, frames go on at their own pace.
    EXPECT_EQ(AdvanceShowClock(clock, TicksOf(1.0 / 60)), 1) << stall.what;
  }
}

//----------------------------------------------------------------------------
// The real show through the clock
//----------------------------------------------------------------------------

// The show as it stands before its first update: what set-up does apart
// from GL, and every clock of the update rules at its start, so that each
// case runs a show of its own in one process.
void StartShowAgain() {
  static const std::vector<TileStep> pristineOrder(TileOrder, TileOrder + TileCount);
  std::copy(pristineOrder.begin(), pristineOrder.end(), TileOrder);
  ShowPhase = PhaseOpening;
  LogoOnPieces = PiecesCarryLogo;
  HoldingPage = 0;
  HoldTimer = 0.0f;
  PageIndex = 0;
  PageCount = 3;
  TintIndex = 0;
  OpeningGrey = 0.0f;
  TopLineY = 300.0f;
  BottomLineY = 301.0f;
  RevealWait = 0.0f;
  RevealStarted = 0;
  GrainLayerIndex = 0;
  GrainStep = 0;
  GrainClock = 0.0f;
  ResetTileColors();
  BuildPieces(PiecesCarryLogo);
  // A frame drawn before any update draws the state as it stands.
  UpdateShow(0.0f);
}

// Every value a frame of the phase draws, in a fixed order: the opening's
// lines, the tiles' colours or each piece's place and turn.
std::vector<float> DrawnValues(float between) {
  std::vector<float> values;
  if (ShowPhase == PhaseOpening) {
    const OpeningLines lines = DrawnOpening(between);
    values.insert(values.end(), {lines.grey, lines.topY, lines.bottomY});
    return values;
  }
  if (ShowPhase == PhaseTileReveal) {
    for (int r = 0; r < TileRows; ++r)
      for (int c = 0; c < TileColumns; ++c) {
        float rgba[4];
        DrawnTileColor(r, c, between, rgba);
        values.insert(values.end(), rgba, rgba + 4);
      }
    return values;
  }
  for (int i = 0; i < PieceCount; ++i) {
    const Piece piece = DrawnPiece(i, between);
    values.insert(values.end(), {piece.y, piece.z, piece.rotX, piece.rotY, piece.rotZ});
  }
  return values;
}

struct Seen {
  int64_t update;  // from 0: the update at show time (update + 1) / 60
  int64_t frame;   // from 0: the frame at show time (frame + 1) / rate
  ShowEvent event;
};

// What the show did over `seconds` of frames at `rate` per second.
struct RateRun {
  std::vector<Seen> events;
  std::vector<float> logoSpeeds, pageSpeeds;  // each shatter's deciding piece
  int64_t updates = 0;
  int64_t framesOffTheWay = 0;   // frames whose drawn values left the way
  int64_t framesAcrossEvents = 0;  // frames drawn between across an event
  int64_t framesBetween = 0;     // frames drawn strictly between updates
  std::string firstFault;
};

RateRun RunAtRate(int64_t rate, int64_t seconds) {
  StartShowAgain();
  RateRun run;
  run.logoSpeeds.push_back(Pieces[PieceCount - 1].fallSpeed);
  ShowClock clock = StartShowClock(rate);
  // The values of the update before the newest and of the newest, and
  // whether the newest rebuilt the pieces or began a phase.
  std::vector<float> before = DrawnValues(1.0f), newest = before;
  bool newestRebuilds = false;
  for (int64_t frame = 0; frame < rate * seconds; ++frame) {
    const int32_t due = AdvanceShowClock(clock, 1);
    for (int32_t i = 0; i < due; ++i) {
      if (i + 1 == due) before = DrawnValues(1.0f);
      const ShowSnapshot snapshot = TakeShowSnapshot();
      UpdateShow(ShowStep);
      const std::vector<ShowEvent> events = ShowEventsBetween(snapshot, TakeShowSnapshot());
      newestRebuilds = false;
      for (const ShowEvent& event : events) {
        newestRebuilds = newestRebuilds || event.kind != ShowEventKind::Hold;
        run.events.push_back({run.updates, frame, event});
        if (event.kind == ShowEventKind::LogoShatter) run.logoSpeeds.push_back(Pieces[PieceCount - 1].fallSpeed);
        if (event.kind == ShowEventKind::PageShatter) run.pageSpeeds.push_back(Pieces[0].fallSpeed);
      }
      ++run.updates;
    }
    if (due > 0) newest = DrawnValues(1.0f);
    // Between the update before the newest and the newest, or the newest
    // itself across a rebuild, a phase or a page.
    const float between = FrameBetween(ShowClockBetween(clock));
    const std::vector<float> drawn = DrawnValues(between);
    if (between < 1.0f) ++run.framesBetween;
    if (newestRebuilds && between != 1.0f) ++run.framesAcrossEvents;
    // Across a phase the two updates draw different things.
    if (before.size() != newest.size()) continue;
    for (size_t k = 0; k < drawn.size(); ++k) {
      const float low = std::min(before[k], newest[k]), high = std::max(before[k], newest[k]);
      if (std::isfinite(drawn[k]) && drawn[k] >= low && drawn[k] <= high) continue;
      if (run.firstFault.empty())
        run.firstFault = "frame " + std::to_string(frame) + " value " + std::to_string(k) + ": " +
                         std::to_string(drawn[k]) + " outside " + std::to_string(before[k]) + " ... " +
                         std::to_string(newest[k]);
      ++run.framesOffTheWay;
      break;
    }
  }
  return run;
}

// The 60-per-second timeline of the updates, as the timeline model has it
// with the fall speeds each build drew.
std::vector<std::pair<int64_t, ShowEventKind>> ModelTimeline(const RateRun& run) {
  std::vector<std::pair<int64_t, ShowEventKind>> timeline;
  const int64_t opening = ModelOpeningEnd(ShowStep);
  const int64_t reveal = ModelRevealEnd(opening, ShowStep);
  timeline.push_back({opening, ShowEventKind::MusicStart});
  timeline.push_back({opening, ShowEventKind::Phase});
  timeline.push_back({reveal, ShowEventKind::Phase});
  size_t logo = 0, page = 0;
  bool exhausted = false;
  auto speedOf = [&](ShowEventKind kind) {
    const bool isPage = kind == ShowEventKind::PageShatter;
    const std::vector<float>& speeds = isPage ? run.pageSpeeds : run.logoSpeeds;
    size_t& built = isPage ? page : logo;
    if (built >= speeds.size()) {
      exhausted = true;
      return 0.0f;
    }
    return speeds[built++];
  };
  PageCycleModel model = StartPageCycle(speedOf(ShowEventKind::LogoShatter));
  for (int64_t update = reveal + 1; update < run.updates && !exhausted; ++update)
    for (const ShowEvent& event : StepPageCycle(model, ShowStep, speedOf)) timeline.push_back({update, event.kind});
  return timeline;
}

// At every display rate people have, the show keeps the 60-per-second
// timeline: each event comes in the update the model says, run by the frame
// that draws on the way to it, and is reported on the first frame at or
// after that update's time, within one frame of it. Every value drawn lies
// between the two updates around the frame, and none is drawn between
// across a rebuild, a phase or a page. At 60 every frame is one
// update of the tools' step, drawn exactly: today's show, bit for bit.
TEST(ShowClockTimeline, EveryRateKeepsTheSixtyPerSecondShow) {
  constexpr int64_t Seconds = 75;  // the opening, the reveal, two shatters, a hold
  for (int64_t rate : {30, 50, 60, 75, 120, 144, 240}) {
    SCOPED_TRACE("display at " + std::to_string(rate) + " Hz");
    const RateRun run = RunAtRate(rate, Seconds);
    EXPECT_EQ(run.updates, Seconds * ShowUpdatesPerSecond);
    EXPECT_EQ(run.framesOffTheWay, 0) << run.firstFault;
    EXPECT_EQ(run.framesAcrossEvents, 0);
    // Frames fall between updates unless the rate divides 60.
    EXPECT_EQ(run.framesBetween > 0, 60 % rate != 0);

    std::vector<std::pair<int64_t, ShowEventKind>> seen;
    for (const Seen& s : run.events) {
      seen.push_back({s.update, s.event.kind});
      // Frame f shows show time (f + 1) / rate, update u (u + 1) / 60. The
      // frame that runs the update comes less than an update before it (it
      // draws on its way there) or less than a frame after it.
      const double ran = static_cast<double>(s.frame + 1) / rate, at = static_cast<double>(s.update + 1) / 60.0;
      EXPECT_GT(ran, at - 1.0 / 60) << ShowEventText(s.event) << " at update " << s.update;
      EXPECT_LT(ran, at + 1.0 / rate) << ShowEventText(s.event) << " at update " << s.update;
      // The frame that reports it is the first at or after it.
      const int64_t reported = FrameReachingUpdate(StartShowClock(rate), 1, s.update);
      const double late = static_cast<double>(reported + 1) / rate - at;
      EXPECT_GE(late, -1e-12) << ShowEventText(s.event) << " at update " << s.update;
      EXPECT_LT(late, 1.0 / rate) << ShowEventText(s.event) << " at update " << s.update;
      EXPECT_GE(reported, s.frame);
    }
    EXPECT_EQ(seen, ModelTimeline(run));
    int holds = 0, pageShatters = 0, logoShatters = 0;
    for (const Seen& s : run.events) {
      holds += s.event.kind == ShowEventKind::Hold;
      pageShatters += s.event.kind == ShowEventKind::PageShatter;
      logoShatters += s.event.kind == ShowEventKind::LogoShatter;
    }
    EXPECT_GE(holds, 2);
    EXPECT_GE(pageShatters, 2);
    EXPECT_GE(logoShatters, 2);
  }
}

// Bit for bit at 60: the frames through the clock are one update of the
// tools' step each, drawn at exactly the newest update; and an update moves
// the show by a sixtieth of a second of its own time: a page is held for
// ten seconds of show time, 600 frames at 60 a second, at every rate.
TEST(ShowClockTimeline, SixtyFramesASecondAreOneUpdateEach) {
  ShowClock clock = StartShowClock(60);
  for (int frame = 0; frame < 60 * 600; ++frame) {
    ASSERT_EQ(AdvanceShowClock(clock, 1), 1) << frame;
    ASSERT_EQ(ShowClockBetween(clock), 1.0f) << frame;
  }
  for (int64_t rate : {60, 144}) {
    SCOPED_TRACE("display at " + std::to_string(rate) + " Hz");
    const RateRun run = RunAtRate(rate, 75);
    int64_t heldAt = -1, held = -1;
    for (const Seen& s : run.events) {
      if (s.event.kind == ShowEventKind::Hold && heldAt < 0) heldAt = s.frame;
      if (s.event.kind == ShowEventKind::PageShatter && heldAt >= 0 && held < 0) held = s.frame - heldAt;
    }
    ASSERT_GE(held, 0) << "no page was held and shattered";
    EXPECT_NEAR(static_cast<double>(held) / static_cast<double>(rate), 10.0, 1.5 / 60);
  }
}

// Stalls of every size in the middle of each part of the show: across each,
// at most a quarter second of show time passes, at most one phase begins,
// and every number of the show stays finite; the show then goes on.
TEST(ShowClockTimeline, StallsMoveTheShowByAtMostAQuarterSecond) {
  StartShowAgain();
  constexpr int64_t Frequency = 10000000;
  ShowClock clock = StartShowClock(Frequency);
  // A stall every three seconds of show time, the table over and over:
  // through the opening, the reveal, shatters and holds.
  int64_t updates = 0, nextStall = 60, stallIndex = 0;
  int stallsInShatters = 0;
  for (int64_t frame = 0; updates < 60 * 90; ++frame) {
    const bool stalled = updates >= nextStall;
    const Stall& stall = Stalls[stallIndex % (sizeof Stalls / sizeof Stalls[0])];
    const int64_t ticks = stalled ? TicksOf(stall.seconds) : Frequency / 60;
    const int32_t due = AdvanceShowClock(clock, ticks);
    if (stalled) {
      SCOPED_TRACE(std::string("a stall of ") + stall.what + " in phase " + std::to_string(ShowPhase));
      EXPECT_LE(due, MostUpdatesPerFrame);
      stallsInShatters += ShowPhase == PhasePageCycle && !HoldingPage;
    }
    int phasesBegun = 0;
    for (int32_t i = 0; i < due; ++i) {
      const ShowSnapshot before = TakeShowSnapshot();
      UpdateShow(ShowStep);
      for (const ShowEvent& event : ShowEventsBetween(before, TakeShowSnapshot()))
        phasesBegun += event.kind == ShowEventKind::Phase;
      ++updates;
    }
    EXPECT_LE(phasesBegun, 1) << "frame " << frame;
    if (stalled) {
      for (float value : DrawnValues(FrameBetween(ShowClockBetween(clock))))
        ASSERT_TRUE(std::isfinite(value)) << "after a stall of " << stall.what;
      for (const Piece& piece : Pieces) ASSERT_TRUE(std::isfinite(piece.fallSpeed) && std::isfinite(piece.delay));
      nextStall = updates + 180;
      ++stallIndex;
    }
  }
  EXPECT_GE(stallsInShatters, 5);
  // The page cycle was reached and went on through the stalls.
  EXPECT_EQ(ShowPhase, PhasePageCycle);
}

}  // namespace
