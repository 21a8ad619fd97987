// The show's timeline worked out on its own from the rules of the opening,
// the tile reveal and the page cycle, with none of the show's code: the
// timeline test and zem-soak check the show against it, so a change in
// either shows up. Times are counted in updates of `dt` seconds, in single
// precision as the show keeps them.
#pragma once

#include "show/show_event.h"

#include <cstdint>
#include <functional>
#include <vector>

// The update in which the opening ends: the lower line reaches 588.
int64_t ModelOpeningEnd(float dt);

// The update in which the spiral's last tile has faded out, the reveal
// starting with the update after `openingEnd`.
int64_t ModelRevealEnd(int64_t openingEnd, float dt);

// The piece whose fall ends a shatter: piece 449 of a logo shatter (the last
// to start, from y -544) or piece 0 of a page shatter (from y 0). It waits
// out its delay, then falls, 20 pixels per second faster every update.
struct FallingPiece {
  float delay, y, speed;
};

// The page cycle: the logo shatter ends when its piece is below -1000 and
// the hold begins; the hold lasts while its clock, 2 x dt per update, stays
// below 20; the page shatter ends when its piece is below -600 and the next
// logo shatter begins, over the next of three pages and seven tints.
struct PageCycleModel {
  FallingPiece piece;
  bool logo, holding;
  float holdClock;
  int32_t page;
  uint32_t tint;
};

// The cycle as it starts, with the update after the reveal: the first logo
// shatter under way, its piece falling from `speed`.
PageCycleModel StartPageCycle(float speed);

// One update of the cycle and the events it brings (hold, page shatter,
// logo shatter). `speedOf` gives the fall speed the show drew for the
// piece of a shatter that begins in this update.
std::vector<ShowEvent> StepPageCycle(PageCycleModel& model, float dt,
                                     const std::function<float(ShowEventKind)>& speedOf);
