// The ring the SDL, web and virtual sound devices play (sound_ring.h).
//
// Freshness is kept as one span of play counts, [FreshFrom, FreshUntil):
// the bytes the writer has refilled since they last sounded. A refill at
// cursor count c of the n bytes just passed makes the counts from
// c + ring - n to c + ring fresh; a refill that follows on from the last one
// extends the span, one that does not (the writer fell more than a turn
// behind, and the bytes in between hold sound that has already played)
// starts it again. SilentUntil is where a lost driver's sound ends.
//
// The player reads FreshUntil (acquire) before FreshFrom, and the writer
// stores FreshFrom before FreshUntil (release): the player sees either the
// old span, whose bytes the writer does not touch, or the new one whole, or
// the new start with the old end, which marks nothing fresh that is not.
#include "platform/sound_ring.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/sound_device.h"

namespace {

alignas(4) uint8_t Ring[SoundBufferBytes];
// Bytes played since the reset; the cursor is this count round the ring.
std::atomic<uint64_t> Played{0};
// The fresh span; FreshUntil is 0 until the first refill.
std::atomic<uint64_t> FreshFrom{0};
std::atomic<uint64_t> FreshUntil{0};
// Nothing before this count sounds: it was mixed for a driver now lost.
std::atomic<uint64_t> SilentUntil{0};
std::atomic<uint32_t> Underruns{0};
// The writer's own: the count at its last cursor read, the bytes of its
// last lock.
uint64_t PlayedAtCursor;
uint32_t LockedBytes;
// The player's own: the stall last counted, by its FreshUntil.
uint64_t StallCounted;

// Copies the bytes sounding at counts [from, from + bytes) to `out`: the
// ring's where they are fresh, silence elsewhere.
void CopyFresh(uint64_t from, uint8_t* out, uint32_t bytes) {
  const uint64_t until = FreshUntil.load(std::memory_order_acquire);
  const uint64_t freshFrom = std::max(FreshFrom.load(std::memory_order_relaxed),
                                      SilentUntil.load(std::memory_order_acquire));
  const uint64_t to = from + bytes;
  const uint64_t lo = until == 0 ? to : std::clamp(freshFrom, from, to);
  const uint64_t hi = until == 0 ? to : std::clamp(until, lo, to);
  std::memset(out, 0, static_cast<size_t>(lo - from));
  for (uint64_t at = lo; at < hi;) {
    const uint32_t offset = static_cast<uint32_t>(at % SoundBufferBytes);
    const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(hi - at, SoundBufferBytes - offset));
    std::memcpy(out + (at - from), Ring + offset, chunk);
    at += chunk;
  }
  std::memset(out + (hi - from), 0, static_cast<size_t>(to - hi));
}

}  // namespace

void ResetSoundRing() {
  std::memset(Ring, 0, sizeof Ring);
  Played.store(0);
  FreshFrom.store(0);
  FreshUntil.store(0);
  SilentUntil.store(0);
  Underruns.store(0);
  PlayedAtCursor = 0;
  LockedBytes = 0;
  StallCounted = 0;
}

uint8_t* SoundRingBytes() { return Ring; }

// ---------------------------------------------------------------------------
// The writer's side
// ---------------------------------------------------------------------------

uint32_t SoundRingCursor() {
  PlayedAtCursor = Played.load(std::memory_order_acquire);
  LockedBytes = 0;
  return static_cast<uint32_t>(PlayedAtCursor % SoundBufferBytes);
}

int LockSoundRing(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                  uint32_t* secondBytes) {
  if (bytes == 0 || bytes > SoundBufferBytes || offset >= SoundBufferBytes) return 0;
  // The writer only touches bytes the player has already played, so the
  // ring needs no lock of its own.
  const uint32_t tail = SoundBufferBytes - offset;
  *first = Ring + offset;
  if (bytes <= tail) {
    *firstBytes = bytes;
    *second = nullptr;
    *secondBytes = 0;
  } else {
    *firstBytes = tail;
    *second = Ring;
    *secondBytes = bytes - tail;
  }
  LockedBytes = bytes;
  return 1;
}

void UnlockSoundRing() {
  const uint64_t end = PlayedAtCursor + SoundBufferBytes;
  const uint64_t start = end - LockedBytes;
  const uint64_t until = FreshUntil.load(std::memory_order_relaxed);
  if (until == 0 || until < start) FreshFrom.store(start, std::memory_order_relaxed);
  FreshUntil.store(end, std::memory_order_release);
}

uint32_t SoundRingUnderruns() { return Underruns.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// The player's side
// ---------------------------------------------------------------------------

uint64_t SoundRingPlayed() { return Played.load(std::memory_order_acquire); }

void PlaySoundRing(uint8_t* out, uint32_t bytes) {
  const uint64_t played = Played.load(std::memory_order_relaxed);
  const uint64_t until = FreshUntil.load(std::memory_order_acquire);
  if (until != 0 && played + bytes > until && StallCounted != until) {
    StallCounted = until;
    Underruns.fetch_add(1, std::memory_order_relaxed);
  }
  if (out) CopyFresh(played, out, bytes);
  Played.store(played + bytes, std::memory_order_release);
}

void ReadSoundRing(uint64_t from, uint8_t* out, uint32_t bytes) { CopyFresh(from, out, bytes); }

void DropSoundRing() {
  SilentUntil.store(FreshUntil.load(std::memory_order_acquire), std::memory_order_release);
}
