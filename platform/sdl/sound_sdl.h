// The SDL sound device's side of the event poll: a device that goes away
// while the intro plays is replaced by the default device. The main thread
// does this, in the SDL backend's event poll; the streaming thread and the
// audio callback only ever meet the ring (platform/sound_ring.h), which
// stays whole while the device under it changes, so neither sees a device
// half made.
#pragma once

#include <SDL.h>

#include <cstdint>

// Looks at one event: when it says the intro's device was removed, closes
// it and opens the default device in its place, or keeps trying.
void WatchSoundDevice(const SDL_Event& event);

// While a lost device has no replacement, tries again once its second has
// passed.
void RetrySoundDevice();

// Milliseconds until the next try, for a wait for events; -1 when nothing
// waits to be tried.
int32_t SoundDeviceRetryWait();
