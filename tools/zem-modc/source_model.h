#pragma once
// The module source after reading: plain records, one per block of the text,
// each keeping the line numbers that errors point at.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assets/sample_synth.h"

// Every error carries the source line it is about; 0 means the whole file.
struct CompileError {
  int line;
  std::string message;
};

[[noreturn]] void Fail(int line, const std::string& message);

// One line of source text cut into tokens, comments removed.
struct SourceLine {
  int number = 0;
  std::vector<std::string> tokens;
};

// A token with the line it came from, for blocks whose contents run over
// several lines (macros, volume sequences, recipes).
struct Token {
  int line = 0;
  std::string text;
};

// A numbered, optionally named block: sample, waveform, frequency macro,
// instrument or pattern.
struct BlockHead {
  int line = 0;
  int number = 0;
  std::string name;
};

struct SampleSource {
  BlockHead head;
  std::vector<SourceLine> recipe;  // synthesised by synth.cpp
};

struct WaveformSource {
  BlockHead head;
  std::vector<SourceLine> shape;
};

struct FreqMacroSource {
  BlockHead head;
  std::vector<Token> tokens;
};

struct InstrumentSource {
  BlockHead head;
  int volumeSpeed = 1;
  Token freqMacro;  // number or name
  int vibratoSpeed = 0, vibratoDepth = 0, vibratoDelay = 0;
  std::vector<Token> volume;
  bool hasFreq = false, hasVolume = false;
  bool volumeContinues = false;  // the last line read was part of the volume sequence
};

struct PatternRow {
  int line = 0;
  int note = -1;        // -1: no note; otherwise 0..127
  bool end = false;     // pattern ends on this row
  int instrument = -1;  // -1: none given
  int portamento = 0;   // 0 none, 1..31 pitch up, 33..63 pitch down
  bool portamentoOff = false;
};

struct PatternSource {
  BlockHead head;
  std::vector<PatternRow> rows;  // at most PatternRows
};

struct SongCell {
  int pattern = 0;
  int noteTranspose = 0;
  int soundTranspose = 0;
};

struct SongPosition {
  int line = 0;
  SongCell cells[4];
  int speed = 0;
};

struct ModuleSource {
  std::string fileName;
  int channels = 4;
  std::vector<SampleSource> samples;
  std::vector<WaveformSource> waveforms;
  std::vector<FreqMacroSource> freqMacros;
  std::vector<InstrumentSource> instruments;
  std::vector<PatternSource> patterns;
  std::vector<SongPosition> song;
  int songLine = 0;
  // Names of samples and waveforms (slot numbers), frequency macros and
  // instruments, for references by name.
  std::map<std::string, int> slotNames, freqMacroNames, instrumentNames;
};

// ---------------------------------------------------------------------------
// Reading (read_source.cpp)
ModuleSource ReadModuleSource(const std::string& text, const std::string& fileName);

// Number parsing shared by the readers: decimal, or hex with 0x or $.
bool ParseInteger(const std::string& text, long& value);
long ExpectInteger(const Token& token, long low, long high, const char* what);
double ExpectReal(const Token& token, double low, double high, const char* what);

// ---------------------------------------------------------------------------
// Assembly
// Frequency macros and volume sequences as 64-byte blocks (macros.cpp).
std::vector<uint8_t> AssembleFreqMacro(const ModuleSource& source, const FreqMacroSource& macro,
                                       std::vector<int>& byteLines);
std::vector<uint8_t> AssembleInstrument(const ModuleSource& source, const InstrumentSource& instrument,
                                        std::vector<int>& byteLines);
void CheckFreqMacrosTerminate(const ModuleSource& source, const std::vector<std::vector<uint8_t>>& macros,
                              const std::vector<std::vector<int>>& byteLines);
void CheckVolumeSequencesTerminate(const ModuleSource& source, const std::vector<std::vector<uint8_t>>& instruments,
                                   const std::vector<std::vector<int>>& byteLines);

// Sample data and waveforms (synth.cpp): signed 8-bit values, 2 × words bytes.
// A sample keeps the recipe it was made from, its layers numbered from 0.
struct SynthesisedSample {
  std::vector<int8_t> data;
  SynthRecipe recipe{};
  std::vector<SynthLayer> layers;
  uint32_t repeatStart = 0;  // bytes
  uint32_t repeatWords = 1;
};
SynthesisedSample SynthesiseSample(const SampleSource& sample);
std::vector<int8_t> SynthesiseWaveform(const WaveformSource& waveform);
