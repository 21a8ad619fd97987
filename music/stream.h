// The audio stream: the sound device's looping buffer kept filled by a
// thread that wakes every 10 ms.
#pragma once

#include <atomic>
#include <cstdint>

// Mixing happens only while this is not 0. The main thread stores it with
// release ordering after it has set the music up; the streaming thread loads
// it with acquire ordering, so it sees that set-up.
extern std::atomic<int32_t> MusicRunning;
// Play position last read from the device, and where the next fill begins.
extern uint32_t PlayCursor;
extern int32_t LastWritePosition;

// Sets up the echo lines, opens the device, starts looping playback and the
// streaming thread, and installs `tick` as the fill's tick. Returns 1 when
// the buffer plays and the thread runs, 0 on any failure (then no thread
// runs and the music stays silent).
int StartAudioStream(void* window, void (*tick)());

// One pass of the streaming thread: while the music runs, fill the bytes the
// play cursor has passed since the last pass. The virtual device's callers
// run passes themselves.
void AudioPass();

// The streaming thread: a pass, then 10 ms of sleep, until the stream stops.
void AudioThread();

void SetMusicRunning(int32_t value);

// Stops the music, ends the thread after its current pass, closes the
// device and frees the echo lines.
void StopAudioStream();
