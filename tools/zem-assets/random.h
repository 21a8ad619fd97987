// A small seeded generator for the tools' searches and pictures. Integer only,
// so the same seed gives the same result on every machine.
#pragma once

#include <cstdint>

struct ToolRandom {
  uint64_t state;
};

// The next 64 random bits (splitmix64).
inline uint64_t NextRandom(ToolRandom& random) {
  uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A value from 0 to bound - 1; bound must be positive.
inline uint32_t RandomBelow(ToolRandom& random, uint32_t bound) {
  return static_cast<uint32_t>(NextRandom(random) % bound);
}
