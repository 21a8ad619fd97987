// What --stats gathers during the capture and prints at its end.
#pragma once

#include "tools/zem-capture/capture.h"

// Notes the frame drawn from `frameStart` to `rendered` in show phase
// `phase`: the first frame gives the time from the start, the frames of the
// page cycle count until the update that ends the first cycle (`cycleEnds`).
void NoteFrameTime(CaptureStats& stats, int64_t frame, double frameStart, double rendered, int32_t phase,
                   bool cycleEnds);

// Prints on stderr the page cycle's frame times, the time to the first frame
// and where the time went per frame over `frames` frames at `fps`.
void PrintCaptureStats(const CaptureStats& stats, int64_t frames, double fps);
