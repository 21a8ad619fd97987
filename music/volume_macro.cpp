// The volume stage: the instrument's volume sequence, holds and slides.
#include "music/channel.h"

#include "music/macro_commands.h"
#include "music/module_format.h"

void SlideVolume(ChannelState& channel) {
  // Acts on every other call only; slideTime counts the calls that act.
  channel.slideToggle ^= 255;
  if (channel.slideToggle == 0) return;
  channel.slideTime -= 1;
  int v = static_cast<int8_t>(static_cast<uint8_t>(channel.volume + channel.slideSpeed));
  if (v < 0) {
    v = 0;
    channel.slideTime = 0;
  }
  if (v > 64) {
    v = 64;
    channel.slideTime = 0;
  }
  channel.volume = static_cast<int8_t>(v);
}

void StepVolume(ChannelState& channel) {
  int commands = 0;
  for (;;) {
    if (channel.volumeSustain != 0) {
      channel.volumeSustain -= 1;
      return;
    }
    if (channel.slideTime != 0) {
      SlideVolume(channel);
      return;
    }
    channel.volumeCountdown -= 1;
    if (channel.volumeCountdown != 0) return;
    channel.volumeCountdown = channel.volumeSpeed;

    // Dispatch the byte at the current step; a loop reads its target at once
    // and a hold starts the stage over.
    for (;;) {
      if (++commands > MaxMacroCommands) return;
      const int32_t at = channel.volumeSequence + channel.volumeStep;
      const uint8_t b = ModuleByte(at);
      if (b == MacroLoop) {
        // The loop target counts from the instrument's first header byte.
        channel.volumeStep = static_cast<uint16_t>((ModuleByte(at + 1) - VolumeMacroHeaderSize) & 0x3F);
        continue;
      }
      if (b == MacroEnd) return;  // end: the volume holds
      if (b == MacroHold) {
        channel.volumeSustain = ModuleByte(at + 1);
        channel.volumeStep += 2;
        break;  // the whole stage again
      }
      if (b == MacroBend) {
        channel.slideSpeed = ModuleByte(at + 1);
        channel.slideTime = ModuleByte(at + 2);
        channel.volumeStep += 3;
        SlideVolume(channel);
        return;
      }
      channel.volume = static_cast<int8_t>(b);
      channel.volumeStep += 1;
      return;
    }
  }
}

void StepVolumeAndPeriod(ChannelState& channel) {
  StepVolume(channel);
  StepPeriod(channel);
}
