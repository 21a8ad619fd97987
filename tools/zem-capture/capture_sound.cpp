// The capture's sound: the virtual device and the stream's own passes.
#include "tools/zem-capture/capture_sound.h"

#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"

#include <cstring>

void PlayCaptureSound(int16_t* out, uint32_t frames) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  if (MusicRunning.load(std::memory_order_acquire) == 0) {
    std::memset(bytes, 0, static_cast<size_t>(frames) * SoundFrameBytes);
    return;
  }
  // A pass refills what the cursor passed since the previous one, and
  // nothing when the cursor went once round the whole buffer; a quarter
  // buffer at a time keeps every pass well inside one turn.
  constexpr uint32_t LongestRun = SoundBufferBytes / 4 / SoundFrameBytes;
  while (frames > 0) {
    const uint32_t run = frames < LongestRun ? frames : LongestRun;
    VirtualSoundPlay(run * SoundFrameBytes, AudioPass, bytes);
    bytes += static_cast<size_t>(run) * SoundFrameBytes;
    frames -= run;
  }
}
