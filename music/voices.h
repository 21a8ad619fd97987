// Emulated sample voices: the registers the player writes once per tick and
// the resampler state the mixer keeps.
#pragma once

#include <cstdint>

#include "music/module_format.h"

struct VoiceRegisters {
  // Written by the player.
  const uint8_t* sampleStart;  // first byte of the wanted part
  int32_t sampleLength;        // in words
  uint32_t period;
  int32_t volume;              // a signed byte widened; 0 to 64 is meaningful
  int32_t playing;
  // Kept by the voice operations and the mixer.
  const uint8_t* position;
  const uint8_t* partEnd;
  int32_t partLength;
  const uint8_t* reloadStart;
  const uint8_t* reloadEnd;
  int32_t reloadLength;
  uint16_t mixVolume;
  uint16_t latchedPeriod;
  uint16_t stepPeriod;
  int32_t stepWhole;
  int32_t stepFraction;        // 1/65536 of a byte per frame
  uint32_t positionFraction;
};

extern VoiceRegisters Voices[MaxVoices];
// The byte that idle voices point at.
extern const uint8_t SilentByte;

void LoadVoiceSample(VoiceRegisters& voice);
void StartVoice(VoiceRegisters& voice);
void StopVoice(VoiceRegisters& voice);
void SilenceVoice(VoiceRegisters& voice);
void ApplyPeriodAndVolume(VoiceRegisters& voice);

// Back to the zero state of program start (tests, tools).
void ClearVoices();
