// Lays the assembled parts out as an "FC20" module: header, sample and
// waveform tables, song table with its speed column, the two pattern planes,
// frequency macros, volume macros, sample and waveform data and the default
// macro block. Checks what the song asks of the patterns and instruments
// before anything is written.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/unpack.h"
#include "music/module_format.h"
#include "tools/zem-modc/modc.h"
#include "tools/zem-modc/source_model.h"

namespace {

// The default macro block at the end of the module: as an instrument, speed 1,
// frequency macro 0, no vibrato, volumes 0, 0, end; as a frequency macro, six
// offsets of 0, end. It stands in for any macro number past the last one.
const uint8_t DefaultMacroBlock[8] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE1};

// The note byte of a row: 0 is "no note" and 0x49 "end of pattern", so notes
// 0 and 73 are written with bit 7 set, which the player masks off.
uint8_t NoteByte(const PatternRow& row) {
  if (row.end) return 0x49;
  if (row.note < 0) return 0;
  if (row.note == 0) return 0x80;
  if (row.note == 0x49) return 0xC9;
  return (uint8_t)row.note;
}

// The info plane of one pattern. A row with portamento carries its speed in
// the next row's instrument bits, so that row must not play a note with
// another instrument.
void BuildInfoBytes(const PatternSource& p, uint8_t info[PatternRows]) {
  for (int r = 0; r < PatternRows; r++) info[r] = 0;
  for (size_t r = 0; r < p.rows.size(); r++) {
    const PatternRow& row = p.rows[r];
    if (row.instrument >= 0) info[r] |= (uint8_t)row.instrument;
    if (row.portamentoOff) info[r] |= 0x40;
  }
  for (size_t r = 0; r < p.rows.size(); r++) {
    const PatternRow& row = p.rows[r];
    if (!row.portamento) continue;
    info[r] |= 0x80;
    if (r + 1 < p.rows.size() && p.rows[r + 1].instrument >= 0 && p.rows[r + 1].instrument != row.portamento)
      Fail(p.rows[r + 1].line, "this row's instrument " + std::to_string(p.rows[r + 1].instrument) +
                                   " is also the portamento speed of the row before, which needs " +
                                   std::to_string(row.portamento) + "; move the portamento or the note");
    info[r + 1] = (uint8_t)((info[r + 1] & 0xC0) | row.portamento);
  }
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Every instrument number that the song makes of a pattern's notes (the
// row's number plus the position's sound transpose, modulo 64) must name an
// instrument; a pattern number must name a pattern.
void CheckSong(const ModuleSource& m) {
  int patternCount = (int)m.patterns.size(), instrumentCount = (int)m.instruments.size();
  for (size_t pos = 0; pos < m.song.size(); pos++) {
    const SongPosition& sp = m.song[pos];
    for (int c = 0; c < m.channels; c++) {
      const SongCell& cell = sp.cells[c];
      if (cell.pattern >= patternCount)
        Fail(sp.line, "channel " + std::to_string(c) + " plays pattern " + std::to_string(cell.pattern) +
                          ", but there are only " + std::to_string(patternCount));
      for (const PatternRow& row : m.patterns[cell.pattern].rows) {
        if (row.note < 0) continue;
        int v = (row.instrument + cell.soundTranspose) & 0x3F;
        if (v >= instrumentCount)
          Fail(sp.line, "channel " + std::to_string(c) + " plays pattern " + std::to_string(cell.pattern) +
                            " with sound transpose " + std::to_string(cell.soundTranspose) + ", so its row at line " +
                            std::to_string(row.line) + " asks for instrument " + std::to_string(v) + ", which does not exist");
      }
    }
  }
}

// The module's bytes; the samples' recipes and their layers (numbered through
// the whole module) added to `recipes` and `layers`.
std::vector<uint8_t> Compile(const ModuleSource& m, std::vector<SynthRecipe>& recipes, std::vector<SynthLayer>& layers) {
  CheckSong(m);

  std::vector<std::vector<uint8_t>> freqMacros, instruments;
  std::vector<std::vector<int>> freqLines, instrumentLines;
  for (const FreqMacroSource& f : m.freqMacros) {
    freqLines.emplace_back();
    freqMacros.push_back(AssembleFreqMacro(m, f, freqLines.back()));
  }
  for (const InstrumentSource& ins : m.instruments) {
    instrumentLines.emplace_back();
    instruments.push_back(AssembleInstrument(m, ins, instrumentLines.back()));
  }
  CheckFreqMacrosTerminate(m, freqMacros, freqLines);
  CheckVolumeSequencesTerminate(m, instruments, instrumentLines);

  std::vector<SynthesisedSample> samples;
  for (const SampleSource& s : m.samples) {
    samples.push_back(SynthesiseSample(s));
    SynthRecipe recipe = samples.back().recipe;
    recipe.firstLayer = (uint32_t)layers.size();
    recipes.push_back(recipe);
    layers.insert(layers.end(), samples.back().layers.begin(), samples.back().layers.end());
  }
  std::vector<std::vector<int8_t>> waveforms;
  for (const WaveformSource& w : m.waveforms) waveforms.push_back(SynthesiseWaveform(w));

  const int L = (int)m.song.size(), P = (int)m.patterns.size();
  std::vector<uint8_t> out;
  // Header.
  for (char c : {'F', 'C', '2', '0'}) out.push_back((uint8_t)c);
  for (int count : {m.channels, L, P, (int)samples.size(), (int)waveforms.size(), (int)freqMacros.size(),
                    (int)instruments.size()})
    out.push_back((uint8_t)count);
  // Sample table: length in words, two unused bytes, repeat start (bytes),
  // repeat length (words).
  for (const SynthesisedSample& s : samples) {
    Put16(out, (uint32_t)(s.data.size() / 2));
    Put16(out, 0);
    Put32(out, s.repeatStart);
    Put32(out, s.repeatWords);
  }
  // Waveform table: length in words.
  for (const auto& w : waveforms) out.push_back((uint8_t)(w.size() / 2));
  // Song table: per channel the pattern, note-transpose and sound-transpose
  // columns, then the speed column.
  for (int c = 0; c < m.channels; c++) {
    for (int p = 0; p < L; p++) out.push_back((uint8_t)m.song[p].cells[c].pattern);
    for (int p = 0; p < L; p++) out.push_back((uint8_t)m.song[p].cells[c].noteTranspose);
    for (int p = 0; p < L; p++) out.push_back((uint8_t)m.song[p].cells[c].soundTranspose);
  }
  for (int p = 0; p < L; p++) out.push_back((uint8_t)m.song[p].speed);
  // Pattern area: the note plane, then the info plane.
  for (const PatternSource& p : m.patterns)
    for (int r = 0; r < PatternRows; r++) out.push_back(r < (int)p.rows.size() ? NoteByte(p.rows[r]) : 0);
  for (const PatternSource& p : m.patterns) {
    uint8_t info[PatternRows];
    BuildInfoBytes(p, info);
    out.insert(out.end(), info, info + PatternRows);
  }
  for (const auto& f : freqMacros) out.insert(out.end(), f.begin(), f.end());
  for (const auto& v : instruments) out.insert(out.end(), v.begin(), v.end());
  for (const SynthesisedSample& s : samples)
    for (int8_t b : s.data) out.push_back((uint8_t)b);
  for (const auto& w : waveforms)
    for (int8_t b : w) out.push_back((uint8_t)b);
  out.insert(out.end(), DefaultMacroBlock, DefaultMacroBlock + 8);
  return out;
}

}  // namespace

CompileResult CompileModuleSource(const std::string& text, const std::string& fileName) {
  CompileResult result;
  try {
    ModuleSource m = ReadModuleSource(text, fileName);
    result.bytes = Compile(m, result.recipes, result.layers);
    result.ok = true;
  } catch (const CompileError& e) {
    result.error = fileName + (e.line > 0 ? ":" + std::to_string(e.line) : std::string()) + ": " + e.message;
  }
  return result;
}

// ---------------------------------------------------------------------------
// The embedded copy

namespace {

struct SlotSpan {
  size_t offset, length;
  int32_t order;
};

// The signed difference between a value and its prediction (assets/unpack.h)
// from the values before it in the span.
int32_t Residual(const std::vector<uint8_t>& bytes, size_t offset, size_t i, int32_t order) {
  const auto value = [&](size_t k) { return int32_t(static_cast<int8_t>(bytes[offset + k])); };
  const int32_t previous = i >= 1 ? value(i - 1) : 0, before = i >= 2 ? value(i - 2) : 0;
  const int32_t prediction = order == 0 ? 0 : order == 1 ? previous : 2 * previous - before;
  return static_cast<int8_t>(static_cast<uint8_t>(value(i) - prediction));
}

// Every sample's and waveform's data, with the predictor order that leaves
// the smallest differences (the sum of their sizes), the first of equals.
std::vector<SlotSpan> SlotSpans(const std::vector<uint8_t>& bytes) {
  std::vector<SlotSpan> spans;
  if (bytes.size() < size_t(ModuleHeaderSize)) return spans;
  const int32_t songLength = bytes[5], patterns = bytes[6], samples = bytes[7], waveforms = bytes[8],
                freqMacros = bytes[9], volumeMacros = bytes[10];
  const size_t table = ModuleHeaderSize, waveformTable = table + 12 * size_t(samples);
  size_t offset = waveformTable + waveforms + 13 * size_t(songLength) + PatternBytes * size_t(patterns) +
                  MacroSize * size_t(freqMacros + volumeMacros);
  for (int32_t slot = 0; slot < samples + waveforms; ++slot) {
    if (waveformTable + waveforms > bytes.size()) break;
    const size_t words = slot < samples ? size_t(bytes[table + 12 * slot] | bytes[table + 12 * slot + 1] << 8)
                                        : size_t(bytes[waveformTable + slot - samples]);
    SlotSpan span{offset, 2 * words, 0};
    if (offset > bytes.size() || span.length > bytes.size() - offset) break;
    int64_t best = -1;
    for (int32_t order = 0; order <= MaxPredictorOrder; ++order) {
      int64_t size = 0;
      for (size_t i = 0; i < span.length; ++i) size += std::abs(Residual(bytes, offset, i, order));
      if (best < 0 || size < best) best = size, span.order = order;
    }
    spans.push_back(span);
    offset += span.length;
  }
  return spans;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < bytes.size(); i++) {
    if (i % 16 == 0) s += "  ";
    s += "0x";
    s += hex[bytes[i] >> 4];
    s += hex[bytes[i] & 15];
    s += ",";
    s += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
  }
  return s;
}

// The shortest decimal text that reads back as exactly x.
std::string ExactReal(double x) {
  char text[40];
  if (x == std::floor(x) && std::fabs(x) < 1e15) {
    std::snprintf(text, sizeof text, "%.1f", x);
    return text;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    if (std::strtod(text, nullptr) == x) break;
  }
  return text;
}

}  // namespace

std::string ModuleAsCpp(const CompileResult& module, const std::string& sourceName) {
  const std::vector<uint8_t>& bytes = module.bytes;
  std::vector<uint8_t> stored = bytes;
  std::string spans, samples, layers;
  size_t spanCount = 0, slot = 0, mixSize = 1;
  for (const SlotSpan& span : SlotSpans(bytes)) {
    if (slot < module.recipes.size()) {
      // A sample is carried as its recipe and made again at start.
      const SynthRecipe& r = module.recipes[slot++];
      std::fill(stored.begin() + span.offset, stored.begin() + span.offset + span.length, 0);
      samples += "  {" + std::to_string(span.offset) + ", {" + std::to_string(r.words) + ", " +
                 std::to_string(r.firstLayer) + ", " + std::to_string(r.layerCount) + ", " + ExactReal(r.rate) + ", " +
                 ExactReal(r.drive) + ", " + ExactReal(r.peak) + ", " + ExactReal(r.fade) + "}},\n";
      mixSize = std::max(mixSize, 2 * size_t(r.words) - 2);
      continue;
    }
    if (span.order == 0) continue;
    for (size_t i = 0; i < span.length; ++i)
      stored[span.offset + i] = static_cast<uint8_t>(Residual(bytes, span.offset, i, span.order));
    spans += "  {" + std::to_string(span.offset) + ", " + std::to_string(span.length) + ", " +
             std::to_string(span.order) + "},\n";
    ++spanCount;
  }
  static const char* waves[] = {"WaveSine", "WaveSquare", "WaveSaw", "WaveTriangle", "WaveNoise"};
  for (const SynthLayer& l : module.layers) {
    layers += "  {";
    for (double x : {l.freqStart, l.freqEnd, l.glide, l.width, l.delay, l.attack, l.hold, l.decay, l.level,
                     l.lowpass, l.highpass})
      layers += ExactReal(x) + ", ";
    layers += std::to_string(l.seed) + ", " + waves[l.wave] + "},\n";
  }
  const std::string size = std::to_string(bytes.size());
  std::string s;
  s += "// The intro's music module, " + size + " bytes.\n";
  // Only the file's own name, so the text does not depend on where the
  // source was compiled from.
  std::string base = sourceName.substr(sourceName.find_last_of("/\\") + 1);
  s += "// Made by zem-modc from " + base + "; edit the source and rebuild, never this file.\n\n";
  s += "#include \"assets/music/module_data.h\"\n\n";
  s += "unsigned char ZemModule[" + size + "];\n\n";
  s += "const unsigned ZemModuleSize = sizeof ZemModule;\n\n";
  s += "const unsigned char ZemModuleStored[" + size + "] = {\n" + HexBytes(stored) + "};\n\n";
  // A module without predicted spans, samples or layers still defines each
  // table, with one unused entry.
  s += "const PredictedSpan ZemModuleSpans[" + std::to_string(spanCount ? spanCount : 1) + "] = {\n" +
       (spanCount ? spans : "  {0, 0, 0},\n") + "};\n\n";
  s += "const unsigned ZemModuleSpanCount = " + std::to_string(spanCount) + ";\n\n";
  const size_t sampleCount = std::min(slot, module.recipes.size());
  s += "const SynthesisedSpan ZemModuleSamples[" + std::to_string(sampleCount ? sampleCount : 1) + "] = {\n" +
       (sampleCount ? samples : "  {0, {0, 0, 0, 0.0, 0.0, 0.0, 0.0}},\n") + "};\n\n";
  s += "const unsigned ZemModuleSampleCount = " + std::to_string(sampleCount) + ";\n\n";
  const size_t layerCount = module.layers.size();
  s += "const SynthLayer ZemModuleLayers[" + std::to_string(layerCount ? layerCount : 1) + "] = {\n" +
       (layerCount ? layers : "  {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1, WaveSine},\n") + "};\n\n";
  s += "const unsigned ZemModuleLayerCount = " + std::to_string(layerCount) + ";\n\n";
  s += "double ZemModuleMix[" + std::to_string(mixSize) + "];\n\n";
  s += "const unsigned ZemModuleMixSize = " + std::to_string(mixSize) + ";\n";
  return s;
}
