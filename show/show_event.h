// The show's events: what changed in its state during one update, as the
// tools report it and the tests check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ShowEventKind : int32_t {
  MusicStart,   // the opening starts the music
  Phase,        // a phase begins (ShowPhase's names)
  Hold,         // a text page is held between two shatters
  PageShatter,  // the pieces take the page away
  LogoShatter,  // the pieces take the logo away over the next page and tint
};

struct ShowEvent {
  ShowEventKind kind = ShowEventKind::MusicStart;
  // Phase: the phase begun.
  int32_t phase = 0;
  // LogoShatter: the page and tint it brings.
  int32_t page = 0;
  uint32_t tint = 0;
  bool operator==(const ShowEvent&) const = default;
};

// The state the events are read from.
struct ShowSnapshot {
  int32_t phase;
  int32_t logoOnPieces;
  int32_t holdingPage;
  int32_t pageIndex;
  uint32_t tintIndex;
};

ShowSnapshot TakeShowSnapshot();

// The events between the snapshots taken before and after one update, in the
// order they happen within it: music start, phases, hold, page shatter, logo
// shatter.
std::vector<ShowEvent> ShowEventsBetween(const ShowSnapshot& before, const ShowSnapshot& after);

// Whether the update between the snapshots ends one whole pass of the show:
// the last page has fallen away and the logo scene is back over the first
// page.
bool EndsShowPass(const ShowSnapshot& before, const ShowSnapshot& after);

// The kind's name: "music-start", "phase", "hold", "page-shatter",
// "logo-shatter".
const char* ShowEventName(ShowEventKind kind);

// The event as the timeline prints it: "music-start", "phase 1", "hold",
// "page-shatter", "logo-shatter page=P tint=T".
std::string ShowEventText(const ShowEvent& event);
