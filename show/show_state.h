// The state that ties the show's phases together, and the logo scene that
// several phases draw.
#pragma once

#include "assets/pages.h"
#include "gfx/render_target.h"

#include <cstdint>

// The phases in the order they come; ShowPhase only ever increases.
enum : int32_t { PhaseOpening = 0, PhaseTileReveal = 1, PhasePageCycle = 2 };
extern int32_t ShowPhase;
// PiecesCarryLogo: the pieces carry the logo scene over the text page;
// PiecesCarryPage: they carry the page over the logo scene. Also the argument
// of BuildPieces, which chooses from it the order in which they start.
enum : int32_t { PiecesCarryPage = 0, PiecesCarryLogo = 1 };
extern int32_t LogoOnPieces;
// 1 while a text page is held between two shatters; the pieces stay put.
extern int32_t HoldingPage;
// Clock of the hold; grows by 2 x dt per update, ends at 20 (ten seconds).
extern float HoldTimer;
// The page in use, 0 ... PageCount - 1, and the number of page textures made.
extern int32_t PageIndex;
extern int32_t PageCount;
// 0 ... 6, advanced at every page change; the grain's colour.
extern uint32_t TintIndex;

enum : int { ShowTextureSize = 1024 };

extern uint32_t LogoTexture;
extern uint32_t PageTextures[PageTextCount];
// 1024 x 1024; every frame of phase 2 draws into it the scene that the
// pieces carry, and its colour texture is the pieces' texture.
extern RenderTarget SceneTarget;
// 4 MiB blocks of 1024 x 1024 RGBA pixels: the logo before upload, and each
// text page in turn.
extern uint32_t* LogoStagingBuffer;
extern uint32_t* PageStagingBuffer;

// The value drawn `between` of the way from the update before the newest
// (before) to the newest (newest): a + (b - a) x t, so that equal ends stay
// exact, and exactly the newest at 1.
inline float DrawnBetween(float before, float newest, float between) {
  if (between >= 1.0f) return newest;
  return before + (newest - before) * between;
}

// The share a frame draws at: `between`, or 1 when the newest update rebuilt
// the pieces or changed the phase or the page, where nothing moves smoothly.
float FrameBetween(float between);

// Background colour of the logo scene.
extern const float LogoBackground[4];

// The logo scene at full window size, inside a PushScreenOrtho(StageWidth,
// StageHeight) and a scissor rectangle set through show/stage.h that the
// caller has set: background colour, then the logo centred. Leaves the
// scissor narrowed to the logo's picture.
void DrawLogoScene();
