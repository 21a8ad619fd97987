// The stage: an 800 x 600 framebuffer the show draws into as if it were the
// window. Each frame it is scaled into the window, centred with black bars
// so that 4:3 holds on any window and screen (FitStage), one to one where
// the window is the stage's own size. The SDL and Windows backends show
// their pictures through it; nothing above platform/ includes this header.
#pragma once

#include <cstdint>

#include "platform/stage_fit.h"
#include "platform/stage_size.h"

// Whether a stage with depthBits of depth can be built on the current
// context: 0 when the context lacks framebuffer objects or refuses that
// depth.
int StageFormatUsable(int32_t depthBits);
// Builds the stage with depthBits of depth and leaves it bound; 1 when it is
// complete. On 0 nothing is left made and the caller reports the failure.
int CreateStage(int32_t depthBits);
// The stage's framebuffer name (0 before CreateStage and after DeleteStage).
unsigned StageFramebuffer();
// Scales the stage into the window's framebuffer of windowWidth x
// windowHeight, centred with black bars, and leaves the stage bound again
// with the show's scissor, write mask and clear colour as it left them. The
// backend swaps the window's buffers afterwards.
void PresentStage(int windowWidth, int windowHeight);
// Deletes the stage; the context must still be current.
void DeleteStage();
