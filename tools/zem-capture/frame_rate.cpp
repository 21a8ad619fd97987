// Frame rates as fractions, and the sound frames of each video frame.
#include "tools/zem-capture/frame_rate.h"

#include "platform/sound_device.h"

#include <cmath>
#include <cstdlib>

namespace {

// Rates from one frame a second to a thousand, with numerator and
// denominator small enough that frame x 44100 x denominator stays far inside
// 64 bits for any frame count the capture accepts.
constexpr int64_t LargestTerm = 1000000;
constexpr double LowestRate = 1.0;
constexpr double HighestRate = 1000.0;

bool ParseTerm(const std::string& text, int64_t* value) {
  if (text.empty() || text.size() > 7) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

std::string ParseFrameRate(const char* text, FrameRate* rate) {
  const std::string whole = text;
  const std::string problem = "--fps wants frames per second from 1 to 1000, whole (60) or a fraction (60000/1001), not '" +
                              whole + "'";
  const size_t slash = whole.find('/');
  FrameRate parsed;
  if (!ParseTerm(whole.substr(0, slash), &parsed.numerator)) return problem;
  if (slash != std::string::npos && !ParseTerm(whole.substr(slash + 1), &parsed.denominator)) return problem;
  if (parsed.numerator == 0 || parsed.denominator == 0 || parsed.numerator > LargestTerm ||
      parsed.denominator > LargestTerm)
    return problem;
  const double fps = FramesPerSecond(parsed);
  if (fps < LowestRate || fps > HighestRate) return problem;
  *rate = parsed;
  return "";
}

std::string FrameRateText(const FrameRate& rate) {
  if (rate.denominator == 1) return std::to_string(rate.numerator);
  return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

double FramesPerSecond(const FrameRate& rate) {
  return static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator);
}

double FrameSeconds(const FrameRate& rate, int64_t frame) {
  return static_cast<double>(frame) * static_cast<double>(rate.denominator) / static_cast<double>(rate.numerator);
}

int64_t SoundFramesBefore(const FrameRate& rate, int64_t frame) {
  return frame * static_cast<int64_t>(SoundSampleRate) * rate.denominator / rate.numerator;
}

int64_t FramesIn(const FrameRate& rate, double seconds) {
  return std::llround(seconds * FramesPerSecond(rate));
}
