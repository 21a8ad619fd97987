// zem-capture's command line.
#pragma once

#include "tools/zem-capture/frame_rate.h"
#include "tools/zem-capture/video_encoder.h"

#include <cstdint>
#include <set>
#include <string>

struct Options {
  FrameRate rate;
  // -1: one whole pass of the show.
  int64_t frames = -1;
  std::string pngDir;
  int64_t every = 0;
  std::set<int64_t> at;
  bool timeline = false;
  std::string wavPath;
  bool stats = false;
  std::string videoPath;
  VideoSettings video;
  std::string sheetPath;
  bool force = false;
};

// Reads the command line; prints the help or the version and exits, or
// fails with one line, as asked.
Options ParseOptions(int argc, char** argv);

// Fails when an option does not fit a capture of `frames` frames: a --at
// frame past the last, or more sound than a WAV file holds.
void CheckLength(const Options& options, int64_t frames);
