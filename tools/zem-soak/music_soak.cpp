// The music's soak: the intro's module through the stream pass on the
// virtual device, loop after loop. The song's last bar leads straight back
// into its first, so once the echo lines carry the song's own tail, every
// loop must be the same samples as the one before.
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
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "tools/zem-soak/soak.h"

namespace {

// 76 bars of 32 rows at 3 ticks a row: 7296 ticks, 145.92 s.
constexpr uint64_t LoopTicks = 7296;
constexpr uint64_t LoopFrames = LoopTicks * FramesPerTick;
// 10 ms of sound per pass, as the live stream's passes come.
constexpr uint32_t PassFrames = 441;

uint64_t Fnv1a(uint64_t hash, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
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
    std::fprintf(stderr, "zem-soak: the intro's module could not be loaded\n");
    return 0;
  }
  StartMusic();
  const uint64_t loops = static_cast<uint64_t>(std::ceil(options.musicHours * 3600.0 * 50 / LoopTicks));
  const int voices = Module.channelCount;
  std::vector<uint64_t> hashes;
  // The previous loop's samples, for the size of any difference.
  std::vector<int16_t> previous, current(LoopFrames * 2);
  int largestDifference = 0;
  uint8_t chunk[PassFrames * SoundFrameBytes];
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
      VirtualSoundPlay(frames * SoundFrameBytes, AudioPass, chunk);
      hash = Fnv1a(hash, chunk, frames * SoundFrameBytes);
      std::memcpy(&current[done * 2], chunk, frames * SoundFrameBytes);
      for (int v = 0; v < voices; ++v) heard[v] += Voices[v].playing && Voices[v].mixVolume > 0;
      ShowProgress("music", static_cast<double>(loop * LoopFrames + done), static_cast<double>(loops * LoopFrames));
    }
    hashes.push_back(hash);
    if (!EchoLinesFinite() && faults++ < 5)
      std::fprintf(stderr, "zem-soak: loop %llu: an echo line holds NaN or infinity\n",
                   static_cast<unsigned long long>(loop + 1));
    // A voice heard in every pass of a whole loop never let go of a note.
    for (int v = 0; v < voices; ++v)
      if (heard[v] == passes && stuck++ < 5)
        std::fprintf(stderr, "zem-soak: loop %llu: voice %d sounded through the whole loop\n",
                     static_cast<unsigned long long>(loop + 1), v);
    if (loop >= 2 && hashes[loop] != hashes[loop - 1]) {
      int largest = 0;
      uint64_t differing = 0;
      for (size_t i = 0; i < current.size(); ++i) {
        const int d = std::abs(current[i] - previous[i]);
        differing += d != 0;
        largest = std::max(largest, d);
      }
      largestDifference = std::max(largestDifference, largest);
      if (faults++ < 5)
        std::fprintf(stderr, "zem-soak: loop %llu differs from loop %llu in %llu of %llu samples, by up to %d\n",
                     static_cast<unsigned long long>(loop + 1), static_cast<unsigned long long>(loop),
                     static_cast<unsigned long long>(differing), static_cast<unsigned long long>(current.size()),
                     largest);
    }
    previous.swap(current);
    current.resize(LoopFrames * 2);
    if (loop == 1) warmKiB = ResidentKiB();
  }
  EndProgress();
  const long endKiB = ResidentKiB();
  const uint32_t underruns = SoundDeviceUnderruns();
  StopAudioStream();

  std::printf("music: %llu loops of %.2f s (%.2f h)\n", static_cast<unsigned long long>(loops), LoopTicks / 50.0,
              static_cast<double>(loops) * LoopTicks / 50.0 / 3600.0);
  for (size_t i = 0; i < hashes.size(); ++i) {
    if (i < 3 || i + 1 == hashes.size())
      std::printf("  loop %zu hash %016llx\n", i + 1, static_cast<unsigned long long>(hashes[i]));
    else if (i == 3)
      std::printf("  ...\n");
  }
  std::printf("  faults %ld (largest sample difference between loops %d), voices stuck on %ld, underruns %u\n",
              faults, largestDifference, stuck, underruns);
  std::printf("  resident memory: %ld KiB at start, %ld KiB after two loops, %ld KiB at the end\n", startKiB, warmKiB,
              endKiB);
  return faults == 0 && stuck == 0 && underruns == 0;
}
