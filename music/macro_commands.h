// Command bytes of the frequency macros and volume sequences. Any byte below
// 0xE0 is a value (a note offset or a volume); these are the commands. The
// player and the module compiler share this one list.
#pragma once

#include <cstdint>

enum : uint8_t {
  MacroLoop = 0xE0,          // jump back to the given step
  MacroEnd = 0xE1,           // stop stepping; the last value holds
  MacroSetSample = 0xE2,     // select a sample and restart the voice
  MacroVibrato = 0xE3,       // vibrato speed and depth
  MacroChangeSample = 0xE4,  // select a sample without a restart
  MacroJump = 0xE7,          // continue in another frequency macro
  MacroHold = 0xE8,          // hold the current value for a number of ticks
  MacroBank = 0xE9,          // a sub-sample of a sample bank
  MacroBend = 0xEA,          // pitch bend (frequency) or volume slide
};
