// The capture's WAV file: header, frames, final header, rename.
#include "tools/zem-capture/wav_output.h"

#include "platform/sound_device.h"
#include "tools/common/wav.h"
#include "tools/zem-capture/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::FILE* File = nullptr;
std::string FinalPath;
std::string TemporaryPath;
uint64_t DataBytes = 0;
bool WriteFailed = false;
int WriteErrno = 0;

void Write(const void* bytes, size_t size) {
  if (WriteFailed) return;
  if (std::fwrite(bytes, 1, size, File) != size) {
    WriteFailed = true;
    WriteErrno = errno;
  }
}

}  // namespace

int64_t WavCapacityFrames() { return (0xFFFFFFFFll - WavHeaderBytes) / SoundFrameBytes; }

std::string OpenWavOutput(const std::string& path) {
  std::string error;
  TemporaryPath = CreateTemporaryBeside(path, error);
  if (TemporaryPath.empty()) return error;
  File = std::fopen(TemporaryPath.c_str(), "wb");
  if (!File) return "cannot write " + path + ": " + std::strerror(errno);
  FinalPath = path;
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, 0);
  Write(header, sizeof header);
  return "";
}

bool AppendWavOutput(const int16_t* frames, uint32_t count) {
  const size_t bytes = static_cast<size_t>(count) * SoundFrameBytes;
  Write(frames, bytes);
  DataBytes += bytes;
  return !WriteFailed;
}

std::string FinishWavOutput(bool force) {
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, static_cast<uint32_t>(DataBytes));
  if (!WriteFailed && std::fseek(File, 0, SEEK_SET) != 0) {
    WriteFailed = true;
    WriteErrno = errno;
  }
  Write(header, sizeof header);
  if (std::fclose(File) != 0 && !WriteFailed) {
    WriteFailed = true;
    WriteErrno = errno;
  }
  File = nullptr;
  if (WriteFailed) return "cannot write " + FinalPath + ": " + std::strerror(WriteErrno);
  return CommitOutput(TemporaryPath, FinalPath, force);
}
