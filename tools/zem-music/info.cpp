// zem-music info: a module's header counts, sections and sample slots.
#include <cstdio>
#include <cstring>

#include "music/module_format.h"
#include "tools/common/standard_output.h"
#include "tools/zem-music/tool.h"

int RunInfo(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0][0] == '-') Fail("info takes exactly one MODULE (try --help)");
  const std::string path = args[0];
  const std::vector<uint8_t> bytes = ReadModuleFile(path);
  if (bytes.empty()) Fail(path + ": empty file");
  ModuleImage m;
  // CheckModule returns a problem text, or null when the bytes pass, and fills m with the counts
  // and offsets that everything below prints. ParseModule is handed m.size as the check recorded
  // it.
  if (const char* problem = CheckModule(bytes.data(), static_cast<int64_t>(bytes.size()), &m))
    Fail(path + ": " + problem);
  // The slot loop below takes each SampleSlots entry's start as a pointer into bytes and turns it
  // into an offset from bytes.data(), so bytes must stay alive and unmoved while the slots are
  // read.
  if (!ParseModule(bytes.data(), m.size)) Fail(path + ": refused");

  PrintStandardOutput("module        %s (%d bytes)\n", path.c_str(), m.size);
  PrintStandardOutput("channels      %d\n", m.channelCount);
  PrintStandardOutput("song length   %d positions\n", m.songLength);
  PrintStandardOutput("patterns      %d\n", m.patternCount);
  PrintStandardOutput("samples       %d\n", m.sampleCount);
  PrintStandardOutput("waveforms     %d\n", m.waveformCount);
  PrintStandardOutput("freq macros   %d\n", m.freqMacroCount);
  PrintStandardOutput("volume macros %d\n", m.volumeMacroCount);
  // A zero in the speed column's first byte prints as 3: a byte of 0 shows "3" and a byte of 6
  // shows "6".
  PrintStandardOutput("start speed   %d\n", bytes[m.speedColumn] ? bytes[m.speedColumn] : 3);

  // The sample data ends where the last slot, whether sample or waveform, ends: its start offset
  // plus two bytes per word of length. For example, a last slot at offset 5000 with 1000 words
  // gives 7000. With no slots at all, the sample data has no length and ends where it starts.
  const int32_t dataEnd = m.sampleCount + m.waveformCount > 0
                              ? static_cast<int32_t>(SampleSlots[m.sampleCount + m.waveformCount - 1].start -
                                                     bytes.data()) +
                                    2 * SampleSlots[m.sampleCount + m.waveformCount - 1].length
                              : m.sampleData;
  struct Section {
    const char* name;
    int32_t offset, size;
  };
  // The tables have fixed record sizes. The sample table starts at 11 with 12 bytes per sample,
  // and one byte per waveform follows it. The song table has 13 bytes per position and the speed
  // column one byte per position. With 4 samples, the waveform table starts at 59.
  const Section sections[] = {
      {"sample table", 11, 12 * m.sampleCount},
      {"waveform table", 11 + 12 * m.sampleCount, m.waveformCount},
      {"song table", m.songTable, 13 * m.songLength},
      {"speed column", m.speedColumn, m.songLength},
      {"pattern area", m.patternArea, PatternBytes * m.patternCount},
      {"frequency macros", m.freqMacroArea, MacroSize * m.freqMacroCount},
      {"volume macros", m.volumeMacroArea, MacroSize * m.volumeMacroCount},
      {"sample data", m.sampleData, dataEnd - m.sampleData},
      {"default macro", m.defaultMacro, 8},
  };
  PrintStandardOutput("\n%-18s %8s %8s\n", "section", "offset", "bytes");
  for (const Section& s : sections) PrintStandardOutput("%-18s %8d %8d\n", s.name, s.offset, s.size);
  // Anything between the end of the sample data and the default macro block is reported as a gap.
  if (dataEnd != m.defaultMacro)
    PrintStandardOutput("(%d unused bytes before the default macro block)\n", m.defaultMacro - dataEnd);

  PrintStandardOutput("\n%4s  %-8s %8s %8s %12s %13s\n", "slot", "kind", "offset", "words", "repeat start",
              "repeat words");
  for (int s = 0; s < m.sampleCount + m.waveformCount; ++s) {
    const SampleSlot& slot = SampleSlots[s];
    const int32_t offset = static_cast<int32_t>(slot.start - bytes.data());
    // A sample slot (never a waveform) counts as a bank when it starts with "SSMP". The four bytes
    // are compared only when they lie inside the module.
    const bool bank = s < m.sampleCount && offset + 4 <= m.size && !std::memcmp(slot.start, "SSMP", 4);
    PrintStandardOutput("%4d  %-8s %8d %8d %12d %13d\n", s, bank ? "bank" : s < m.sampleCount ? "sample" : "waveform",
                offset, slot.length, slot.repeatStart, slot.repeatLength);
  }
  return ToolSuccess;
}
