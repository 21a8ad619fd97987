// The capture's PNG frames: DIR/frame_NNNNNN.png for the frames --every or
// --at asks for, each written through a temporary name.
#pragma once

#include "tools/zem-capture/options.h"

#include <cstdint>

// Whether `frame` is written as PNG.
bool WantPng(const Options& options, int64_t frame);

// Fails when a frame file of a capture of `frames` frames exists and
// --force is not given.
void CheckPngFiles(const Options& options, int64_t frames);

// Writes the stage as read back (blue, green, red, alpha; bottom row first)
// as an RGB PNG, top row first; fails when it cannot.
void WritePngFrame(const Options& options, int64_t frame, const uint8_t* stage);
