// The show controller: set-up, the phase timeline with the page cycle, and
// the two render passes of every frame.
#include "assets/logo.h"
#include "assets/grain.h"
#include "assets/pages.h"
#include "gfx/extensions.h"
#include "gfx/gl.h"
#include "gfx/primitives.h"
#include "gfx/screen.h"
#include "gfx/render_target.h"
#include "gfx/texture.h"
#include "music/music.h"
#include "platform/platform.h"
#include "show/grain.h"
#include "show/opening.h"
#include "show/pieces.h"
#include "show/show.h"
#include "show/show_state.h"
#include "show/text_pages.h"
#include "show/tiles.h"

#include <cstdio>

int32_t ShowPhase = 0;
int32_t LogoOnPieces = 1;
int32_t HoldingPage = 0;
float HoldTimer = 0.0f;
int32_t PageIndex = 0;
int32_t PageCount = 0;
uint32_t TintIndex = 0;
uint32_t LogoTexture = 0;
uint32_t PageTextures[PageTextCount];
RenderTarget SceneTarget;
uint32_t* LogoStagingBuffer = nullptr;
uint32_t* PageStagingBuffer = nullptr;

const float LogoBackground[4] = {0.0f, 0.039f, 0.074f, 1.0f};

enum : int { StagingBytes = ShowTextureSize * ShowTextureSize * 4 };

//----------------------------------------------------------------------------
// Set-up
//----------------------------------------------------------------------------

// The show cannot run without its staging blocks or its render target; set-up
// then ends quietly and the shell skips the frame loop.
static int SetUpFails(const char* what) {
  std::fprintf(stderr, "zem: %s\n", what);
  return 0;
}

int SetUpShow() {
  InitTextureExt();
  if (!InitFramebufferExt()) return SetUpFails("no framebuffer objects: the scene render target cannot be made");

  LogoStagingBuffer = static_cast<uint32_t*>(AllocZeroedBlock(StagingBytes));
  if (!LogoStagingBuffer) return SetUpFails("cannot allocate the logo staging block");
  // The picture lands upright in the texture's upper-left corner; the rest
  // holds its background colour, transparent (bytes 0, 10, 19, 0).
  BlitIndexedImage(LogoStagingBuffer, LogoPicture, LogoPalette, LogoWidth, LogoWidth, LogoHeight,
                   ShowTextureSize, ShowTextureSize, 0, 0, 0x130A00u);
  LogoTexture = CreateTexture(LogoStagingBuffer, ShowTextureSize, 0);

  ResetTileColors();

  if (!CreateRenderTarget(&SceneTarget, ShowTextureSize, ShowTextureSize))
    return SetUpFails("cannot make the scene render target");

  BuildPieces(LogoOnPieces);

  PageStagingBuffer = static_cast<uint32_t*>(AllocZeroedBlock(StagingBytes));
  if (!PageStagingBuffer) return SetUpFails("cannot allocate the page staging block");
  PageIndex = 0;
  PageCount = 0;
  for (int page = 0; page < PageTextCount; ++page) {
    RenderTextPage(PageTexts[page], PageTextLengths[page], PageCount);
    PageCount += 1;
  }

  for (GrainLayer& layer : GrainLayers) CreateGrainLayer(layer);

  // The fixed GL state. The light is set while the modelview matrix is the
  // identity: a point on the view axis 10 units behind the eye.
  glEnable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glEnable(GL_NORMALIZE);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  const GLfloat lightPosition[4] = {0.0f, 0.0f, 10.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  glEnable(GL_LIGHT0);

  // Starts the audio stream silently; the opening lets it play.
  LoadModule(PlatformMainWindow());
  return 1;
}

void ReleaseWorkBuffers() {
  if (LogoStagingBuffer) FreeBlock(LogoStagingBuffer);
  if (PageStagingBuffer) FreeBlock(PageStagingBuffer);
  LogoStagingBuffer = nullptr;
  PageStagingBuffer = nullptr;
}

//----------------------------------------------------------------------------
// Update
//----------------------------------------------------------------------------

// Logo shatter, page hold, page shatter, next page and tint, without end.
static void UpdatePageCycle(float dt) {
  AnimateGrain(dt);

  if (HoldingPage) {
    HoldTimer = static_cast<float>(HoldTimer + 2.0 * dt);
    if (HoldTimer >= 20.0f) {
      HoldTimer = 0.0f;
      HoldingPage = 0;
      LogoOnPieces = 0;
      BuildPieces(0);
    }
  } else {
    MovePieces(dt);
  }

  // The last piece to go is 449 when the pieces start in array order and 0
  // in reverse order.
  if (LogoOnPieces) {
    if (Pieces[PieceCount - 1].y < -1000.0f) HoldingPage = 1;
  } else if (Pieces[0].y < -600.0f) {
    LogoOnPieces = 1;
    PageIndex += 1;
    if (PageIndex >= PageCount) PageIndex = 0;
    TintIndex += 1;
    if (TintIndex >= GrainTintCount) TintIndex = 0;
    BuildPieces(1);
  }
}

void UpdateShow(float dt) {
  switch (ShowPhase) {
    case 0: UpdateOpening(dt); break;
    case 1: UpdateTileReveal(dt); break;
    case 2: UpdatePageCycle(dt); break;
    default: break;
  }
  // A left click sets the Escape entry too.
  if (KeyState[VK_CODE_ESCAPE] == 1) PostQuit();
}

//----------------------------------------------------------------------------
// Render
//----------------------------------------------------------------------------

void DrawLogoScene() {
  DrawColorQuad(0.0f, 0.0f, -1.0f, LogoBackground[0], LogoBackground[1], LogoBackground[2],
                LogoBackground[3], 800.0f, 600.0f);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // The picture fills the texture's upper-left corner; this centre puts it
  // upright in the middle of the window at x 77.5 ... 722.5, y 152.5 ... 447.5.
  DrawTexturedQuad(589.5f, 664.5f, 1024.0f, 1024.0f, 0.0f, static_cast<int>(LogoTexture), 1.0f, 0, GL_NEAREST, 0.0f);
}

// Draws into SceneTarget the picture that the pieces carry. The 800 x 600
// units are stretched over the 1024 x 1024 target, at positions chosen so
// that the pieces show it where the screen pass draws it.
static void RenderScenePass() {
  BeginRenderTarget(&SceneTarget);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PushScreenOrtho(800, 600);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (LogoOnPieces) {
    glDisable(GL_BLEND);
    DrawColorQuad(0.0f, 0.0f, -1.0f, LogoBackground[0], LogoBackground[1], LogoBackground[2],
                  LogoBackground[3], 800.0f, 600.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(448.0f, 226.0f, 800.0f, 600.0f, 0.0f, static_cast<int>(LogoTexture), 1.0f, 1, GL_NEAREST, 0.0f);
  } else {
    // DrawGrain pushes its own projection; the stack must be one deep again.
    PopScreenOrtho();
    DrawGrain(0.0f, 0.0f, 800.0f, 600.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    PushScreenOrtho(800, 600);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(300.0f, 440.0f, 800.0f, 600.0f, 0.0f, static_cast<int>(PageTextures[PageIndex]), 1.0f, 0, GL_NEAREST, 0.0f);
  }
  glDisable(GL_BLEND);
  PopScreenOrtho();
  EndRenderTarget();
}

// Draws onto the window what lies beneath, the 450 pieces and the frame.
static void RenderScreenPass() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glViewport(0, 0, DisplayWidth, DisplayHeight);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 13, 800, 573);

  if (LogoOnPieces) {
    // The text page on its grain; blending stays on from DrawGrain.
    DrawGrain(0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PushScreenOrtho(800, 600);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawTexturedQuad(400.0f, 300.0f, 1024.0f, 1024.0f, 0.0f, static_cast<int>(PageTextures[PageIndex]), 1.0f, 1, GL_NEAREST, 0.0f);
    PopScreenOrtho();
  } else {
    glDisable(GL_BLEND);
    PushScreenOrtho(800, 600);
    DrawLogoScene();
    PopScreenOrtho();
  }

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, SceneTarget.colorTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  for (const Piece& piece : Pieces) DrawPiece(piece);

  glViewport(0, 0, 800, 600);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  PushScreenOrtho(800, 600);
  DrawScanLine(1.0f, 14.0f);
  DrawScanLine(1.0f, 588.0f);
  PopScreenOrtho();
}

void RenderShow() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  switch (ShowPhase) {
    case 0: RenderOpening(); break;
    case 1: RenderTileReveal(); break;
    case 2:
      RenderScenePass();
      RenderScreenPass();
      break;
    default: break;
  }
}
