// The contact sheet: one picture of the show, a grid of small frames at each
// event of the timeline and evenly between them, each labelled with its time
// (and its event) in the intro's own font.
#pragma once

#include "tools/zem-capture/frame_rate.h"
#include "tools/zem-capture/show_plan.h"

#include <cstdint>
#include <string>
#include <vector>

// Chooses the sheet's frames among `frames` frames: the first and the last,
// every frame with an event, and frames spread evenly between them.
void PlanSheet(const std::vector<PlannedEvent>& events, int64_t frames, const FrameRate& rate);

// Whether `frame` belongs on the sheet.
bool WantedOnSheet(int64_t frame);

// Shrinks the stage (StageBytes, as read back) into the frame's place.
void AddToSheet(int64_t frame, const uint8_t* stage);

// The frames on the sheet, in order (for tests and messages).
std::vector<int64_t> SheetFrames();

// Writes the sheet as PNG through a temporary name; an empty string on
// success, the reason otherwise.
std::string WriteSheet(const std::string& path, bool force);
