// Resampling and panning, the voice loop of the mix and the 882-frame tick
// cadence.
#include "music/mixer.h"

#include <array>
#include <cstring>

#include "music/echo_sweep.h"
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

constexpr int VolumeSteps = 65;

// A sample byte b at mix volume m gives the value ((b / 4) x m) / 64, both
// divisions truncating toward zero, and the value the inputs value / 127.0
// x pan, computed in double and rounded to single precision. One table of
// all of them, indexed by pan slot (0 to 3), volume (0 to 64) and the byte
// as unsigned, so the resampler looks a frame's pair up at once.
PanPair PanPairTable[4 * VolumeSteps * 256];
bool PanPairsBuilt = false;

// Built by the first mix. One thread mixes at a time (the voices are shared
// state), so a plain flag guards it.
const PanPair* PanPairs() {
  if (!PanPairsBuilt) {
    for (int slot = 0; slot < 4; ++slot)
      for (int volume = 0; volume < VolumeSteps; ++volume)
        for (int b = 0; b < 256; ++b) {
          const int value = ((static_cast<int8_t>(b) / 4) * volume) / 64;
          PanPair& pair = PanPairTable[(slot * VolumeSteps + volume) * 256 + b];
          pair.left = static_cast<float>(value / 127.0 * VoicePanLeft[slot]);
          pair.right = static_cast<float>(value / 127.0 * VoicePanRight[slot]);
        }
    PanPairsBuilt = true;
  }
  return PanPairTable;
}

// Where a voice stands in its sample between blocks.
struct Cursor {
  const uint8_t* position;
  const uint8_t* partEnd;
  uint32_t fraction;
};

// How many of the next frames (at most `limit`) stay inside the current
// part when the step is `step` bytes in 16.16 fixed point: after k frames
// the voice stands (fraction + k x step) / 65536 bytes on, and a frame
// that lands at or past the part end is the one that switches parts.
// The count is also kept small enough that fraction + count x step fits
// in 32 bits.
uint32_t FramesInsidePart(const Cursor& cursor, uint32_t step, uint32_t limit) {
  if (cursor.position >= cursor.partEnd || cursor.fraction > 0xffff) return 0;
  if (step == 0) return limit;
  const uint64_t room = static_cast<uint64_t>(cursor.partEnd - cursor.position) << 16;
  uint64_t frames = (room - cursor.fraction - 1) / step;
  const uint64_t fitting = (0xffffffffull - 0xffffull) / step;
  if (frames > fitting) frames = fitting;
  return frames < limit ? static_cast<uint32_t>(frames) : limit;
}

// Resamples `count` frames of one voice into its panned input pairs.
void ResampleBlock(Cursor& cursor, const VoiceRegisters& voice, const PanPair* pairOf, PanPair* pairs,
                   uint32_t count) {
  const int32_t stepWhole = voice.stepWhole;
  const uint32_t stepFraction = static_cast<uint32_t>(voice.stepFraction);
  // Steps the voice operations make (whole 0 to 80, fraction below 65536)
  // fit one 16.16 number, and the stretches that stay inside the part run
  // in a tight loop. Any other step goes frame by frame.
  const bool fixedPoint = stepWhole >= 0 && stepWhole <= 0xffff && stepFraction <= 0xffff;
  const uint32_t step = fixedPoint ? (static_cast<uint32_t>(stepWhole) << 16) | stepFraction : 0;
  uint32_t i = 0;
  while (i < count) {
    if (fixedPoint) {
      const uint32_t run = FramesInsidePart(cursor, step, count - i);
      const uint8_t* base = cursor.position;
      uint32_t at = cursor.fraction;
      for (uint32_t end = i + run; i < end; ++i) {
        at += step;
        pairs[i] = pairOf[base[at >> 16]];
      }
      cursor.position = base + (at >> 16);
      cursor.fraction = at & 65535;
      if (i == count) break;
    }
    // One frame by the full rule: it may reach the part end.
    // Advance first, then read: a fresh voice's first value is the byte
    // one step after its start.
    cursor.fraction += stepFraction;
    const int32_t carry = cursor.fraction > 65535 ? 1 : 0;
    cursor.position += stepWhole + carry;
    cursor.fraction &= 65535;

    uint8_t byte = 0;
    if (cursor.position < cursor.partEnd) {
      byte = *cursor.position;
    } else {
      // End of the part: go on with the reload part from its start; the
      // overshoot past the old end is dropped.
      cursor.position = voice.reloadStart;
      cursor.partEnd = voice.reloadEnd;
      if (cursor.position < cursor.partEnd) byte = *cursor.position;
    }
    pairs[i] = pairOf[byte];
    ++i;
  }
}

}  // namespace

int16_t* MixVoices(int16_t* frames, uint32_t count) {
  // Every frame starts from silence, whether or not any voice plays.
  std::memset(frames, 0, static_cast<size_t>(count) * 4);
  const PanPair* table = PanPairs();

  // Voice-outer: each voice runs through all the frames in turn, so its
  // echo lines advance in one stretch. The frames go in blocks: resample
  // and pan a block, then pass it through the left and the right line and
  // add it in, four frames at a time wherever no line index reaches its
  // line's end.
  constexpr uint32_t Block = 512;
  PanPair pairs[Block];
  for (int v = 0; v < VoiceCount(); ++v) {
    VoiceRegisters& voice = Voices[v];
    if (!voice.playing) continue;
    const PanPair* pairOf = table + ((v % 4) * VolumeSteps + voice.mixVolume) * 256;
    Cursor cursor{voice.position, voice.partEnd, voice.positionFraction};
    EchoPair echo{EchoLineLeft[v],   EchoWriteLeft[v],  EchoReadLeft[v],     EchoLineRight[v],
                  EchoWriteRight[v], EchoReadRight[v],  EchoLevelLeft[v],    EchoLevelRight[v],
                  EchoFeedbackLeft[v], EchoFeedbackRight[v]};

    int16_t* frame = frames;
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = count - done < Block ? count - done : Block;
      ResampleBlock(cursor, voice, pairOf, pairs, n);
      EchoAndAccumulate(pairs, frame, n, echo);
      frame += 2 * n;
      done += n;
    }
    voice.position = cursor.position;
    voice.partEnd = cursor.partEnd;
    voice.positionFraction = cursor.fraction;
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
