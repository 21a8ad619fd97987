// The period table and the period stage: note, vibrato, portamento, bend and
// the clamp.
#include "music/channel.h"

const uint16_t PeriodTable[128] = {
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906,
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,
    113,  113,  113,  113,  113,  113,  113,  113,  113,  113,  113, 113,
    3424, 3232, 3048, 2880, 2712, 2560, 2416, 2280, 2152, 2032, 1920, 1812,
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906,
    856,  808,  762,  720,  678,  640,  604,  570,  538,  508,  480, 453,
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240, 226,
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120, 113,
    0,    0,    0,    0,    0,    0,    0,    0,
};

constexpr int MinPeriod = 113;
constexpr int MaxPeriod = 3424;

void StepPeriod(ChannelState& channel) {
  // Note index: a positive offset is added to the note and both transposes;
  // a negative one stands for a fixed note. The sum wraps modulo 128.
  int t = channel.freqTranspose;
  if (t >= 0) t = t + channel.note + channel.noteTranspose;
  t &= 0x7F;
  int p = PeriodTable[t];

  // Vibrato: a triangle around the note, from 0 to twice the depth.
  if (channel.vibratoDelay != 0) {
    channel.vibratoDelay -= 1;
  } else {
    int v = channel.vibratoPosition;
    const int top = 2 * channel.vibratoDepth;
    if ((channel.vibratoFlags & 0x20) == 0) {
      v -= channel.vibratoSpeed;
      if (v < 0) {
        v = 0;
        channel.vibratoFlags |= 0x20;
      }
    } else {
      v += channel.vibratoSpeed;
      if (v > top) {
        v = top;
        channel.vibratoFlags &= ~0x20;
      }
    }
    channel.vibratoPosition = static_cast<uint8_t>(v);
    // The same swing is the same interval at every pitch: the offset doubles
    // for each octave below note 48.
    int o = v - channel.vibratoDepth;
    for (int k = 2 * t + 160; k < 256; k += 24) o *= 2;
    p += o;
  }

  // Portamento and bend act on every second tick and accumulate.
  channel.portamentoToggle ^= 255;
  if (channel.portamentoToggle != 0 && channel.portamento != 0) {
    if (channel.portamento > 31)
      channel.pitchOffset = static_cast<int16_t>(channel.pitchOffset + (channel.portamento & 0x1F));
    else
      channel.pitchOffset = static_cast<int16_t>(channel.pitchOffset - channel.portamento);
  }
  channel.bendToggle ^= 255;
  if (channel.bendToggle != 0 && channel.bendTime != 0) {
    channel.bendTime -= 1;
    if (channel.bendSpeed != 0)
      channel.pitchOffset = static_cast<int16_t>(channel.pitchOffset - channel.bendSpeed);
  }

  p += channel.pitchOffset;
  if (p < MinPeriod) p = MinPeriod;
  if (p > MaxPeriod) p = MaxPeriod;
  channel.period = static_cast<uint16_t>(p);
}
