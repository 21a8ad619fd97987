// The picture the show draws: the 800 x 600 window, which the capture reads
// back as 4 bytes a pixel (blue, green, red, alpha), bottom row first.
#pragma once

#include <cstddef>

constexpr int StageWidth = 800;
constexpr int StageHeight = 600;
constexpr size_t StageBytes = static_cast<size_t>(StageWidth) * StageHeight * 4;
