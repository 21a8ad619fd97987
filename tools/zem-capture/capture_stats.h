// What --stats gathers during the capture and prints at its end.
#pragma once

#include "tools/zem-capture/capture.h"

// Notes the frame drawn from `frameStart` to `rendered` in show phase
// `phase`: the first frame gives the time from the start, every frame counts
// toward the figures over all frames and its phase's, and the frames of the
// page cycle count toward the first cycle's until the update that ends it
// (`cycleEnds`).
void NoteFrameTime(CaptureStats& stats, int64_t frame, double frameStart, double rendered, int32_t phase,
                   bool cycleEnds);

// Prints on stderr the first page cycle's frame times, the time to the first
// frame, the times over every frame and by phase with the slowest frames,
// and where the time went per frame over `frames` frames at `fps`.
void PrintCaptureStats(const CaptureStats& stats, int64_t frames, double fps);
