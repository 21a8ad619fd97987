// The built-in module through the whole player, exactly as the intro plays
// it: one loop of the song (and a bar beyond, across the seam) is never
// silent for as long as a bar and never comes near clipping.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "music/music.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"

namespace {

// 76 bars of 32 rows, 3 ticks a row, 882 frames a tick.
constexpr long FramesPerBar = 32L * 3 * 882;
constexpr long LoopFrames = 76L * FramesPerBar;
// −1 dBFS of a 16-bit full scale.
constexpr int PeakLimit = 29204;
// Quieter than this (about −54 dBFS) counts as silence.
constexpr int SilenceLevel = 64;

TEST(ModuleRender, WholeLoopIsNeverSilentForABarAndNeverClips) {
  ASSERT_EQ(LoadModule(nullptr), 1);
  StartMusic();

  const uint32_t chunk = 4 * 4410;  // 100 ms of frames per pass
  std::vector<uint8_t> bytes(chunk);
  long frame = 0, quietRun = 0, longestQuiet = 0, quietEndsAt = 0;
  int peak = 0;
  double sumSquares = 0.0;
  const long total = LoopFrames + FramesPerBar;
  while (frame < total) {
    VirtualSoundPlay(chunk, AudioPass, bytes.data());
    for (uint32_t i = 0; i < chunk && frame < total; i += 4, frame++) {
      int left = (int16_t)(bytes[i] | bytes[i + 1] << 8);
      int right = (int16_t)(bytes[i + 2] | bytes[i + 3] << 8);
      int loudest = std::max(std::abs(left), std::abs(right));
      if (frame < LoopFrames) {
        peak = std::max(peak, loudest);
        sumSquares += (double)left * left + (double)right * right;
      }
      quietRun = loudest < SilenceLevel ? quietRun + 1 : 0;
      if (quietRun > longestQuiet) {
        longestQuiet = quietRun;
        quietEndsAt = frame;
      }
    }
  }
  double rms = std::sqrt(sumSquares / (2.0 * LoopFrames));
  double peakDb = 20.0 * std::log10(peak / 32768.0), rmsDb = 20.0 * std::log10(rms / 32768.0);
  std::printf("one loop: peak %d (%.2f dBFS), RMS %.0f (%.2f dBFS), longest quiet stretch %ld frames\n", peak, peakDb,
              rms, rmsDb, longestQuiet);

  EXPECT_LT(peak, PeakLimit) << "peak above -1 dBFS";
  EXPECT_LT(longestQuiet, FramesPerBar) << "silent for a bar, ending at frame " << quietEndsAt;
  // Chip music sits somewhere between a quiet −30 and a loud −8 dBFS RMS.
  EXPECT_GT(rmsDb, -30.0);
  EXPECT_LT(rmsDb, -8.0);
}

}  // namespace
