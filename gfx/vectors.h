// Small vector helpers over float pairs and triples.
#pragma once

// Scale in place to length 1; a zero vector stays zero.
void Normalize2(float v[2]);
void Normalize3(float v[3]);

// The value limited to 0..1.
float Clamp01(float v);

float Dot3(const float a[3], const float b[3]);

// destination = source / |source|, or (0, 0, 0) for a zero source. The two
// may be the same triple.
void NormalizeVec3(float destination[3], const float source[3]);

// Normalises in place and maps each component from -1..1 to 0..1.
void PackDirection(float v[3]);

// Rotates (x, z) by `angle` degrees about the y axis, in place.
void RotateXZ(float angle, float v[3]);
