// Resampling, panning, echo and the 882-frame tick cadence.
#include "music/mixer.h"

#include <array>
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

namespace {

// A voice's value lies in -32 .. 31, so its panned inputs come from a table:
// value / 127.0 * pan, rounded to single precision, for each of the four pan
// positions. The same numbers as computing them frame by frame.
struct PanInputs {
  float left[64];
  float right[64];
};

const PanInputs* PanTables() {
  static const std::array<PanInputs, 4> tables = [] {
    std::array<PanInputs, 4> t{};
    for (int slot = 0; slot < 4; ++slot)
      for (int value = -32; value < 32; ++value) {
        t[slot].left[value + 32] = static_cast<float>(value / 127.0 * VoicePanLeft[slot]);
        t[slot].right[value + 32] = static_cast<float>(value / 127.0 * VoicePanRight[slot]);
      }
    return t;
  }();
  return tables.data();
}

// A sample byte at a mix volume gives the value ((b / 4) x volume) / 64,
// both divisions truncating toward zero; a table of all of them, indexed by
// volume (0 to 64) and the byte as unsigned.
const int8_t* ValueTable() {
  static const std::array<int8_t, 65 * 256> table = [] {
    std::array<int8_t, 65 * 256> t{};
    for (int volume = 0; volume <= 64; ++volume)
      for (int b = 0; b < 256; ++b)
        t[volume * 256 + b] = static_cast<int8_t>(((static_cast<int8_t>(b) / 4) * volume) / 64);
    return t;
  }();
  return table.data();
}

// Runs a stretch of inputs through one echo line. Inside a stretch neither
// index wraps, and the line's delay (13230 frames or more) is longer than
// any stretch, so no sample read here was written in the same stretch: the
// loop may run over many frames at once and still equals EchoStep frame by
// frame.
void EchoStretch(const float* input, float* output, uint32_t count, float level, float* line,
                 int32_t& writeIndex, int32_t& readIndex, float feedback) {
  while (count > 0) {
    uint32_t run = count;
    const uint32_t toReadEnd = static_cast<uint32_t>(EchoLineLength - readIndex);
    const uint32_t toWriteEnd = static_cast<uint32_t>(EchoLineLength - writeIndex);
    if (run > toReadEnd) run = toReadEnd;
    if (run > toWriteEnd) run = toWriteEnd;
    const float* read = line + readIndex;
    float* write = line + writeIndex;
    for (uint32_t i = 0; i < run; ++i) {
      const float delayed = read[i] * level;
      write[i] = static_cast<float>(static_cast<double>(delayed) * feedback + input[i]);
      output[i] = delayed + input[i];
    }
    readIndex += static_cast<int32_t>(run);
    writeIndex += static_cast<int32_t>(run);
    if (readIndex > EchoLineLength - 1) readIndex = 0;
    if (writeIndex > EchoLineLength - 1) writeIndex = 0;
    input += run;
    output += run;
    count -= run;
  }
}

}  // namespace

int16_t* MixVoices(int16_t* frames, uint32_t count) {
  // Every frame starts from silence, whether or not any voice plays.
  std::memset(frames, 0, static_cast<size_t>(count) * 4);
  const PanInputs* pans = PanTables();

  // Voice-outer: each voice runs through all the frames in turn, so its
  // echo lines advance in one stretch. The frames go in blocks: resample
  // and pan a block, pass it through the left and the right line, add it in.
  constexpr uint32_t Block = 512;
  float inLeft[Block], inRight[Block], outLeft[Block], outRight[Block];
  for (int v = 0; v < VoiceCount(); ++v) {
    VoiceRegisters& voice = Voices[v];
    if (!voice.playing) continue;
    const PanInputs& pan = pans[v % 4];
    const int8_t* values = ValueTable() + 256 * voice.mixVolume;
    const int32_t stepWhole = voice.stepWhole;
    const uint32_t stepFraction = static_cast<uint32_t>(voice.stepFraction);

    const uint8_t* position = voice.position;
    const uint8_t* partEnd = voice.partEnd;
    uint32_t positionFraction = voice.positionFraction;

    int16_t* frame = frames;
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = count - done < Block ? count - done : Block;
      for (uint32_t i = 0; i < n; ++i) {
        // Advance first, then read: a fresh voice's first value is the
        // byte one step after its start.
        positionFraction += stepFraction;
        const int32_t carry = positionFraction > 65535 ? 1 : 0;
        position += stepWhole + carry;
        positionFraction &= 65535;

        uint8_t byte = 0;
        if (position < partEnd) {
          byte = *position;
        } else {
          // End of the part: go on with the reload part from its start;
          // the overshoot past the old end is dropped.
          position = voice.reloadStart;
          partEnd = voice.reloadEnd;
          if (position < partEnd) byte = *position;
        }
        const int32_t value = values[byte];
        inLeft[i] = pan.left[value + 32];
        inRight[i] = pan.right[value + 32];
      }
      EchoStretch(inLeft, outLeft, n, EchoLevelLeft[v], EchoLineLeft[v], EchoWriteLeft[v], EchoReadLeft[v],
                  EchoFeedbackLeft[v]);
      EchoStretch(inRight, outRight, n, EchoLevelRight[v], EchoLineRight[v], EchoWriteRight[v],
                  EchoReadRight[v], EchoFeedbackRight[v]);
      for (uint32_t i = 0; i < n; ++i, frame += 2) {
        frame[0] = Accumulate(frame[0], outLeft[i]);
        frame[1] = Accumulate(frame[1], outRight[i]);
      }
      done += n;
    }
    voice.position = position;
    voice.partEnd = partEnd;
    voice.positionFraction = positionFraction;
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
