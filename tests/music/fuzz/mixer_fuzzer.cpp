// libFuzzer target: the voices, the mixer and the echo lines on their own.
// The first bytes choose how many voices live and how long the echo lines
// are; the rest is split into sample bytes and a stream of register writes,
// each followed now and then by a stretch of mixing. The stretches together
// stay within a budget a few times the longest echo line, so every line
// wraps yet an input takes about a millisecond. The writes keep to what
// the player guarantees (a part lies inside the sample bytes, a period and a
// volume are any 16-bit values), so anything the sanitizers report is the
// mixer's own fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "music/echo.h"
#include "music/mixer.h"
#include "music/module_format.h"
#include "music/voices.h"

namespace {

constexpr size_t CommandBytes = 6;
constexpr uint32_t MostFramesPerMix = 3000;
constexpr uint32_t MostFramesPerInput = 12000;

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Lines from 64 to 4144 frames: every delay stays longer than the
  // mixer's four-frame sweeps, and short lines wrap often.
  EchoLineLength = 64 + 16 * data[0];
  Module = ModuleImage{};
  Module.channelCount = 1 + data[1] % MaxVoices;
  const size_t sampleBytes = 1 + (static_cast<size_t>(data[2]) << 8 | data[3]) % (size - 3);
  const size_t commandsAt = 4 + (sampleBytes < size - 4 ? sampleBytes : size - 4);
  // The sample bytes in a block of their own, so that any read outside them
  // is a heap overflow.
  std::vector<uint8_t> samples(data + 4, data + commandsAt);
  if (samples.empty()) samples.push_back(0);
  FreeEchoLines();
  if (!SetUpEchoLines()) return 0;
  ClearVoices();
  // As the player leaves them at load: pointed at the first byte, silent.
  for (int v = 0; v < Module.channelCount; ++v) {
    Voices[v].sampleStart = samples.data();
    Voices[v].sampleLength = 0;
    LoadVoiceSample(Voices[v]);
    SilenceVoice(Voices[v]);
  }

  static int16_t frames[2 * MostFramesPerMix];
  uint32_t budget = MostFramesPerInput;
  for (size_t at = commandsAt; at + CommandBytes <= size; at += CommandBytes) {
    const uint8_t* c = data + at;
    VoiceRegisters& voice = Voices[c[1] % Module.channelCount];
    switch (c[0] % 7) {
      case 0: {
        // A part: any start inside the samples, any length that fits.
        const size_t start = Word(c + 2) % samples.size();
        const size_t room = samples.size() - start;
        voice.sampleStart = samples.data() + start;
        voice.sampleLength = room < 2 ? 0 : static_cast<int32_t>(Word(c + 4) % (room / 2 + 1));
        LoadVoiceSample(voice);
        break;
      }
      case 1: StartVoice(voice); break;
      case 2: StopVoice(voice); break;
      case 3: SilenceVoice(voice); break;
      case 4:
        voice.period = Word(c + 2);
        voice.volume = static_cast<int8_t>(c[4]);
        ApplyPeriodAndVolume(voice);
        break;
      default: {
        uint32_t count = 1 + Word(c + 2) % MostFramesPerMix;
        if (count > budget) count = budget;
        budget -= count;
        int16_t* end = MixVoices(frames, count);
        if (end != frames + 2 * count) __builtin_trap();
        break;
      }
    }
  }
  // The last writes are heard too.
  MixVoices(frames, 64);
  return 0;
}
