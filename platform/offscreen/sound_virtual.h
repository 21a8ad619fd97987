// The virtual sound device's own controls, for tests and tools: it has no
// clock, so its play cursor moves only when its caller advances it.
#pragma once

#include <cstdint>

// The buffer's bytes (SoundBufferBytes of them).
uint8_t* VirtualSoundBuffer();

// Moves the play cursor on by `bytes` (a whole number of frames), round the
// end of the buffer.
void VirtualSoundAdvance(uint32_t bytes);

// Offline playing: moves the cursor on by `bytes` (at most the buffer's
// size, a whole number of frames), runs `pass` (the stream's pass, which
// refills the bytes the cursor has just passed) and copies those bytes, in
// order, to `out`. Called again and again it yields the stream's whole
// output, exactly what a live device would be handed.
void VirtualSoundPlay(uint32_t bytes, void (*pass)(), uint8_t* out);

// How many locks have been granted since the device was opened.
uint32_t VirtualSoundLockCount();

// Makes the next opens, or every lock, fail (tests of failure handling).
void VirtualSoundFailOpen(int fail);
void VirtualSoundFailLocks(int fail);

// 1 once StartSoundThread has been called; the routine is never run.
int VirtualSoundThreadRequested();
