// Parsing the "FC20" module: the magic, the counts, where every section lies
// and the sample slots.
#include "music/module_format.h"

#include <cstring>

ModuleImage Module;
SampleSlot SampleSlots[MaxSampleSlots];

namespace {

int32_t ReadU16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// The bytes are joined as unsigned 32-bit values, so the shift by 24 stays defined; a top byte of
// 0x80 or more gives a negative result.
int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout and validation
// ---------------------------------------------------------------------------

const char* CheckModule(const uint8_t* bytes, int64_t size, ModuleImage* image) {
  *image = ModuleImage{};
  image->bytes = bytes;
  // Set before any check can refuse, so the caller always gets bytes and size; the clamp keeps an
  // oversized file's size within int32_t.
  image->size = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
  if (size < 4 || std::memcmp(bytes, "FC20", 4) != 0) return "wrong magic (not an FC20 module)";
  if (size > INT32_MAX) return "module too large";
  if (size < ModuleHeaderSize + DefaultMacroSize) return "module shorter than its header and default macro block";

  // The default macro block is the file's last 8 bytes; every section and all sample data must end
  // at or before it.
  image->defaultMacro = static_cast<int32_t>(size) - DefaultMacroSize;
  image->channelCount = bytes[4];
  image->songLength = bytes[5];
  image->patternCount = bytes[6];
  image->sampleCount = bytes[7];
  image->waveformCount = bytes[8];
  image->freqMacroCount = bytes[9];
  image->volumeMacroCount = bytes[10];
  if (image->channelCount != ModuleChannels) return "channel count is not 4";
  if (image->sampleCount + image->waveformCount > MaxSampleSlots)
    return "more than 90 samples and waveforms together";

  // Every section is small enough (8-bit counts) that these sums stay far
  // below 2^31; the data section is summed in 64 bits below.
  const int32_t L = image->songLength;
  // Sections follow one another. For example, 3 samples and 2 waveforms give 11 + 36 + 2 = 49.
  image->songTable = ModuleHeaderSize + 12 * image->sampleCount + image->waveformCount;
  image->patternArea = image->songTable + 13 * L;
  image->freqMacroArea = image->patternArea + PatternBytes * image->patternCount;
  image->volumeMacroArea = image->freqMacroArea + MacroSize * image->freqMacroCount;
  image->sampleData = image->volumeMacroArea + MacroSize * image->volumeMacroCount;
  // The song table holds 3 columns of L bytes for each of the 4 channels, then the L-byte speed
  // column. With L = 10 it starts 120 bytes in.
  image->speedColumn = image->songTable + 3 * L * image->channelCount;
  // No count is negative, so each section starts at or after the one before. Checking the last
  // start therefore covers all of them.
  if (image->sampleData > image->defaultMacro) return "a section runs past the end of the file";

  int64_t data = 0;
  // Lengths are in words, hence the doubling.
  for (int i = 0; i < image->sampleCount; ++i)
    data += 2 * static_cast<int64_t>(ReadU16(bytes + ModuleHeaderSize + 12 * i));
  const uint8_t* waveformTable = bytes + ModuleHeaderSize + 12 * image->sampleCount;
  for (int j = 0; j < image->waveformCount; ++j) data += 2 * waveformTable[j];
  if (image->sampleData + data > image->defaultMacro)
    return "sample data run past the end of the file";
  return nullptr;
}

// ---------------------------------------------------------------------------
// ParseModule
// ---------------------------------------------------------------------------

int32_t ParseModule(const uint8_t* bytes, int32_t size) {
  ModuleImage image;
  const char* problem = CheckModule(bytes, size, &image);
  // On refusal only Module's bytes and size change; its counts, offsets and the slots keep what
  // they held.
  if (problem) {
    Module.bytes = bytes;
    Module.size = size;
    return 0;
  }
  Module = image;

  // Samples first, in table order, then the waveforms; each one's data
  // follow the previous one's with no gap.
  int32_t d = Module.sampleData;
  for (int i = 0; i < Module.sampleCount; ++i) {
    const uint8_t* entry = bytes + ModuleHeaderSize + 12 * i;
    SampleSlot& slot = SampleSlots[i];
    slot.start = bytes + d;
    slot.length = ReadU16(entry);
    // The repeat fields are taken as stored and are not range-checked here.
    slot.repeatStart = ReadI32(entry + 4);
    slot.repeatLength = ReadI32(entry + 8);
    d += 2 * slot.length;
  }
  const uint8_t* waveformTable = bytes + ModuleHeaderSize + 12 * Module.sampleCount;
  for (int j = 0; j < Module.waveformCount; ++j) {
    // A waveform loops over its whole length.
    SampleSlot& slot = SampleSlots[Module.sampleCount + j];
    slot.start = bytes + d;
    slot.length = slot.repeatLength = waveformTable[j];
    slot.repeatStart = 0;
    d += 2 * waveformTable[j];
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Guarded reads
// ---------------------------------------------------------------------------

uint8_t ModuleByte(int32_t offset) {
  // A null module also reads as 0, so reads before any load are harmless.
  if (offset < 0 || offset >= Module.size || !Module.bytes) return 0;
  return Module.bytes[offset];
}

int ModuleSpanInside(int64_t offset, int64_t bytes) {
  // An offset equal to the size is allowed, for a span ending at the module's end. With size 100,
  // (100, 0) gives 1 and (98, 4) gives 0.
  if (!Module.bytes || offset < 0 || offset > Module.size || bytes < 0) return 0;
  return offset + bytes <= Module.size;
}

void ClearModule() {
  Module = ModuleImage{};
  for (SampleSlot& slot : SampleSlots) slot = SampleSlot{};
}
