// The echo lines and their one-sample step.
#include "music/echo.h"

#include <cstdlib>
#include <cstring>

int32_t EchoLineLength = 88200;

float* EchoLineLeft[MaxVoices];
int32_t EchoWriteLeft[MaxVoices];
int32_t EchoReadLeft[MaxVoices];
float* EchoLineRight[MaxVoices];
int32_t EchoWriteRight[MaxVoices];
int32_t EchoReadRight[MaxVoices];

namespace {

void* CallocBlock(size_t bytes) { return std::calloc(1, bytes); }

// `value` in every slot except slot 2, which holds 0: voice 2 plays dry.
constexpr VoiceTable EchoTable(float value) {
  VoiceTable t{};
  for (int i = 0; i < MaxVoices; ++i) t[i] = i == 2 ? 0.0f : value;
  return t;
}

}  // namespace

// Left 0.5 s, right 0.3 s, heard at 0.4 and fed back at 0.6, so that each
// repeat is 0.24 of the one before.
const VoiceTable EchoDelayLeft = EchoTable(0.25f);
const VoiceTable EchoDelayRight = EchoTable(0.15f);
const VoiceTable EchoLevelLeft = EchoTable(0.4f);
const VoiceTable EchoLevelRight = EchoTable(0.4f);
const VoiceTable EchoFeedbackLeft = EchoTable(0.6f);
const VoiceTable EchoFeedbackRight = EchoTable(0.6f);

void* (*EchoLineAlloc)(size_t bytes) = CallocBlock;

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

int SetUpEchoLines() {
  const size_t bytes = static_cast<size_t>(EchoLineLength) * sizeof(float);
  int complete = 1;
  for (int slot = 0; slot < MaxVoices; ++slot) {
    float** lines[2] = {&EchoLineLeft[slot], &EchoLineRight[slot]};
    for (float** line : lines) {
      if (*line)
        std::memset(*line, 0, bytes);
      else
        *line = static_cast<float*>(EchoLineAlloc(bytes));
      if (!*line) complete = 0;
    }
    // The write index starts at 1, so a delay of 0 reads the slot just
    // behind the write and the line delays by its full length.
    EchoWriteLeft[slot] = 1;
    EchoWriteRight[slot] = 1;
    SetEchoDelay(EchoDelayLeft[slot], EchoReadLeft[slot], EchoWriteLeft[slot]);
    SetEchoDelay(EchoDelayRight[slot], EchoReadRight[slot], EchoWriteRight[slot]);
  }
  return complete;
}

void FreeEchoLines() {
  for (int slot = 0; slot < MaxVoices; ++slot) {
    std::free(EchoLineLeft[slot]);
    std::free(EchoLineRight[slot]);
    EchoLineLeft[slot] = EchoLineRight[slot] = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Delay and step
// ---------------------------------------------------------------------------

void SetEchoDelay(float fraction, int32_t& readIndex, const int32_t& writeIndex) {
  readIndex = static_cast<int32_t>(static_cast<double>(writeIndex) -
                                   static_cast<double>(EchoLineLength) * static_cast<double>(fraction));
  if (readIndex > EchoLineLength - 1) readIndex -= EchoLineLength;
  if (readIndex < 0) readIndex += EchoLineLength;
}
