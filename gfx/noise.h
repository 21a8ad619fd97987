// Classic 2D gradient noise over a lattice of up to 512 cells.
#pragma once

// Room for a lattice of 512 cells: 2 x 512 + 2 entries per table.
constexpr int NoiseMaxSize = 512;
constexpr int NoiseTableLength = 2 * NoiseMaxSize + 2;

extern int NoisePermutation[NoiseTableLength];
extern float NoiseGradients1[NoiseTableLength];
extern float NoiseGradients2[NoiseTableLength][2];
extern float NoiseGradients3[NoiseTableLength][3];
extern int NoiseSize;
extern int NoiseMask;
extern int NoiseStale;

// Sets the lattice size B and marks the tables for a rebuild before the next
// noise value. Returns 1, or 0 and changes nothing when B is not a power of
// two from 1 to 512.
int SetNoiseSize(int size);

// Rebuilds the tables for the current size from the C library's generator,
// reseeded with the same seed every time, so the tables are always the same.
void InitNoiseTables();

// Noise at (v[0], v[1]), about -1..1, repeating every NoiseSize units.
float Noise2(const float v[2]);
