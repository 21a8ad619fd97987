// The capture's sound: the virtual device, one stream pass per frame.
#include "tools/zem-capture/capture_sound.h"

#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"
#include "tools/common/wav.h"

#include <cstdint>
#include <cstdio>

namespace {

std::FILE* WavFile = nullptr;
uint32_t WavDataBytes = 0;
bool WriteFailed = false;

// Writes the header; called again at the end with the final data size.
void WriteWavHeader(uint32_t dataBytes) {
  uint8_t header[WavHeaderBytes];
  MakeWavHeader(header, dataBytes);
  if (std::fwrite(header, sizeof header, 1, WavFile) != 1) WriteFailed = true;
}

// Sound frames played from the start up to the end of update `frame`.
uint64_t FramesThrough(long frame, int fps) {
  return static_cast<uint64_t>(frame + 1) * SoundSampleRate / static_cast<uint64_t>(fps);
}

}  // namespace

int OpenCaptureSound(const char* wavPath) {
  if (!wavPath) return 1;
  WavFile = std::fopen(wavPath, "wb");
  if (!WavFile) return 0;
  WriteWavHeader(0);
  return 1;
}

void AdvanceCaptureSound(long frame, int fps) {
  const uint64_t start = frame == 0 ? 0 : FramesThrough(frame - 1, fps);
  uint32_t bytes = static_cast<uint32_t>((FramesThrough(frame, fps) - start) * SoundFrameBytes);
  const uint8_t* buffer = VirtualSoundBuffer();
  // What plays in this frame is what lies ahead of the cursor now; a frame
  // longer than the buffer plays it round more than once.
  // A pass refills at most what the cursor passed since the last one, so a
  // frame longer than that is played in runs of at most a quarter buffer.
  constexpr uint32_t LongestRun = SoundBufferBytes / 4 / SoundFrameBytes * SoundFrameBytes;
  while (bytes > 0) {
    uint32_t cursor = 0;
    SoundDeviceGetPlayCursor(&cursor);
    uint32_t run = bytes < LongestRun ? bytes : LongestRun;
    if (run > SoundBufferBytes - cursor) run = SoundBufferBytes - cursor;
    if (WavFile && buffer) {
      if (std::fwrite(buffer + cursor, 1, run, WavFile) != run) WriteFailed = true;
      WavDataBytes += run;
    }
    VirtualSoundAdvance(run);
    bytes -= run;
    AudioPass();
  }
}

int CloseCaptureSound() {
  if (!WavFile) return 1;
  if (std::fseek(WavFile, 0, SEEK_SET) != 0) WriteFailed = true;
  else WriteWavHeader(WavDataBytes);
  if (std::fclose(WavFile) != 0) WriteFailed = true;
  WavFile = nullptr;
  return WriteFailed ? 0 : 1;
}
