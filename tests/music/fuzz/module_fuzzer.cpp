// libFuzzer target: any bytes as a module. Loads them like the intro does
// and renders the first two seconds through the stream, so the parser, the
// sequencer, the macros and the mixer all see what the bytes make of them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "music/music.h"
#include "music/sequencer.h"
#include "music/stream.h"
#include "platform/offscreen/sound_virtual.h"
#include "platform/sound_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes: any read past the module's end is a
  // heap overflow that the address sanitizer reports.
  const std::vector<uint8_t> bytes(data, data + size);
  StopAudioStream();
  ClearPlayerState();
  LoadModuleBytes(bytes.data(), bytes.size(), nullptr);
  // The show starts the music whether or not the load succeeded.
  StartMusic();
  uint8_t chunk[1764];
  for (int pass = 0; pass < 100; ++pass) VirtualSoundPlay(sizeof chunk, AudioPass, chunk);
  return 0;
}
