// Show events from the show's own state.
#include "show/show_event.h"

#include "show/show_state.h"

namespace {

ShowEvent PhaseEvent(int32_t phase) {
  ShowEvent event;
  event.kind = ShowEventKind::Phase;
  event.phase = phase;
  return event;
}

ShowEvent EventOf(ShowEventKind kind) {
  ShowEvent event;
  event.kind = kind;
  return event;
}

}  // namespace

ShowSnapshot TakeShowSnapshot() {
  return ShowSnapshot{ShowPhase, LogoOnPieces, HoldingPage, PageIndex, TintIndex};
}

std::vector<ShowEvent> ShowEventsBetween(const ShowSnapshot& before, const ShowSnapshot& after) {
  std::vector<ShowEvent> events;
  // The opening starts the music in the very update in which it hands over
  // to the tile reveal.
  if (before.phase == PhaseOpening && after.phase >= PhaseTileReveal) events.push_back(EventOf(ShowEventKind::MusicStart));
  for (int32_t phase = before.phase + 1; phase <= after.phase; ++phase) events.push_back(PhaseEvent(phase));
  if (after.phase != PhasePageCycle || before.phase != PhasePageCycle) return events;

  if (!before.holdingPage && after.holdingPage) events.push_back(EventOf(ShowEventKind::Hold));
  // A change of the pieces' picture is a rebuild: the page shatter when they
  // take the page, the next logo shatter (over the next page and tint) when
  // they take the logo back.
  if (before.logoOnPieces == PiecesCarryLogo && after.logoOnPieces == PiecesCarryPage)
    events.push_back(EventOf(ShowEventKind::PageShatter));
  if (before.logoOnPieces == PiecesCarryPage && after.logoOnPieces == PiecesCarryLogo) {
    ShowEvent event = EventOf(ShowEventKind::LogoShatter);
    event.page = after.pageIndex;
    event.tint = after.tintIndex;
    events.push_back(event);
  }
  return events;
}

bool EndsShowPass(const ShowSnapshot& before, const ShowSnapshot& after) {
  return after.phase == PhasePageCycle && before.phase == PhasePageCycle && before.logoOnPieces == PiecesCarryPage &&
         after.logoOnPieces == PiecesCarryLogo && after.pageIndex == 0;
}

const char* ShowEventName(ShowEventKind kind) {
  switch (kind) {
    case ShowEventKind::MusicStart: return "music-start";
    case ShowEventKind::Phase: return "phase";
    case ShowEventKind::Hold: return "hold";
    case ShowEventKind::PageShatter: return "page-shatter";
    case ShowEventKind::LogoShatter: return "logo-shatter";
  }
  return "?";
}

std::string ShowEventText(const ShowEvent& event) {
  const std::string name = ShowEventName(event.kind);
  if (event.kind == ShowEventKind::Phase) return name + " " + std::to_string(event.phase);
  if (event.kind == ShowEventKind::LogoShatter)
    return name + " page=" + std::to_string(event.page) + " tint=" + std::to_string(event.tint);
  return name;
}
