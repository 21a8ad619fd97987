// The capture's sound as a WAV file, written under a temporary name.
#pragma once

#include <cstdint>
#include <string>

// The most sound frames one WAV file can hold.
int64_t WavCapacityFrames();

// Starts the file for `path`; an empty string on success, the reason
// otherwise.
std::string OpenWavOutput(const std::string& path);

// Appends frames (16-bit stereo, left first); the reason once a write failed.
std::string AppendWavOutput(const int16_t* frames, uint32_t count);

// Writes the final header and renames the file to its final name; an empty
// string on success, the reason otherwise.
std::string FinishWavOutput(bool force);
