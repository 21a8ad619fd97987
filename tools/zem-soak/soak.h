// zem-soak: long runs that look for what only shows after hours: the show's
// page cycle losing its cadence, numbers turning NaN or infinite, memory
// creeping, GL errors, the music's loop drifting or a voice left sounding.
#pragma once

#include <cstdint>

struct SoakOptions {
  double showHours = 0.0;      // updates only
  double renderMinutes = 0.0;  // updates and rendering offscreen
  double musicHours = 0.0;     // the music through the stream
  int fps = 60;
};

// Each returns 1 when the run held up, 0 when it found a fault (described on
// stderr). Figures go to stdout.
int SoakShow(const SoakOptions& options, bool render);
int SoakMusic(const SoakOptions& options);

// Resident memory of the process in KiB, after the allocator has returned
// its free pages.
long ResidentKiB();

// Progress for a person at a terminal: one line, rewritten, at most once a
// second; nothing when stderr is not a terminal. At the same pace it ends
// the run when the reader of the figures (standard output) has gone.
void ShowProgress(const char* what, double done, double total);
void EndProgress();
