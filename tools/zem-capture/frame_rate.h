// The capture's one clock: a frame rate as a fraction, and the sound frames
// that belong to each video frame.
#pragma once

#include <cstdint>
#include <string>

// Frames per second as numerator / denominator, both positive.
struct FrameRate {
  int64_t numerator = 60;
  int64_t denominator = 1;
};

// Reads "60", "50" or "60000/1001". Returns an empty string on success, the
// reason otherwise.
std::string ParseFrameRate(const char* text, FrameRate* rate);

// The rate as it reads: "60" or "60000/1001".
std::string FrameRateText(const FrameRate& rate);

double FramesPerSecond(const FrameRate& rate);

// Show time at the start of `frame`, in seconds.
double FrameSeconds(const FrameRate& rate, int64_t frame);

// Sound frames at 44100 Hz played before `frame` starts:
// floor(frame x 44100 / fps). Frame n carries SoundFramesBefore(n + 1) -
// SoundFramesBefore(n) of them, so after any number of frames the sound and
// the pictures last the same to the sample.
int64_t SoundFramesBefore(const FrameRate& rate, int64_t frame);

// The frame count nearest to `seconds` of show time.
int64_t FramesIn(const FrameRate& rate, double seconds);
