// The voice registers: loading a sample part, starting, stopping, and turning
// a period and a volume into the mixer's step and level.
#include "music/voices.h"

VoiceRegisters Voices[MaxVoices];
const uint8_t SilentByte = 0;

namespace {

// A part of zero words still plays one byte.
int32_t PartBytes(int32_t words) { return words == 0 ? 1 : 2 * words; }

}  // namespace

void LoadVoiceSample(VoiceRegisters& voice) {
  // A stopped voice starts the new part at once; a playing one finishes the
  // part it is in and then moves on to this one.
  if (voice.playing == 0) {
    voice.position = voice.sampleStart;
    voice.partLength = PartBytes(voice.sampleLength);
    voice.partEnd = voice.position + voice.partLength;
  }
  voice.reloadStart = voice.sampleStart;
  voice.reloadLength = PartBytes(voice.sampleLength);
  voice.reloadEnd = voice.reloadStart + voice.reloadLength;
}

void StartVoice(VoiceRegisters& voice) {
  LoadVoiceSample(voice);
  voice.playing = 1;
}

void StopVoice(VoiceRegisters& voice) { voice.playing = 0; }

void SilenceVoice(VoiceRegisters& voice) {
  voice.position = &SilentByte;
  voice.reloadStart = &SilentByte;
  voice.partEnd = &SilentByte + 1;
  voice.reloadEnd = &SilentByte + 1;
  voice.partLength = 1;
}

void ApplyPeriodAndVolume(VoiceRegisters& voice) {
  // The step is 80 / period sample bytes per output frame: at 44100 frames
  // a second that is 3 528 000 / period bytes a second: the classic tracker
  // periods divide a clock of 3 528 000.
  if (voice.period != voice.stepPeriod) {
    const uint16_t p = static_cast<uint16_t>(voice.period);
    voice.latchedPeriod = voice.stepPeriod = p;
    if (p != 0) {
      voice.stepWhole = 80 / p;
      voice.stepFraction = static_cast<int32_t>(((80 % p) * 65536) / p);
    } else {
      voice.stepWhole = 0;
      voice.stepFraction = 0;
    }
  }
  // Read as unsigned 16 bits, a negative volume is large and plays at 64.
  const uint16_t v = static_cast<uint16_t>(voice.volume);
  voice.mixVolume = v > 64 ? 64 : v;
}

void ClearVoices() {
  for (VoiceRegisters& voice : Voices) voice = VoiceRegisters{};
}
