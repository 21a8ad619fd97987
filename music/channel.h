// The per-channel player record and the macro operations that step it.
#pragma once

#include <cstdint>

#include "music/voices.h"

struct ChannelState {
  uint16_t channelBit;        // the channel's bit in StartMask
  int32_t songColumn;         // offset of its pattern-number column
  uint16_t songPosition;
  int32_t patternOffset;      // offset of the current pattern's first note byte
  uint16_t row;               // next row to read; PatternRows = pattern finished
  int8_t noteTranspose;
  int8_t soundTranspose;
  int8_t freqTranspose;       // last note-offset byte of the frequency macro
  uint8_t note;
  int8_t bendSpeed;
  uint8_t bendTime;
  uint8_t bendToggle;
  int8_t portamento;
  uint8_t portamentoToggle;
  int16_t pitchOffset;        // portamento and bend since the last note
  int32_t volumeSequence;     // offset of the volume sequence (instrument + 5)
  uint16_t volumeStep;
  uint8_t slideSpeed;
  uint8_t slideTime;
  uint8_t volumeSustain;
  uint8_t volumeSpeed;
  uint8_t volumeCountdown;
  int32_t freqMacro;          // offset of the frequency macro
  uint16_t freqStep;
  uint8_t freqSustain;
  uint8_t vibratoFlags;       // 0x20 while the vibrato rises
  uint8_t vibratoDelay;
  uint8_t vibratoSpeed;
  uint8_t vibratoDepth;
  uint8_t vibratoPosition;
  uint8_t slideToggle;
  int8_t volume;
  uint16_t period;
  const uint8_t* sampleStart; // first byte of the sample last selected
  int32_t repeatStart;
  int32_t repeatLength;
  int32_t repeatCountdown;    // 3 at a selection; the looping part loads at 1
};

// The voices to start at the end of the current tick.
extern uint16_t StartMask;

// The most commands a channel handles in one tick, in each of its two
// macros. Real macros chain a few; a macro that loops on itself without
// taking a note offset or a volume ends the tick's work there.
constexpr int MaxMacroCommands = 64;

// Periods by note number: the three octaves of the classic tracker periods
// with an octave below and a low octave at 60, then the three octaves again.
extern const uint16_t PeriodTable[128];

void StepMacros(ChannelState& channel, VoiceRegisters& voice);
void StepVolumeAndPeriod(ChannelState& channel);
void StepVolume(ChannelState& channel);
void StepPeriod(ChannelState& channel);
void SlideVolume(ChannelState& channel);
void ReadFrequencyByte(ChannelState& channel);
void SelectSample(ChannelState& channel, uint8_t slot, VoiceRegisters& voice);
