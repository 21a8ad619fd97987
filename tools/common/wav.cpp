/*
 * Fills the 44-byte RIFF/WAVE header: the RIFF chunk, a 16-byte PCM format chunk and the data
 * chunk's header, all numbers little-endian.
 */
#include "tools/common/wav.h"

#include <cstring>

#include "platform/sound_device.h"

namespace {

// Stores the low `bytes` bytes of value, least significant first; any higher bytes are dropped.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void MakeWavHeader(uint8_t header[WavHeaderBytes], uint32_t dataBytes) {
  std::memcpy(header, "RIFF", 4);
  // The 36 are the header bytes after this field, so the RIFF size counts everything past the
  // file's first 8 bytes.
  PutLittleEndian(header + 4, 36 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLittleEndian(header + 16, 16, 4);  // size of the format chunk
  PutLittleEndian(header + 20, 1, 2);   // PCM
  PutLittleEndian(header + 22, 2, 2);   // stereo
  PutLittleEndian(header + 24, SoundSampleRate, 4);
  PutLittleEndian(header + 28, SoundSampleRate * SoundFrameBytes, 4);
  PutLittleEndian(header + 32, SoundFrameBytes, 2);
  PutLittleEndian(header + 34, 16, 2);  // bits per sample
  std::memcpy(header + 36, "data", 4);
  PutLittleEndian(header + 40, dataBytes, 4);
}
