// The show's timeline at 60 updates per second, against the frame numbers
// of the timeline model, which derives them on its own from the rules of the
// opening, the reveal and the page cycle. No GL is needed: only updates run.
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_event.h"
#include "show/show_state.h"
#include "show/tiles.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "tools/common/show_timeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Event {
  long frame;
  ShowEvent event;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.frame << " " << ShowEventText(e.event); }

bool IsLogoShatter(const Event& e) { return e.event.kind == ShowEventKind::LogoShatter; }

// The page cycle from `start` up to `lastFrame` as the timeline model
// (tools/common/show_timeline.h) has it. The fall speeds are the random
// draws of each build, in order; the model stops where they run out.
std::vector<Event> PageCycle(long start, long lastFrame, float dt, const std::vector<float>& lastSpeeds,
                             const std::vector<float>& firstSpeeds) {
  std::vector<Event> events;
  size_t logoBuilds = 0, pageBuilds = 0;
  bool exhausted = false;
  auto speedOf = [&](ShowEventKind kind) {
    const bool page = kind == ShowEventKind::PageShatter;
    const std::vector<float>& speeds = page ? firstSpeeds : lastSpeeds;
    size_t& builds = page ? pageBuilds : logoBuilds;
    if (builds >= speeds.size()) {
      exhausted = true;
      return 0.0f;
    }
    return speeds[builds++];
  };
  PageCycleModel model = StartPageCycle(speedOf(ShowEventKind::LogoShatter));
  for (long frame = start; frame <= lastFrame && !exhausted; ++frame)
    for (const ShowEvent& event : StepPageCycle(model, dt, speedOf)) events.push_back({frame, event});
  return events;
}

//----------------------------------------------------------------------------
// The test
//----------------------------------------------------------------------------

// Field by field, for the pieces frozen during a hold.
bool SamePieces(const std::vector<Piece>& saved) {
  return std::memcmp(saved.data(), Pieces, sizeof Pieces) == 0;
}

TEST(ShowTimeline, EventsAt60FramesPerSecondFollowTheRules) {
  // What set-up does apart from GL: black tiles, the first pieces, 3 pages.
  ResetTileColors();
  BuildPieces(1);
  PageCount = 3;

  const float dt = static_cast<float>(1.0 / 60);
  const long frames = 60 * 180;  // 3 minutes: more than seven page cycles

  std::vector<Event> seen;
  std::vector<float> lastSpeeds{Pieces[PieceCount - 1].fallSpeed}, firstSpeeds;
  std::vector<Piece> held;
  long heldUpdates = 0;
  long passEnd = -1;
  for (long frame = 0; frame < frames; ++frame) {
    const ShowSnapshot before = TakeShowSnapshot();
    UpdateShow(dt);
    if (passEnd < 0 && EndsShowPass(before, TakeShowSnapshot())) passEnd = frame;
    for (const ShowEvent& event : ShowEventsBetween(before, TakeShowSnapshot())) {
      seen.push_back({frame, event});
      if (event.kind == ShowEventKind::PageShatter) firstSpeeds.push_back(Pieces[0].fallSpeed);
      if (event.kind == ShowEventKind::LogoShatter) lastSpeeds.push_back(Pieces[PieceCount - 1].fallSpeed);
      if (event.kind == ShowEventKind::Hold) held.assign(Pieces, Pieces + PieceCount);
    }
    // During the hold the pieces neither move nor change.
    if (HoldingPage && !held.empty()) {
      ++heldUpdates;
      ASSERT_TRUE(SamePieces(held)) << "pieces changed during the hold at frame " << frame;
    }
  }
  EXPECT_GT(heldUpdates, 7 * 590);

  const long opening = ModelOpeningEnd(dt);
  const long reveal = ModelRevealEnd(opening, dt);
  ShowEvent musicStart, tileReveal, pageCycle;
  tileReveal.kind = pageCycle.kind = ShowEventKind::Phase;
  tileReveal.phase = PhaseTileReveal;
  pageCycle.phase = PhasePageCycle;
  std::vector<Event> expected{{opening, musicStart}, {opening, tileReveal}, {reveal, pageCycle}};
  for (const Event& e : PageCycle(reveal + 1, frames - 1, dt, lastSpeeds, firstSpeeds)) expected.push_back(e);
  EXPECT_EQ(seen, expected);

  // The durations the design names, at 60 updates per second.
  EXPECT_NEAR(opening / 60.0, 4.2, 0.15);
  EXPECT_NEAR((reveal - opening) / 60.0, 13.3, 0.2);
  std::vector<long> logoShatters{reveal};
  std::vector<std::string> order;
  for (const Event& e : seen)
    if (IsLogoShatter(e)) {
      logoShatters.push_back(e.frame);
      order.push_back(ShowEventText(e.event));
    }
  ASSERT_GE(logoShatters.size(), 8u);
  for (size_t i = 1; i < logoShatters.size(); ++i)
    EXPECT_NEAR((logoShatters[i] - logoShatters[i - 1]) / 60.0, 21.0, 0.5) << "cycle " << i;
  const std::vector<std::string> firstSeven{
      "logo-shatter page=1 tint=1", "logo-shatter page=2 tint=2", "logo-shatter page=0 tint=3",
      "logo-shatter page=1 tint=4", "logo-shatter page=2 tint=5", "logo-shatter page=0 tint=6",
      "logo-shatter page=1 tint=0"};
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 7), firstSeven);
  // One whole pass ends with the third page's shatter, when the logo comes
  // back over the first page.
  EXPECT_EQ(passEnd, logoShatters[3]);
}

// Escape (or a left click, which sets the same entry) posts the quit request
// at the end of the update in which it is seen, in every phase.
TEST(ShowTimeline, EscapePostsTheQuitRequestInTheSameUpdate) {
  ResetTileColors();
  BuildPieces(1);
  PageCount = 3;
  for (int phase : {0, 1, 2, 3}) {
    ShowPhase = phase;
    for (uint8_t key : {0, 1}) {
      OffscreenClearQuit();
      KeyState[VK_CODE_ESCAPE] = key;
      UpdateShow(0.0f);
      EXPECT_EQ(OffscreenQuitPosted(), key) << "phase " << phase;
    }
  }
  KeyState[VK_CODE_ESCAPE] = 0;
}

}  // namespace
