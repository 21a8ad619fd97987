// libFuzzer target: any bytes as a module. Loads them like the intro does,
// then runs the sequencer and both kinds of macro for 640 ticks (nearly
// thirteen seconds of music) with only a few frames mixed between ticks, and
// ends with a short stretch through the full fill path. The ticks are what
// the bytes steer; mixing every frame of them would make each input cost
// seconds under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "music/echo.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"

namespace {

constexpr int Ticks = 640;
constexpr uint32_t FramesBetweenTicks = 4;
constexpr uint32_t StretchFrames = 2 * FramesPerTick + 100;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Short echo lines: the player clears all 128 of them for every module,
  // and the line arithmetic does not depend on their length. 256 frames
  // keep every delay longer than the mixer's four-frame sweeps.
  EchoLineLength = 256;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes: any read past the module's end is a
  // heap overflow that the address sanitizer reports.
  const std::vector<uint8_t> bytes(data, data + size);
  // The stream stays open from one input to the next, as it would if the
  // intro loaded module after module: its lines are cleared, not made anew.
  ClearPlayerState();
  const int loaded = LoadModuleBytes(bytes.data(), bytes.size(), nullptr);
  // The show starts the music whether or not the load succeeded.
  StartMusic();
  static int16_t frames[2 * StretchFrames];
  if (loaded) {
    for (int tick = 0; tick < Ticks; ++tick) {
      MusicTick();
      MixVoices(frames, FramesBetweenTicks);
    }
  }
  FillAudio(reinterpret_cast<uint8_t*>(frames), sizeof frames);
  return 0;
}
