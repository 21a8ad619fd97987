// Show events from the show's own state.
#include "tools/zem-capture/show_events.h"

#include "show/show_state.h"

ShowSnapshot TakeShowSnapshot() {
  return ShowSnapshot{ShowPhase, LogoOnPieces, HoldingPage, PageIndex, TintIndex};
}

std::vector<std::string> ShowEventsBetween(const ShowSnapshot& before, const ShowSnapshot& after) {
  std::vector<std::string> events;
  // The opening starts the music in the very update in which it hands over
  // to the tile reveal.
  if (before.phase == 0 && after.phase >= 1) events.push_back("music-start");
  for (int phase = before.phase + 1; phase <= after.phase; ++phase)
    events.push_back("phase " + std::to_string(phase));
  if (after.phase != 2 || before.phase != 2) return events;

  if (!before.holdingPage && after.holdingPage) events.push_back("hold");
  // A change of the pieces' picture is a rebuild: the page shatter when they
  // take the page, the next logo shatter (over the next page and tint) when
  // they take the logo back.
  if (before.logoOnPieces && !after.logoOnPieces) events.push_back("page-shatter");
  if (!before.logoOnPieces && after.logoOnPieces)
    events.push_back("logo-shatter page=" + std::to_string(after.pageIndex) +
                     " tint=" + std::to_string(after.tintIndex));
  return events;
}

bool EndsShowPass(const ShowSnapshot& before, const ShowSnapshot& after) {
  return after.phase == 2 && before.phase == 2 && !before.logoOnPieces && after.logoOnPieces &&
         after.pageIndex == 0;
}
