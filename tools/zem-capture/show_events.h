// Show events as the capture tool reports them: what changed in the show's
// state during one update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShowSnapshot {
  int32_t phase;
  int32_t logoOnPieces;
  int32_t holdingPage;
  int32_t pageIndex;
  uint32_t tintIndex;
};

ShowSnapshot TakeShowSnapshot();

// The events between the snapshots taken before and after one update, in the
// order they happen within it: music-start, phase N, hold, page-shatter,
// logo-shatter page=P tint=T.
std::vector<std::string> ShowEventsBetween(const ShowSnapshot& before, const ShowSnapshot& after);

// Whether the update between the snapshots ends one whole pass of the show:
// the last page has fallen away and the logo scene is back over the first
// page.
bool EndsShowPass(const ShowSnapshot& before, const ShowSnapshot& after);
