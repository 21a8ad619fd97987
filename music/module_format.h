// The "FC20" module: header, section layout and the table of sample slots.
//
// A module is read where it lies; nothing is copied. Every offset in
// ModuleImage is relative to Module.bytes.
#pragma once

#include <cstdint>

// Capacities of the player's fixed tables.
constexpr int MaxSampleSlots = 90;
constexpr int MaxVoices = 64;
// The format's song table has 13 bytes per position: four channels of three
// columns and the speed column.
constexpr int ModuleChannels = 4;
constexpr int ModuleHeaderSize = 11;
constexpr int DefaultMacroSize = 8;
// A pattern is 32 rows. The pattern area holds every pattern's 32 note bytes,
// then every pattern's 32 info bytes, in the same order.
constexpr int PatternRows = 32;
constexpr int PatternBytes = 2 * PatternRows;
// Frequency macros and volume macros are blocks of 64 bytes each. A volume
// macro opens with a 5-byte header (volume speed, frequency macro, vibrato
// speed, depth and delay); its volume sequence takes the rest.
constexpr int MacroSize = 64;
constexpr int VolumeMacroHeaderSize = 5;

// A pattern row's info byte: a value in the low six bits (the instrument, or
// the portamento speed when the row before has InfoPortamentoNext), a flag
// that ends the portamento, and a flag that takes the portamento speed from
// the next info byte.
constexpr uint8_t InfoValueBits = 0x3F;
constexpr uint8_t InfoPortamentoOff = 0x40;
constexpr uint8_t InfoPortamentoNext = 0x80;

struct ModuleImage {
  const uint8_t* bytes;
  int32_t size;
  int32_t channelCount;
  uint8_t songLength;
  uint8_t patternCount;
  int32_t sampleCount;
  int32_t waveformCount;
  int32_t freqMacroCount;
  int32_t volumeMacroCount;
  int32_t songTable;
  int32_t patternArea;
  int32_t freqMacroArea;
  int32_t volumeMacroArea;
  int32_t sampleData;
  int32_t defaultMacro;
  int32_t speedColumn;
};

// One playable sample or waveform.
struct SampleSlot {
  const uint8_t* start;   // first byte, inside the module
  int32_t length;         // in words
  int32_t repeatStart;    // bytes from start to the looping part
  int32_t repeatLength;   // looping part, in words
};

extern ModuleImage Module;
extern SampleSlot SampleSlots[MaxSampleSlots];

// Checks that `bytes` hold a module this player can play and works out its
// layout into *image (bytes and size are set in every case). Returns null
// when the module is good, otherwise a short description of what is wrong.
// Writes nothing but *image.
const char* CheckModule(const uint8_t* bytes, int64_t size, ModuleImage* image);

// Fills Module and SampleSlots from the module. Returns 1 on success and 0
// when CheckModule refuses it; a refused module leaves the slots untouched.
int32_t ParseModule(const uint8_t* bytes, int32_t size);

// The module byte at `offset`, or 0 for an offset outside the module: the
// song and the macros may point anywhere, and no read leaves the module.
uint8_t ModuleByte(int32_t offset);

// 1 when `bytes` bytes from module offset `offset` lie inside the module;
// 0 for a negative length.
int ModuleSpanInside(int64_t offset, int64_t bytes);

// Back to the zero state of program start (tests, tools).
void ClearModule();
