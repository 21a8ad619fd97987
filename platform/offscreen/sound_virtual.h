// The virtual sound device's own controls, for tests and tools: it has no
// clock, so its play cursor moves only when its caller advances it.
#pragma once

#include <cstdint>

// The buffer's bytes (SoundBufferBytes of them).
uint8_t* VirtualSoundBuffer();

// Moves the play cursor on by `bytes` (a whole number of frames), round the
// end of the buffer.
void VirtualSoundAdvance(uint32_t bytes);

// How many locks have been granted since the device was opened.
uint32_t VirtualSoundLockCount();

// Makes the next opens, or every lock, fail (tests of failure handling).
void VirtualSoundFailOpen(int fail);
void VirtualSoundFailLocks(int fail);

// 1 once StartSoundThread has been called; the routine is never run.
int VirtualSoundThreadRequested();
