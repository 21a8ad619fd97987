// Resampling, panning, echo and the 882-frame tick cadence.
#include "music/mixer.h"

#include <cstring>

#include "music/voices.h"

namespace {

// sqrt(0.4), sqrt(0.6), sqrt(0.7), sqrt(0.3) as the nearest floats; left
// squared plus right squared is 1 in every slot.
constexpr float Root04 = 0.632455528f;
constexpr float Root06 = 0.774596691f;
constexpr float Root07 = 0.836660028f;
constexpr float Root03 = 0.547722578f;

constexpr VoiceTable PanTable(float a, float b, float c, float d) {
  VoiceTable t{};
  const float pattern[4] = {a, b, c, d};
  for (int i = 0; i < MaxVoices; ++i) t[i] = pattern[i % 4];
  return t;
}

// Adds a contribution to one stored sample. The sum saturates at the 16-bit
// limits: a wrap-around would be a loud click.
inline int16_t Accumulate(int16_t sample, float output) {
  const int32_t scaled = static_cast<int32_t>(static_cast<double>(output) * 32767.0);
  const int32_t sum = sample + static_cast<int16_t>(static_cast<uint16_t>(scaled));
  if (sum > 32767) return 32767;
  if (sum < -32768) return -32768;
  return static_cast<int16_t>(sum);
}

// The live voices are the module's channels.
int VoiceCount() {
  const int count = Module.channelCount;
  return count < 0 ? 0 : count > MaxVoices ? MaxVoices : count;
}

}  // namespace

const VoiceTable VoicePanLeft = PanTable(Root04, Root06, Root07, Root03);
const VoiceTable VoicePanRight = PanTable(Root06, Root04, Root03, Root07);

uint32_t FramesToTick;
void (*TickCallback)();

// ---------------------------------------------------------------------------
// MixVoices
// ---------------------------------------------------------------------------

int16_t* MixVoices(int16_t* frames, uint32_t count) {
  // Every frame starts from silence, whether or not any voice plays.
  std::memset(frames, 0, static_cast<size_t>(count) * 4);

  // Voice-outer: each voice runs through all the frames in turn, so its
  // echo lines advance in one stretch.
  for (int v = 0; v < VoiceCount(); ++v) {
    VoiceRegisters& voice = Voices[v];
    if (!voice.playing) continue;
    const float panLeft = VoicePanLeft[v];
    const float panRight = VoicePanRight[v];
    const float levelLeft = EchoLevelLeft[v];
    const float levelRight = EchoLevelRight[v];
    const float feedbackLeft = EchoFeedbackLeft[v];
    const float feedbackRight = EchoFeedbackRight[v];
    float* lineLeft = EchoLineLeft[v];
    float* lineRight = EchoLineRight[v];
    const int32_t volume = voice.mixVolume;

    int16_t* frame = frames;
    for (uint32_t i = 0; i < count; ++i, frame += 2) {
      // Advance first, then read: a fresh voice's first value is the byte
      // one step after its start.
      voice.positionFraction += static_cast<uint32_t>(voice.stepFraction);
      const int32_t carry = voice.positionFraction > 65535 ? 1 : 0;
      voice.position += voice.stepWhole + carry;
      voice.positionFraction &= 65535;

      int32_t byte = 0;
      if (voice.position < voice.partEnd) {
        byte = static_cast<int8_t>(*voice.position);
      } else {
        // End of the part: go on with the reload part from its start; the
        // overshoot past the old end is dropped.
        voice.position = voice.reloadStart;
        voice.partEnd = voice.reloadEnd;
        if (voice.position < voice.partEnd) byte = static_cast<int8_t>(*voice.position);
      }
      const int32_t value = ((byte / 4) * volume) / 64;

      const float inLeft = static_cast<float>(value / 127.0 * panLeft);
      const float inRight = static_cast<float>(value / 127.0 * panRight);
      const float outLeft =
          EchoStep(inLeft, levelLeft, lineLeft, EchoWriteLeft[v], EchoReadLeft[v], feedbackLeft);
      const float outRight = EchoStep(inRight, levelRight, lineRight, EchoWriteRight[v],
                                      EchoReadRight[v], feedbackRight);
      frame[0] = Accumulate(frame[0], outLeft);
      frame[1] = Accumulate(frame[1], outRight);
    }
  }
  return frames + 2 * static_cast<size_t>(count);
}

// ---------------------------------------------------------------------------
// FillAudio
// ---------------------------------------------------------------------------

void FillAudio(uint8_t* region, uint32_t bytes) {
  uint32_t frames = bytes / 4;
  // Frames are 4-byte aligned in every buffer the device hands out.
  int16_t* out = reinterpret_cast<int16_t*>(region);
  while (frames != 0) {
    if (FramesToTick > frames) {
      out = MixVoices(out, frames);
      FramesToTick -= frames;
      frames = 0;
    } else {
      if (FramesToTick > 0) {
        out = MixVoices(out, FramesToTick);
        frames -= FramesToTick;
        FramesToTick = 0;
      }
      // The tick sees the voices as they stand after the last frame before
      // it; its register writes sound from the next frame on.
      if (TickCallback) TickCallback();
      FramesToTick = FramesPerTick;
    }
  }
}

void ClearMixer() {
  FramesToTick = 0;
  TickCallback = nullptr;
}
