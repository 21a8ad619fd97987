// The ring that the SDL, web and virtual sound devices play: one buffer of
// SoundBufferBytes, the play cursor as a count of bytes played, what the
// writer has refreshed, and the stalls. The ring owns the sound; a driver
// only moves bytes out of it (PlaySoundRing) at its own pace, so that what
// plays is the writer's fresh sound or silence, never old sound, and the
// counts run on however often the driver itself is replaced.
//
// Two sides meet here. The writer (the streaming thread, through the
// device's cursor, lock and unlock) reads the cursor and refills the bytes it
// has passed; the player (an audio callback, the page's pump, a test) plays
// bytes and moves the cursor on. Each side calls only its own operations;
// DropSoundRing belongs to the thread that replaces the driver.
#pragma once

#include <cstdint>

// Silences the whole ring and starts every count again (a device opened).
void ResetSoundRing();

// The ring's SoundBufferBytes bytes, as the writer's locks reach them (the
// virtual device shows them to its tests).
uint8_t* SoundRingBytes();

// ---------------------------------------------------------------------------
// The writer's side: the sound device's cursor, lock, unlock and count
// ---------------------------------------------------------------------------

// The play cursor, SoundRingPlayed() round the ring; remembers the count at
// this read, where the refill that follows ends.
uint32_t SoundRingCursor();

// The regions of a lock of `bytes` bytes from `offset` (sound_device.h's
// rules); 0 for a request of 0 bytes or beyond the ring.
int LockSoundRing(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                  uint32_t* secondBytes);

// The last lock has been written: its bytes, the ones the cursor passed
// before the last cursor read, sound fresh one turn later.
void UnlockSoundRing();

// Stalls counted since the ring was reset: each time the player went past
// the sound the writer had refreshed, once however long it lasted, never
// before the first refill. Any thread.
uint32_t SoundRingUnderruns();

// ---------------------------------------------------------------------------
// The player's side
// ---------------------------------------------------------------------------

// Bytes played since the ring was reset (a whole number of frames).
uint64_t SoundRingPlayed();

// Plays `bytes` bytes from the cursor into `out` (null: plays them into
// nothing) and moves the cursor on: the writer's fresh sound, and silence
// for whatever it has not refreshed since it last sounded.
void PlaySoundRing(uint8_t* out, uint32_t bytes);

// Copies, without playing them, the bytes that will sound at play counts
// `from` to `from` + `bytes`, silence where they are not fresh: the virtual
// device hands on the sound a pass has just written, a turn ahead.
void ReadSoundRing(uint64_t from, uint8_t* out, uint32_t bytes);

// The driver was lost: what has been mixed so far was mixed for it, and
// none of it sounds on the driver that replaces it, which plays silence
// until the writer's next refill comes round. The cursor, the writer's
// place and the counts run on.
void DropSoundRing();
