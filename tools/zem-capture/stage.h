// The picture the show draws: the stage-sized window, which the capture
// reads back as 4 bytes a pixel (blue, green, red, alpha), bottom row first.
#pragma once

#include <cstddef>

#include "platform/stage_size.h"

constexpr size_t StageBytes = static_cast<size_t>(StageWidth) * StageHeight * 4;
