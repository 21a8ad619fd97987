// The capture as a video file with sound, through FFmpeg's libraries: the
// container follows the file's extension (.mp4: H.264 and AAC, .mkv: H.264
// and FLAC, .webm: VP9 and Opus). The 800 x 600 stage is scaled to fit the
// picture and centred on black. Every call returns an empty string on
// success and one line saying what went wrong otherwise.
#pragma once

#include "tools/zem-capture/frame_rate.h"

#include <cstdint>
#include <string>

enum class VideoScaler { Bicubic, Lanczos, Nearest };

struct VideoSettings {
  // The final name: it chooses the container.
  std::string path;
  int width = 800;
  int height = 600;
  FrameRate rate;
  // H.264 only: constant rate factor and x264 preset. At 18 the show looks
  // as drawn; the moving grain costs the same bits at any preset, and
  // veryfast spends about half the time of the slower ones on them.
  int crf = 18;
  std::string preset = "veryfast";
  VideoScaler scaler = VideoScaler::Bicubic;
};

// Whether the extension of `path` names a container the capture writes.
std::string VideoContainerProblem(const std::string& path);

// Opens the encoders and writes the header into `temporaryPath`.
std::string OpenVideo(const VideoSettings& settings, const std::string& temporaryPath);

// One frame's picture: the stage's 800 x 600 pixels, 4 bytes each in the
// order blue, green, red, alpha, bottom row first, as GL reads them.
std::string EncodeVideoPicture(const uint8_t* stage);

// Sound frames at 44100 Hz, 16-bit stereo, left first, in order.
std::string EncodeVideoSound(const int16_t* frames, uint32_t count);

// Drains the encoders and writes the trailer: the file is then complete.
std::string FinishVideo();

// Releases everything; safe after a failure at any point.
void CloseVideo();

// Time spent scaling goes to LapScaling, encoding and writing to
// LapEncoding (stopwatch.h).
