// The show's timeline at 60 updates per second, against frame numbers that
// this test derives on its own from the rules of the opening, the reveal and
// the page cycle. No GL is needed: only updates run.
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_state.h"
#include "show/tiles.h"
#include "platform/offscreen/offscreen.h"
#include "platform/platform.h"
#include "tools/zem-capture/show_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Event {
  long frame;
  std::string text;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.frame << " " << e.text; }

//----------------------------------------------------------------------------
// The model
//----------------------------------------------------------------------------

// A limited ease toward the target by the remaining distance x dt, at most
// speed x dt, at least minStep, never past the target; single precision.
void ModelEase(float& value, float target, float speed, float minStep, float dt) {
  if (value == target) return;
  float step = speed * dt;
  const float distance = value < target ? target - value : value - target;
  const float d = distance * dt;
  if (d < step) step = d;
  if (minStep > step) step = minStep;
  if (value < target) {
    value += step;
    if (value > target) value = target;
  } else {
    value -= step;
    if (value < target) value = target;
  }
}

// The update in which the lower line reaches 588.
long OpeningEnd(float dt) {
  float grey = 0.0f, top = 300.0f, bottom = 301.0f;
  for (long frame = 0;; ++frame) {
    grey = static_cast<float>(grey + 2.0 * dt);
    if (grey > 1.0f) {
      grey = 1.0f;
      ModelEase(top, 14.0f, 2000.0f, 0.3f, dt);
      ModelEase(bottom, 588.0f, 2000.0f, 0.3f, dt);
    }
    if (bottom >= 588.0f) return frame;
  }
}

// The update in which the spiral's last tile (countdown 139) has faded to
// exactly 0, the reveal starting with the update after `opening`.
long RevealEnd(long opening, float dt) {
  long frame = opening + 1;
  float wait = 0.0f;
  for (;; ++frame) {
    wait = static_cast<float>(wait + 2.0 * dt);
    if (wait > 4.0f) break;
  }
  float countdown = 139.0f, red = 0.0f, alpha = 1.0f;
  for (++frame;; ++frame) {
    if (countdown > 0.0f) {
      countdown = static_cast<float>(countdown - 15.0 * dt);
    } else {
      countdown = 0.0f;
      if (red < 1.0f) {
        red = static_cast<float>(red + dt);
      } else if (alpha > 0.0f) {
        alpha = static_cast<float>(alpha - dt);
      } else {
        alpha = 0.0f;
      }
    }
    if (countdown == 0.0f && alpha == 0.0f) return frame;
  }
}

// One of the two pieces whose fall ends a shatter: waits out its delay, then
// falls faster by 20 pixels per second every update.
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

// The page cycle from `start` up to `lastFrame`: the logo shatter ends when
// piece 449 (row at y -544, the last to start, after 4.49 s) is below -1000;
// the hold lasts while its clock, 2 x dt per update, stays below 20; the page
// shatter ends when piece 0 (row at y 0, starting after 4.5 s) is below -600.
// The fall speeds are the random draws of each build, in order.
std::vector<Event> PageCycle(long start, long lastFrame, float dt, const std::vector<float>& lastSpeeds,
                             const std::vector<float>& firstSpeeds) {
  std::vector<Event> events;
  size_t logoBuilds = 0, pageBuilds = 0;
  FallingPiece piece{static_cast<float>(449 * static_cast<double>(0.01f)), -544.0f, lastSpeeds.at(logoBuilds++)};
  bool logo = true, holding = false;
  float holdClock = 0.0f;
  int page = 0, tint = 0;
  for (long frame = start; frame <= lastFrame; ++frame) {
    if (holding) {
      holdClock = static_cast<float>(holdClock + 2.0 * dt);
      if (holdClock >= 20.0f) {
        holdClock = 0.0f;
        holding = false;
        logo = false;
        events.push_back({frame, "page-shatter"});
        if (pageBuilds >= firstSpeeds.size()) break;
        piece = {static_cast<float>(450 * static_cast<double>(0.01f)), 0.0f, firstSpeeds[pageBuilds++]};
      }
    } else {
      piece.Step(dt);
    }
    if (logo) {
      if (!holding && piece.y < -1000.0f) {
        holding = true;
        events.push_back({frame, "hold"});
      }
    } else if (piece.y < -600.0f) {
      logo = true;
      page = (page + 1) % 3;
      tint = (tint + 1) % 7;
      events.push_back({frame, "logo-shatter page=" + std::to_string(page) + " tint=" + std::to_string(tint)});
      if (logoBuilds >= lastSpeeds.size()) break;
      piece = {static_cast<float>(449 * static_cast<double>(0.01f)), -544.0f, lastSpeeds[logoBuilds++]};
    }
  }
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
    for (const std::string& text : ShowEventsBetween(before, TakeShowSnapshot())) {
      seen.push_back({frame, text});
      if (text == "page-shatter") firstSpeeds.push_back(Pieces[0].fallSpeed);
      if (text.rfind("logo-shatter", 0) == 0) lastSpeeds.push_back(Pieces[PieceCount - 1].fallSpeed);
      if (text == "hold") held.assign(Pieces, Pieces + PieceCount);
    }
    // During the hold the pieces neither move nor change.
    if (HoldingPage && !held.empty()) {
      ++heldUpdates;
      ASSERT_TRUE(SamePieces(held)) << "pieces changed during the hold at frame " << frame;
    }
  }
  EXPECT_GT(heldUpdates, 7 * 590);

  const long opening = OpeningEnd(dt);
  const long reveal = RevealEnd(opening, dt);
  std::vector<Event> expected{{opening, "music-start"}, {opening, "phase 1"}, {reveal, "phase 2"}};
  for (const Event& e : PageCycle(reveal + 1, frames - 1, dt, lastSpeeds, firstSpeeds)) expected.push_back(e);
  EXPECT_EQ(seen, expected);

  // The durations the design names, at 60 updates per second.
  EXPECT_NEAR(opening / 60.0, 4.2, 0.15);
  EXPECT_NEAR((reveal - opening) / 60.0, 13.3, 0.2);
  std::vector<long> logoShatters{reveal};
  std::vector<std::string> order;
  for (const Event& e : seen)
    if (e.text.rfind("logo-shatter", 0) == 0) {
      logoShatters.push_back(e.frame);
      order.push_back(e.text);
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
