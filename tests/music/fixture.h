// Small "FC20" modules built in the tests, and the helpers that load them.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct FixtureSample {
  std::vector<int8_t> data;      // an even number of bytes
  int32_t repeatStart = 0;
  int32_t repeatLength = 1;
  uint16_t unused = 0;           // bytes 2 and 3 of the table entry
};

using Pattern = std::array<uint8_t, 32>;
using Macro = std::array<uint8_t, 64>;

struct Fixture {
  uint8_t channels = 4;
  // Per song position: pattern number, note transpose, sound transpose, for
  // each channel; and the speed column.
  std::vector<std::array<uint8_t, 4>> patternNumbers;
  std::vector<std::array<int8_t, 4>> noteTransposes;
  std::vector<std::array<int8_t, 4>> soundTransposes;
  std::vector<uint8_t> speeds;
  std::vector<Pattern> notes;
  std::vector<Pattern> infos;
  std::vector<Macro> freqMacros;
  std::vector<Macro> volumeMacros;
  std::vector<FixtureSample> samples;
  std::vector<std::vector<int8_t>> waveforms;
  std::array<uint8_t, 8> defaultBlock = {0x01, 0, 0, 0, 0, 0, 0, 0xE1};

  // Adds a song position whose four channels play `patterns`.
  void AddPosition(std::array<uint8_t, 4> patterns, uint8_t speed = 0) {
    patternNumbers.push_back(patterns);
    noteTransposes.push_back({0, 0, 0, 0});
    soundTransposes.push_back({0, 0, 0, 0});
    speeds.push_back(speed);
  }
  // Adds a pattern and returns its number.
  uint8_t AddPattern(const Pattern& n, const Pattern& i = {}) {
    notes.push_back(n);
    infos.push_back(i);
    return static_cast<uint8_t>(notes.size() - 1);
  }

  std::vector<uint8_t> Build() const;
};

// A 64-byte macro from its first bytes, the rest filled with `fill`.
Macro MakeMacro(std::initializer_list<uint8_t> bytes, uint8_t fill = 0xE1);
// An instrument: volume speed, frequency macro, vibrato speed, depth, delay,
// then the volume sequence.
Macro MakeInstrument(uint8_t volumeSpeed, uint8_t freqMacro, std::initializer_list<uint8_t> sequence,
                     uint8_t vibratoSpeed = 0, uint8_t vibratoDepth = 0, uint8_t vibratoDelay = 0);

// A one-position song for the macro and row tests: every channel plays an
// empty pattern 0; one waveform (slot 0) of 16 words rising from -64.
Fixture MinimalFixture();

// MinimalFixture with a note, for the macro tests: channel 0 plays note 24
// with instrument 0 on row 0, at one row per tick. Instrument 0 is
// `instrument` (which names its frequency macro), the frequency macros are
// `freqMacros`, and five waveforms of 32, 32, 16, 16 and 16 bytes of 1, 2, 3,
// 4 and 5 follow whatever samples the test adds to the slots.
Fixture NoteFixture(std::vector<Macro> freqMacros, Macro instrument);

// A fixture with the counts and section sizes of the intro's module:
// 4 channels, L 76, P 25, S 4, W 23, F 15, V 20, 19290 bytes.
Fixture EmbeddedShapeFixture();

// A four-voice song of a few patterns that exercises waveforms, a looped
// sample, arpeggios, vibrato, portamento, bends and slides.
Fixture SongFixture();

// Stops any stream, clears the player and loads `bytes` on the virtual
// device. Returns LoadModuleBytes's result.
int LoadFixture(const std::vector<uint8_t>& bytes);

// Renders `frames` frames through the stream's passes on the virtual device,
// advancing the cursor `step` bytes per pass, and returns the bytes written.
std::vector<uint8_t> RenderThroughStream(uint32_t frames, uint32_t step = 1764);

// 64-bit FNV-1a of a byte string.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes);
