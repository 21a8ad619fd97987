// The tints of the tumbling pieces and of the grain.
#include "assets/grain.h"
#include "assets/pieces.h"

// A piece at rest is lit from straight ahead, so these only show as it turns.
const float PieceTintRed[PieceTintCount] = {0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f};
const float PieceTintGreen[PieceTintCount] = {1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f};
const float PieceTintBlue[PieceTintCount] = {0.5f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f};

// Every layer turns through the four right angles in the same order.
const float GrainLayerAngles[GrainLayerCount][GrainStepCount] = {
    {0.0f, 90.0f, 180.0f, 270.0f}, {0.0f, 90.0f, 180.0f, 270.0f},
    {0.0f, 90.0f, 180.0f, 270.0f}, {0.0f, 90.0f, 180.0f, 270.0f},
    {0.0f, 90.0f, 180.0f, 270.0f}, {0.0f, 90.0f, 180.0f, 270.0f},
};

// Dim colours, added onto black under the text pages.
const float GrainTints[GrainTintCount][3] = {
    {0.1f, 0.2f, 0.3f}, {0.2f, 0.1f, 0.3f}, {0.1f, 0.3f, 0.2f}, {0.2f, 0.3f, 0.1f},
    {0.3f, 0.1f, 0.2f}, {0.3f, 0.2f, 0.1f}, {0.3f, 0.3f, 0.3f},
};
