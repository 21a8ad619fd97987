// The show controller: set-up, the phase timeline with the page cycle, and
// the two render passes of every frame.
#include "assets/logo.h"
#include "assets/grain.h"
#include "assets/pages.h"
#include "assets/unpack.h"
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
#include "show/stage.h"
#include "show/text_pages.h"
#include "show/tiles.h"

#include <cmath>
#include <cstdio>

int32_t ShowPhase = PhaseOpening;
int32_t LogoOnPieces = PiecesCarryLogo;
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

// LogoBackgroundColour for GL, its green and blue to three places.
const float LogoBackground[4] = {0.0f, 0.039f, 0.074f, 1.0f};

enum : int { StagingBytes = ShowTextureSize * ShowTextureSize * 4 };

// The scissor rectangles of the scene target: the target repeats, so a span
// of texels past one edge wraps round to the other, and one span makes up to
// four rectangles.
struct TargetRect {
  int x, y, width, height;
};
constexpr int MostSpanRects = 4;

// The logo scene in SceneTarget does not change while its pieces fall: the
// span it was last drawn over, or an empty span once anything else has been
// drawn there. The pieces only ever leave, so their span shrinks and the
// logo is drawn once per shatter.
static int LogoSceneSpan[4] = {0, 0, 0, 0};

// 0 when the newest update rebuilt the pieces, changed the phase or the
// page: nothing moves smoothly across it, and frames draw the newest update.
static int BlendsAcrossUpdate = 0;

//----------------------------------------------------------------------------
// Set-up
//----------------------------------------------------------------------------

// Writes "zem: ", what and a line end to the standard error stream. Through
// fputs, not the printf family: the Windows intro links no formatting code.
static void ReportLine(const char* what) {
  std::fputs("zem: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
}

// The show cannot run without its staging blocks or its render target; set-up
// then ends quietly and the shell skips the frame loop.
static int SetUpFails(const char* what) {
  ReportLine(what);
  return 0;
}

// Splits the half-open span [low, high) of a repeating axis of `size` texels
// into at most two runs inside 0 ... size; returns their number.
static int WrapSpan(int low, int high, int size, int start[2], int length[2]) {
  if (high - low >= size) {
    start[0] = 0;
    length[0] = size;
    return 1;
  }
  const int first = ((low % size) + size) % size;
  const int total = high - low;
  start[0] = first;
  length[0] = first + total <= size ? total : size - first;
  if (length[0] == total) return 1;
  start[1] = 0;
  length[1] = total - length[0];
  return 2;
}

// The rectangles of SceneTarget that cover span (x0, y0, x1, y1); returns
// their number.
static int SpanRects(const int span[4], TargetRect rects[MostSpanRects]) {
  int xStart[2], xLength[2], yStart[2], yLength[2];
  const int columns = WrapSpan(span[0], span[2], SceneTarget.width, xStart, xLength);
  const int rows = WrapSpan(span[1], span[3], SceneTarget.height, yStart, yLength);
  int count = 0;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) rects[count++] = {xStart[i], yStart[j], xLength[i], yLength[j]};
  return count;
}

// Set-up the opening does not need: the text pages, then the grain's
// layers, one a frame.
enum : int { LaterSetUpSteps = PageTextCount + GrainLayerCount };
static int LaterSetUpDone = LaterSetUpSteps;

static void MakeLaterSetUpStep(int step) {
  if (step < PageTextCount)
    RenderTextPage(PageTexts[step], PageTextLengths[step], step);
  else
    CreateGrainLayer(GrainLayers[step - PageTextCount]);
}

static void DoLaterSetUpStep() { MakeLaterSetUpStep(LaterSetUpDone++); }

// 1 once the first frame has been drawn.
static int FirstFrameDrawn = 0;

// While the opening runs, one step of the later set-up a frame from its
// second frame on, so that the first comes as soon as set-up allows and no
// frame carries much of it; before anything else is drawn, all that is left.
static void FinishSetUp() {
  if (ShowPhase == PhaseOpening) {
    if (FirstFrameDrawn && LaterSetUpDone < LaterSetUpSteps) DoLaterSetUpStep();
    FirstFrameDrawn = 1;
    return;
  }
  while (LaterSetUpDone < LaterSetUpSteps) DoLaterSetUpStep();
}

// The fixed GL state; the pieces bring their own lighting.
static void SetFixedGLState() {
  glEnable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

int SetUpShow() {
  // The logo and the font, from the forms the program carries them in.
  UnpackAssets();
  InitTextureExt();
  if (!InitFramebufferExt()) return SetUpFails("no framebuffer objects: the scene render target cannot be made");

  LogoStagingBuffer = static_cast<uint32_t*>(AllocZeroedBlock(StagingBytes));
  if (!LogoStagingBuffer) return SetUpFails("cannot allocate the logo staging block");
  // The picture lands upright in the texture's upper-left corner; the rest
  // holds its background colour, transparent.
  BlitIndexedImage(LogoStagingBuffer, LogoPicture, LogoPalette, LogoWidth, LogoWidth, LogoHeight,
                   ShowTextureSize, ShowTextureSize, 0, 0, LogoBackgroundColour & 0x00FFFFFFu);
  LogoTexture = CreateTexture(LogoStagingBuffer, ShowTextureSize, 0);

  ResetTileColors();

  if (!CreateRenderTarget(&SceneTarget, ShowTextureSize, ShowTextureSize))
    return SetUpFails("cannot make the scene render target");
  for (int& edge : LogoSceneSpan) edge = 0;

  BuildPieces(LogoOnPieces);

  PageStagingBuffer = static_cast<uint32_t*>(AllocZeroedBlock(StagingBytes));
  if (!PageStagingBuffer) return SetUpFails("cannot allocate the page staging block");
  PageIndex = 0;
  PageCount = PageTextCount;
  // The text pages and the grain are first drawn in the page cycle: they
  // are made while the opening runs (FinishSetUp).
  LaterSetUpDone = 0;
  FirstFrameDrawn = 0;
  // Every set-up makes the same grain, so that a remake can make it again.
  RestartGrainNoise();

  SetFixedGLState();

  // Starts the audio stream silently; the opening lets it play.
  LoadModule(PlatformMainWindow());
  return 1;
}

void RemakeShowGraphics() {
  RenewGLContext();
  // The logo's staging block still holds the picture as set-up blitted it.
  LogoTexture = CreateTexture(LogoStagingBuffer, ShowTextureSize, 0);
  // A target that cannot be made again leaves the pieces without their
  // scene; the show runs on regardless.
  CreateRenderTarget(&SceneTarget, ShowTextureSize, ShowTextureSize);
  for (int& edge : LogoSceneSpan) edge = 0;
  // The later set-up's steps done so far, in their order; the rest follow
  // as before.
  RestartGrainNoise();
  for (int step = 0; step < LaterSetUpDone; ++step) MakeLaterSetUpStep(step);
  SetFixedGLState();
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
      LogoOnPieces = PiecesCarryPage;
      BuildPieces(LogoOnPieces);
    }
  } else {
    MovePieces(dt);
  }

  // The last piece to go is 449 when the pieces start in array order and 0
  // in reverse order.
  if (LogoOnPieces) {
    if (Pieces[PieceCount - 1].y < -1000.0f) HoldingPage = 1;
  } else if (Pieces[0].y < -600.0f) {
    LogoOnPieces = PiecesCarryLogo;
    PageIndex += 1;
    if (PageIndex >= PageCount) PageIndex = 0;
    TintIndex += 1;
    if (TintIndex >= GrainTintCount) TintIndex = 0;
    BuildPieces(LogoOnPieces);
  }
}

void UpdateShow(float dt) {
  const int32_t phase = ShowPhase, logoOnPieces = LogoOnPieces, page = PageIndex;
  switch (ShowPhase) {
    case PhaseOpening:
      KeepOpening();
      UpdateOpening(dt);
      break;
    case PhaseTileReveal:
      KeepTileColors();
      UpdateTileReveal(dt);
      break;
    case PhasePageCycle:
      KeepPiecePoses();
      UpdatePageCycle(dt);
      break;
    default: break;
  }
  // The pieces are rebuilt exactly when they change what they carry.
  BlendsAcrossUpdate = phase == ShowPhase && logoOnPieces == LogoOnPieces && page == PageIndex;
  // A left click sets the Escape entry too.
  if (KeyState[VK_CODE_ESCAPE] == 1) PostQuit();
}

//----------------------------------------------------------------------------
// Render
//----------------------------------------------------------------------------

// The picture fills the logo texture's upper-left corner; this centre of the
// texture puts it upright in the middle of the window at x 77.5 ... 722.5,
// y 152.5 ... 447.5 (stage units, y downward).
constexpr float LogoCentreX = 589.5f;
constexpr float LogoCentreY = 664.5f;

void DrawLogoScene() {
  DrawColorQuad(0.0f, 0.0f, -1.0f, LogoBackground[0], LogoBackground[1], LogoBackground[2],
                LogoBackground[3], StageWidth, StageHeight);
  // Beyond the picture the texture is transparent and blends to nothing:
  // the logo is drawn only over the window pixels of the picture, a pixel
  // wider all round (GL's y upward).
  const double half = static_cast<int>(ShowTextureSize) / 2.0;
  const double left = LogoCentreX - half, top = LogoCentreY - half;
  const int picture[4] = {static_cast<int>(std::floor(left)) - 1,
                          StageHeight - static_cast<int>(std::ceil(top + LogoHeight)) - 1,
                          static_cast<int>(std::ceil(left + LogoWidth)) + 1,
                          StageHeight - static_cast<int>(std::floor(top)) + 1};
  int clip[4];
  StageClip(clip);
  if (!ClipInside(clip, picture)) return;
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  DrawTexturedQuad(LogoCentreX, LogoCentreY, 1024.0f, 1024.0f, Unturned, static_cast<int>(LogoTexture), UnitScale,
                   TextureMirrored, GL_NEAREST, NoTextureOffset);
}

// Where a page's texel box (text_pages.h) lands when the page's column u is
// drawn at pixel x = ax + bx u and its row v at pixel y = ay + by v (y
// upward): the pixels x0, y0, x1, y1 (half-open) that hold it, a pixel wider
// all round, so that nearest sampling beyond them reads only transparent
// texels.
static void PlacePageBox(const int32_t box[4], double ax, double bx, double ay, double by, int out[4]) {
  const double x0 = ax + bx * box[0], x1 = ax + bx * box[2];
  const double y0 = ay + by * box[1], y1 = ay + by * box[3];
  out[0] = static_cast<int>(std::floor(x0 < x1 ? x0 : x1)) - 1;
  out[1] = static_cast<int>(std::floor(y0 < y1 ? y0 : y1)) - 1;
  out[2] = static_cast<int>(std::ceil(x0 < x1 ? x1 : x0)) + 1;
  out[3] = static_cast<int>(std::ceil(y0 < y1 ? y1 : y0)) + 1;
}

static int SpanHolds(const int outer[4], const int inner[4]) {
  return outer[0] <= inner[0] && outer[1] <= inner[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

// Draws into SceneTarget the picture that the pieces carry. The stage's
// 800 x 600 units are stretched over the 1024 x 1024 target, at positions
// chosen so that the pieces show it where the screen pass draws it. Only the
// texels of span, those the pieces of this frame sample, are drawn, one
// scissor rectangle at a time; the depth buffer is never used, so never
// cleared.
static void RenderScenePass(const int span[4]) {
  TargetRect rects[MostSpanRects];
  const int rectCount = SpanRects(span, rects);
  BeginRenderTarget(&SceneTarget);
  glEnable(GL_SCISSOR_TEST);
  PushScreenOrtho(StageWidth, StageHeight);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_FLAT);
  glDisable(GL_DEPTH_TEST);
  for (int i = 0; i < rectCount; ++i) {
    const TargetRect& rect = rects[i];
    glScissor(rect.x, rect.y, rect.width, rect.height);
    if (LogoOnPieces) {
      // The opaque background covers the whole target: no clear beneath it.
      glDisable(GL_BLEND);
      DrawColorQuad(0.0f, 0.0f, -1.0f, LogoBackground[0], LogoBackground[1], LogoBackground[2],
                    LogoBackground[3], StageWidth, StageHeight);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      DrawTexturedQuad(448.0f, 226.0f, StageWidth, StageHeight, Unturned, static_cast<int>(LogoTexture), UnitScale,
                       TextureUnmirrored, GL_NEAREST, NoTextureOffset);
    } else {
      // The grain is added onto black and covers the whole target: its own
      // noise, with nothing cleared beneath it.
      // DrawGrain pushes its own projection; the stack must be one deep again.
      PopScreenOrtho();
      DrawGrainOntoBlack(0.0f, 0.0f, StageWidth, StageHeight, 0.0f, 0.0f, 1.0f, 1.0f);
      PushScreenOrtho(StageWidth, StageHeight);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      // The page, mirrored, over the stage's 800 x 600 units from (-100, 140):
      // its column u lands at target x (u x 800 / 1024 - 100) x 1024 / 800
      // and its row v at target y (600 - 740 + v x 600 / 1024) x 1024 / 600
      // (upward). Only over its boxes.
      const PageBoxes& boxes = PageTextBoxes[PageIndex];
      const double across = static_cast<double>(SceneTarget.width) / StageWidth;
      const double down = static_cast<double>(SceneTarget.height) / StageHeight;
      for (int b = 0; b < boxes.count; ++b) {
        int inTarget[4];
        PlacePageBox(boxes.box[b], -100.0 * across, StageWidth / 1024.0 * across, (StageHeight - 740.0) * down,
                     StageHeight / 1024.0 * down, inTarget);
        const int within[4] = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
        if (!ClipInside(within, inTarget)) continue;
        DrawTexturedQuad(300.0f, 440.0f, StageWidth, StageHeight, Unturned, static_cast<int>(PageTextures[PageIndex]),
                         UnitScale, TextureMirrored, GL_NEAREST, NoTextureOffset);
      }
    }
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  PopScreenOrtho();
  EndRenderTarget();
  for (int k = 0; k < 4; ++k) LogoSceneSpan[k] = LogoOnPieces ? span[k] : 0;
}

// What lies beneath the pieces is drawn only where they let it show: the
// pieces at rest hide all of the band, those that have left uncover the box
// PiecesUncover gives. Returns 0 when nothing beneath can show; else the
// scissor holds the part of the band to draw.
static int ClipToUncovered() {
  int box[4];
  return PiecesUncover(box) && ClipToStageBandBox(box);
}

// Draws onto the window what lies beneath, the 450 pieces and the frame.
// RenderShow has cleared the window already.
static void RenderScreenPass() {
  glViewport(0, 0, DisplayWidth, DisplayHeight);
  ClipToStageBand();

  if (!ClipToUncovered()) {
    // The pieces at rest hide everything beneath them.
  } else if (LogoOnPieces) {
    // The text page on its grain; RenderShow has cleared the window black.
    DrawGrainOntoBlack(0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    PushScreenOrtho(StageWidth, StageHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The page texel for pixel from stage (400 - 512, 300 - 512): its column
    // u at window x u - 112, its row v at window y 812 - v (upward). Only
    // over its boxes.
    int clip[4];
    StageClip(clip);
    const PageBoxes& boxes = PageTextBoxes[PageIndex];
    for (int b = 0; b < boxes.count; ++b) {
      int onStage[4];
      PlacePageBox(boxes.box[b], 400.0 - 512.0, 1.0, StageHeight - (300.0 - 512.0), -1.0, onStage);
      if (!ClipInside(clip, onStage)) continue;
      DrawTexturedQuad(400.0f, 300.0f, 1024.0f, 1024.0f, Unturned, static_cast<int>(PageTextures[PageIndex]),
                       UnitScale, TextureUnmirrored, GL_NEAREST, NoTextureOffset);
    }
    PopScreenOrtho();
  } else {
    glDisable(GL_BLEND);
    PushScreenOrtho(StageWidth, StageHeight);
    DrawLogoScene();
    PopScreenOrtho();
  }

  ClipToStageBand();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, SceneTarget.colorTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  DrawPieces();

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  PushScreenOrtho(StageWidth, StageHeight);
  DrawFrameLines();
  PopScreenOrtho();
}

float FrameBetween(float between) { return BlendsAcrossUpdate ? between : 1.0f; }

void RenderShow(float frameBetween) {
  const float between = FrameBetween(frameBetween);
  FinishSetUp();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  switch (ShowPhase) {
    case PhaseOpening: RenderOpening(between); break;
    case PhaseTileReveal: RenderTileReveal(between); break;
    case PhasePageCycle: {
      // The scene target is seen only through the pieces; while none can
      // show (the held page) it is not drawn at all, nor while it still
      // holds the logo scene where the pieces sample it.
      int span[4];
      if (PreparePieces(SceneTarget.width, between, span) > 0 && !(LogoOnPieces && SpanHolds(LogoSceneSpan, span)))
        RenderScenePass(span);
      DropFacesAway();
      RenderScreenPass();
      break;
    }
    default: break;
  }
}
