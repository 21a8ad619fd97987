// The music's soak: the intro's module through the stream pass on the
// virtual device, loop after loop. The song's last bar leads straight back
// into its first, but a loop is not the same samples as the one before: each
// voice keeps its position and fraction across the seam (a waveform that no
// note restarts keeps its phase), so the same notes land on other sample
// values. What must hold is that every loop sounds like the second: the
// loudness of each ten-second stretch stays within a hair of that loop's,
// which a voice gone silent, one stuck on, an echo line running away or a
// counter wrapping after hours would all break.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "music/echo.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "music/voices.h"
#include "platform/sound_device.h"
#include "tools/common/play_sound.h"
#include "tools/common/standard_output.h"
#include "tools/common/tool_error.h"
#include "tools/zem-soak/soak.h"

namespace {

// 76 bars of 32 rows at 3 ticks a row: 7296 ticks, 145.92 s.
constexpr uint64_t LoopTicks = 7296;
constexpr uint64_t LoopFrames = LoopTicks * FramesPerTick;
// 10 ms of sound per pass, as the live stream's passes come.
constexpr uint32_t PassFrames = 441;
// Loudness is compared in stretches of ten seconds (the last one shorter).
constexpr uint64_t StretchFrames = 441000;
constexpr size_t Stretches = (LoopFrames + StretchFrames - 1) / StretchFrames;
// Loops measured so far differ from the second by at most 0.3 %.
constexpr double LoudnessTolerance = 0.02;

uint64_t Fnv1a(uint64_t hash, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

// Root mean square of each stretch of one loop's samples.
std::vector<double> Loudness(const std::vector<int16_t>& samples) {
  std::vector<double> loudness(Stretches);
  for (size_t i = 0; i < Stretches; ++i) {
    const size_t begin = i * StretchFrames * 2;
    const size_t end = std::min(samples.size(), begin + StretchFrames * 2);
    double sum = 0;
    for (size_t j = begin; j < end; ++j) sum += static_cast<double>(samples[j]) * samples[j];
    loudness[i] = std::sqrt(sum / static_cast<double>(end - begin));
  }
  return loudness;
}

bool EchoLinesFinite() {
  for (int v = 0; v < MaxVoices; ++v) {
    for (const float* line : {EchoLineLeft[v], EchoLineRight[v]}) {
      if (!line) continue;
      for (int32_t i = 0; i < EchoLineLength; ++i)
        if (!std::isfinite(line[i])) return false;
    }
  }
  return true;
}

}  // namespace

int SoakMusic(const SoakOptions& options) {
  if (!LoadModule(nullptr)) {
    ToolMessage("the intro's module could not be loaded");
    return 0;
  }
  StartMusic();
  const uint64_t loops = static_cast<uint64_t>(std::ceil(options.musicHours * 3600.0 * 50 / LoopTicks));
  const int voices = Module.channelCount;
  std::vector<uint64_t> hashes;
  // The previous loop's samples, for the size of any difference.
  std::vector<int16_t> previous, current(LoopFrames * 2);
  int largestDifference = 0;
  // The second loop's loudness, which every later loop must keep.
  std::vector<double> reference;
  double largestChange = 0;
  int16_t chunk[PassFrames * 2];
  long faults = 0, stuck = 0;
  const long startKiB = ResidentKiB();
  // Memory once the echo lines and both loops' samples are all in use.
  long warmKiB = 0;
  for (uint64_t loop = 0; loop < loops; ++loop) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // Per voice, the passes in which it was heard.
    std::vector<uint64_t> heard(voices, 0);
    uint64_t passes = 0;
    for (uint64_t done = 0; done < LoopFrames; done += PassFrames, ++passes) {
      const uint64_t left = LoopFrames - done;
      const uint32_t frames = left < PassFrames ? static_cast<uint32_t>(left) : PassFrames;
      PlayVirtualSound(chunk, frames);
      hash = Fnv1a(hash, reinterpret_cast<const uint8_t*>(chunk), frames * SoundFrameBytes);
      std::memcpy(&current[done * 2], chunk, frames * SoundFrameBytes);
      for (int v = 0; v < voices; ++v) heard[v] += Voices[v].playing && Voices[v].mixVolume > 0;
      ShowProgress("music", static_cast<double>(loop * LoopFrames + done), static_cast<double>(loops * LoopFrames));
    }
    hashes.push_back(hash);
    if (!EchoLinesFinite() && faults++ < 5)
      ToolMessage("loop " + std::to_string(loop + 1) + ": an echo line holds NaN or infinity");
    // A voice heard in every pass of a whole loop never let go of a note.
    for (int v = 0; v < voices; ++v)
      if (heard[v] == passes && stuck++ < 5)
        ToolMessage("loop " + std::to_string(loop + 1) + ": voice " + std::to_string(v) + " sounded through the whole loop");
    if (loop >= 1) {
      // The largest sample difference from the loop before, as a figure.
      for (size_t i = 0; i < current.size(); ++i)
        largestDifference = std::max(largestDifference, std::abs(current[i] - previous[i]));
      const std::vector<double> loudness = Loudness(current);
      if (loop == 1) reference = loudness;
      for (size_t i = 0; i < Stretches; ++i) {
        const double change = std::abs(loudness[i] - reference[i]) / std::max(reference[i], 1.0);
        largestChange = std::max(largestChange, change);
        if (change > LoudnessTolerance && faults++ < 5) {
          char text[120];
          std::snprintf(text, sizeof text, "loop %llu: the stretch from %zu s is %.1f %% %s than in loop 2",
                        static_cast<unsigned long long>(loop + 1), i * StretchFrames / 44100, 100 * change,
                        loudness[i] < reference[i] ? "quieter" : "louder");
          ToolMessage(text);
        }
      }
    }
    previous.swap(current);
    current.resize(LoopFrames * 2);
    if (loop == 1) warmKiB = ResidentKiB();
  }
  EndProgress();
  const long endKiB = ResidentKiB();
  const uint32_t underruns = SoundDeviceUnderruns();
  StopAudioStream();

  PrintStandardOutput("music: %llu loops of %.2f s (%.2f h)\n", static_cast<unsigned long long>(loops), LoopTicks / 50.0,
              static_cast<double>(loops) * LoopTicks / 50.0 / 3600.0);
  for (size_t i = 0; i < hashes.size(); ++i) {
    if (i < 3 || i + 1 == hashes.size())
      PrintStandardOutput("  loop %zu hash %016llx\n", i + 1, static_cast<unsigned long long>(hashes[i]));
    else if (i == 3)
      PrintStandardOutput("  ...\n");
  }
  PrintStandardOutput("  faults %ld, voices stuck on %ld, underruns %u\n", faults, stuck, underruns);
  PrintStandardOutput("  loudness of every ten-second stretch within %.2f %% of loop 2's; largest sample difference "
              "between consecutive loops %d\n",
              100 * largestChange, largestDifference);
  PrintStandardOutput("  resident memory: %ld KiB at start, %ld KiB after two loops, %ld KiB at the end\n", startKiB, warmKiB,
              endKiB);
  return faults == 0 && stuck == 0 && underruns == 0;
}
