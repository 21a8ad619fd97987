// The sound device and the streaming thread, as the music player sees them.
//
// The device is one looping buffer of SoundBufferBytes bytes of 16-bit
// stereo PCM at 44100 Hz (a frame is 4 bytes: left, then right, signed
// little-endian). It plays round and round from the moment SoundDevicePlay
// succeeds; the player keeps refilling the bytes that the play cursor has
// just passed. Backends:
//   win32/      DirectSound: a secondary buffer of exactly this shape
//   sdl/        SDL2 audio: the callback plays the ring of sound_ring.h
//               and moves the play cursor on as it consumes it; a removed
//               device is replaced under the ring
//   offscreen/  the virtual device: the same ring, whose cursor moves only
//               when its caller advances it (sound_virtual.h); the thread
//               is not started, the caller runs the stream's passes itself
//   web/        the same ring, whose cursor the page moves by the sound its
//               audio worklet has used; the frame loop runs the stream's
//               passes
// Each executable links exactly one of them. Operations that can fail
// return 1 on success and 0 on failure.
#pragma once

#include <cstdint>

// 44100 bytes: 11025 frames, a quarter of a second.
constexpr uint32_t SoundBufferBytes = 44100;
constexpr uint32_t SoundSampleRate = 44100;
constexpr uint32_t SoundFrameBytes = 4;

// Opens the default device and creates the buffer. `window` is the native
// window handle that DirectSound ties its cooperative level to; other
// backends ignore it. What a new buffer holds sounds silent.
int SoundDeviceOpen(void* window);

// Starts looping playback.
int SoundDevicePlay();

// The play cursor: a byte offset in 0 .. SoundBufferBytes - 1 on a frame
// boundary.
int SoundDeviceGetPlayCursor(uint32_t* cursor);

// Makes `bytes` bytes from `offset` writable. When the request runs past the
// end of the buffer, the second region starts at offset 0; otherwise the
// second region is null with length 0. Nothing may be written outside the
// regions granted. A request of 0 bytes fails. SoundLockLost instead of 1:
// the device had lost the buffer (DirectSound, when another program takes
// the device) and has it back, playing, with nothing of what it held;
// nothing is granted, and the writer refills the whole buffer.
enum : int { SoundLockLost = 2 };
int SoundDeviceLock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes,
                    uint8_t** second, uint32_t* secondBytes);

// Hands back the regions of the last successful lock.
void SoundDeviceUnlock(uint8_t* first, uint32_t firstBytes, uint8_t* second, uint32_t secondBytes);

// Stops playback and releases the buffer and the device.
void SoundDeviceClose();

// How often the device has played bytes that the writer had not refilled
// since they last sounded: the writer fell a whole buffer behind the play
// cursor (the ring's devices play silence there, DirectSound a turn of
// stale sound). Each stall counts once, however
// long it lasts. Nothing counts before the first refill (the silent buffer
// of a stream that has not started is not a stall). Counted from
// SoundDeviceOpen; readable from any thread.
uint32_t SoundDeviceUnderruns();

// ---------------------------------------------------------------------------
// The streaming thread
// ---------------------------------------------------------------------------

// Starts `routine` on a thread of its own at a priority above normal. The
// routine returns when it has been asked to end.
int StartSoundThread(void (*routine)());

// Waits for the thread that StartSoundThread started to return, and forgets
// it. Does nothing when there is none.
void JoinSoundThread();

// Pauses the calling thread for about `milliseconds` ms.
void SoundSleep(uint32_t milliseconds);
