// The tools' one way to play the virtual device into a buffer.
#include "tools/common/play_sound.h"

#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"

#include <cstring>

namespace {

// 10 ms of frames, as the live stream's thread fills when on time; well
// inside one turn of the device's buffer, which a pass must not exceed.
constexpr uint32_t PassFrames = SoundSampleRate / 100;

}  // namespace

void PlayVirtualSound(int16_t* out, uint32_t frames) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  if (MusicRunning.load(std::memory_order_acquire) == 0) {
    std::memset(bytes, 0, static_cast<size_t>(frames) * SoundFrameBytes);
    return;
  }
  while (frames > 0) {
    const uint32_t run = frames < PassFrames ? frames : PassFrames;
    VirtualSoundPlay(run * SoundFrameBytes, AudioPass, bytes);
    bytes += static_cast<size_t>(run) * SoundFrameBytes;
    frames -= run;
  }
}
