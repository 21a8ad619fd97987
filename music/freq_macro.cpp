// The frequency macro: per-tick note offsets and the sound commands that
// pick samples, restart voices and set vibrato, bend and holds.
#include <cstring>

#include "music/channel.h"
#include "music/macro_commands.h"
#include "music/module_format.h"

uint16_t StartMask;

namespace {

// A bank ("SSMP") holds up to 20 entries of 16 bytes after its magic; the
// sub-sample data begin at byte 324.
constexpr int BankEntries = 20;
constexpr int BankDataOffset = 324;

int32_t OffsetOf(const uint8_t* address) { return static_cast<int32_t>(address - Module.bytes); }

int32_t ModuleU16(int32_t offset) { return ModuleByte(offset) | (ModuleByte(offset + 1) << 8); }

int32_t ModuleI32(int32_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(ModuleU16(offset)) |
                              (static_cast<uint32_t>(ModuleU16(offset + 2)) << 16));
}

// Command 0xE9: a sub-sample of a bank on the voice, restarted at the end of
// the tick. A bank number past the samples, an entry past the 20, a slot that
// is not a bank or a sub-sample outside the module restart the voice with
// the sample it had.
void SelectBankSample(ChannelState& channel, uint8_t bank, uint8_t entry, VoiceRegisters& voice) {
  StopVoice(voice);
  StartMask |= channel.channelBit;
  if (bank >= Module.sampleCount || entry >= BankEntries) return;
  const SampleSlot& slot = SampleSlots[bank];
  if (!slot.start) return;
  const int32_t base = OffsetOf(slot.start);
  if (!ModuleSpanInside(base, 4) || std::memcmp(slot.start, "SSMP", 4) != 0) return;

  const int32_t e = base + 4 + 16 * entry;
  const int64_t start = static_cast<int64_t>(base) + BankDataOffset + ModuleI32(e);
  const int32_t length = ModuleU16(e + 4);
  if (!ModuleSpanInside(start, length == 0 ? 1 : 2 * length)) return;

  channel.volumeStep = 0;
  channel.volumeCountdown = 1;
  channel.sampleStart = Module.bytes + start;
  voice.sampleStart = channel.sampleStart;
  voice.sampleLength = length;
  LoadVoiceSample(voice);
  channel.repeatStart = ModuleU16(e + 6);
  channel.repeatLength = ModuleU16(e + 8);
  channel.repeatCountdown = 3;
}

}  // namespace

void ReadFrequencyByte(ChannelState& channel) {
  channel.freqTranspose = static_cast<int8_t>(ModuleByte(channel.freqMacro + channel.freqStep));
  channel.freqStep += 1;
}

void SelectSample(ChannelState& channel, uint8_t slot, VoiceRegisters& voice) {
  // Slots past the module's samples and waveforms hold nothing to play.
  if (slot >= Module.sampleCount + Module.waveformCount || !SampleSlots[slot].start) return;
  const SampleSlot& s = SampleSlots[slot];
  channel.sampleStart = s.start;
  voice.sampleStart = s.start;
  voice.sampleLength = s.length;
  LoadVoiceSample(voice);
  channel.repeatStart = s.repeatStart;
  channel.repeatLength = s.repeatLength;
  channel.repeatCountdown = 3;
}

void StepMacros(ChannelState& channel, VoiceRegisters& voice) {
  int commands = 0;
  for (;;) {
    // A hold keeps the frequency macro (and its last note offset) in place.
    if (channel.freqSustain != 0) {
      channel.freqSustain -= 1;
      break;
    }
    if (++commands > MaxMacroCommands) break;

    // A loop command is followed once; a loop that lands on another 0xE0
    // plays it as a fixed note.
    int32_t at = channel.freqMacro + channel.freqStep;
    if (ModuleByte(at) == MacroLoop) {
      channel.freqStep = ModuleByte(at + 1) & 0x3F;
      at = channel.freqMacro + channel.freqStep;
    }
    const uint8_t b = ModuleByte(at);
    if (b == MacroEnd) break;
    if (b == MacroVibrato) {
      channel.vibratoSpeed = ModuleByte(at + 1);
      channel.vibratoDepth = ModuleByte(at + 2);
      channel.freqStep += 3;
      break;
    }
    if (b == MacroJump) {
      const uint8_t macro = ModuleByte(at + 1);
      channel.freqMacro = macro < Module.freqMacroCount ? Module.freqMacroArea + MacroSize * macro
                                                        : Module.defaultMacro + 1;
      channel.freqStep = 0;
      continue;
    }
    if (b == MacroHold) {
      channel.freqSustain = ModuleByte(at + 1);
      channel.freqStep += 2;
      continue;
    }
    switch (b) {
      case MacroSetSample:
        StopVoice(voice);
        StartMask |= channel.channelBit;
        channel.volumeStep = 0;
        channel.volumeCountdown = 1;
        SelectSample(channel, ModuleByte(at + 1), voice);
        channel.freqStep += 2;
        break;
      case MacroChangeSample:
        SelectSample(channel, ModuleByte(at + 1), voice);
        channel.freqStep += 2;
        break;
      case MacroBank:
        SelectBankSample(channel, ModuleByte(at + 1), ModuleByte(at + 2), voice);
        channel.freqStep += 3;
        break;
      case MacroBend:
        channel.bendSpeed = static_cast<int8_t>(ModuleByte(at + 1));
        channel.bendTime = ModuleByte(at + 2);
        channel.freqStep += 3;
        break;
      default:
        break;
    }
    // The byte after a command's operands is this tick's note offset.
    ReadFrequencyByte(channel);
    break;
  }
  StepVolumeAndPeriod(channel);
}
