// The SDL sound device's side of the event poll: a device that goes away
// while the intro plays is replaced by the default device. The main thread
// sees the removal in the SDL backend's event poll and closes the lost
// device; a thread of its own opens the default device, once a second until
// one opens, since a sound server may take a good part of a second to
// answer; the main thread's poll then sets the new device playing. The
// streaming thread and the audio callback only ever meet the ring
// (platform/sound_ring.h), which stays whole while the device under it
// changes, so neither sees a device half made.
#pragma once

#include <SDL.h>

#include <cstdint>

// Looks at one event: when it says the intro's device was removed, closes
// it and starts the thread that opens the default device in its place.
void WatchSoundDevice(const SDL_Event& event);

// While a lost device has no replacement: sets the device that thread
// opened playing, once it has one.
void RetrySoundDevice();

// Milliseconds until RetrySoundDevice has something to do, or may have, for
// a wait for events; -1 when nothing waits to be tried.
int32_t SoundDeviceRetryWait();

// The open of the default device (SDL_OpenAudioDevice with no name), for
// the tests to stand in for: a slow sound server, say. Null: SDL's own.
using SoundDeviceOpener = SDL_AudioDeviceID (*)(const SDL_AudioSpec* want, SDL_AudioSpec* have);
void SetSoundDeviceOpener(SoundDeviceOpener open);
