// The capture's WAV file: header, frames, final header, rename.
#include "tools/zem-capture/wav_output.h"

#include "platform/sound_device.h"
#include "tools/common/output_file.h"
#include "tools/common/wav.h"

#include <cstring>

namespace {

OutputFile File;
uint64_t DataBytes = 0;

}  // namespace

// A WAV header records the data size in 32 bits, so the header plus the data must fit within
// 0xFFFFFFFF bytes; whatever remains is divided into whole sound frames.
int64_t WavCapacityFrames() { return (0xFFFFFFFFll - WavHeaderBytes) / SoundFrameBytes; }

std::string OpenWavOutput(const std::string& path) {
  const std::string error = OpenOutput(path, &File);
  if (!error.empty()) return error;
  DataBytes = 0;
  uint8_t header[WavHeaderBytes];
  // A header with a data size of 0 is written as a placeholder, so the sound data can be appended
  // after it; FinishWavOutput rewrites it with the real size.
  MakeWavHeader(header, 0);
  WriteOutput(&File, header, sizeof header);
  return "";
}

std::string AppendWavOutput(const int16_t* frames, uint32_t count) {
  const size_t bytes = static_cast<size_t>(count) * SoundFrameBytes;
  WriteOutput(&File, frames, bytes);
  DataBytes += bytes;
  // Once File.error is set, every later append reports the error too.
  return File.error ? "cannot write " + File.path + ": " + std::strerror(File.error) : "";
}

std::string FinishWavOutput(bool force) {
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, static_cast<uint32_t>(DataBytes));
  // The header is overwritten in place; this assumes RewindOutput moves back to the start of the
  // file.
  RewindOutput(&File);
  WriteOutput(&File, header, sizeof header);
  return FinishOutput(&File, force);
}
