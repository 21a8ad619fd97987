// The shatter pieces: build, motion and drawing.
#include "show/pieces.h"

#include "gfx/animators.h"
#include "gfx/frustum.h"
#include "gfx/gl.h"
#include "show/show_state.h"
#include "platform/stage_size.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

Piece Pieces[PieceCount];
float FallAcceleration = 20.0f;

namespace {

// What moves smoothly of a piece, as the update before the newest left it.
struct PiecePose {
  float y, z, rotX, rotY, rotZ;
};
PiecePose PosesBefore[PieceCount];

// Where each piece lies in window pixels while it rests (x0, y0, x1, y1,
// with a pixel of margin), known from the first frame that draws it at rest.
// The pieces at rest are opaque and, drawn together, leave no pixel of the
// band uncovered; a piece that has moved, or is not drawn, uncovers its box.
int RestBoxes[PieceCount][4];
bool RestBoxKnown[PieceCount];
// This frame: whether the pieces hide everything beneath them, or else the
// box (all known boxes of uncovering pieces together) that they may not.
bool CoverWhole = false;
int UncoveredBox[4];

}  // namespace

//----------------------------------------------------------------------------
// Build
//----------------------------------------------------------------------------

void FaceNormal(float out[3], const float pt1[3], const float pt2[3], const float pt3[3]) {
  const float d1[3] = {pt2[0] - pt1[0], pt2[1] - pt1[1], pt2[2] - pt1[2]};
  const float d2[3] = {pt3[0] - pt1[0], pt3[1] - pt1[1], pt3[2] - pt1[2]};
  out[0] = static_cast<float>(static_cast<double>(d1[1]) * d2[2] - static_cast<double>(d1[2]) * d2[1]);
  out[1] = static_cast<float>(static_cast<double>(d1[2]) * d2[0] - static_cast<double>(d1[0]) * d2[2]);
  out[2] = static_cast<float>(static_cast<double>(d1[0]) * d2[1] - static_cast<double>(d1[1]) * d2[0]);
}

// Texture coordinates of one piece at rest: each corner turned by the layout
// angle, one mesh unit being 32 layout pixels, 1/32 of the 1024-texel target.
static void FillTexCoords(Piece& piece, const PieceShape& shape) {
  const float radians = static_cast<float>(piece.angle * (3.14159265358979323846 / 180.0));
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  for (int t = 0; t < shape.triangleCount; ++t)
    for (int corner = 0; corner < 3; ++corner) {
      const float* v = &shape.vertices[3 * shape.indices[3 * t + corner]];
      const float across = static_cast<float>(static_cast<double>(v[0]) * c - static_cast<double>(v[1]) * s);
      const float up = static_cast<float>(static_cast<double>(v[0]) * s + static_cast<double>(v[1]) * c);
      piece.texCoords[9 * t + 3 * corner] = static_cast<float>(across / 32.0);
      piece.texCoords[9 * t + 3 * corner + 1] = static_cast<float>(-(up / 32.0));
    }
}

void BuildPieces(int32_t flag) {
  for (Piece& piece : Pieces) std::free(piece.texCoords);
  std::memset(Pieces, 0, sizeof Pieces);
  std::memset(RestBoxKnown, 0, sizeof RestBoxKnown);
  FallAcceleration = 20.0f;

  // Each piece waits 0.01 s longer than the one before it in the chosen
  // order: in array order piece 0 goes at once, in reverse piece 449 after
  // 0.01 s.
  int k = flag ? 0 : PieceCount;
  for (int i = 0; i < PieceCount; ++i) {
    const PiecePlacement& place = PieceLayout[i];
    Piece& piece = Pieces[i];
    piece.x = static_cast<float>(place.x);
    piece.y = static_cast<float>(place.y);
    piece.z = -19.0f;
    piece.texU = static_cast<float>(piece.x / 1024.0);
    piece.texV = static_cast<float>(-(piece.y / 1024.0));
    piece.angle = static_cast<float>(place.angle);
    piece.rotZ = piece.angle;
    piece.delay = static_cast<float>(k * static_cast<double>(0.01f));

    piece.fallSpeed = RandomRange(3.0f, 10.0f);
    piece.spinTargetX = RandomRange(100.0f, 360.0f);
    piece.spinTargetY = RandomRange(-160.0f, 160.0f);
    piece.spinTargetZ = RandomRange(-160.0f, 160.0f);
    piece.shape = place.shape;
    piece.tintRed = static_cast<int32_t>(RandomRange(0.0f, 6.0f));
    piece.tintGreen = static_cast<int32_t>(RandomRange(0.0f, 6.0f));
    piece.tintBlue = static_cast<int32_t>(RandomRange(0.0f, 6.0f));

    const PieceShape& shape = PieceShapes[place.shape];
    piece.texCoords = static_cast<float*>(std::calloc(9 * shape.triangleCount, sizeof(float)));
    if (piece.texCoords) FillTexCoords(piece, shape);

    k += flag ? 1 : -1;
  }

  for (PieceShape& shape : PieceShapes) {
    std::free(shape.normals);
    shape.normals = static_cast<float*>(std::calloc(3 * shape.triangleCount, sizeof(float)));
    if (!shape.normals) continue;
    for (int t = 0; t < shape.triangleCount; ++t)
      FaceNormal(&shape.normals[3 * t], &shape.vertices[3 * shape.indices[3 * t]],
                 &shape.vertices[3 * shape.indices[3 * t + 1]], &shape.vertices[3 * shape.indices[3 * t + 2]]);
  }
  KeepPiecePoses();
}

//----------------------------------------------------------------------------
// Motion
//----------------------------------------------------------------------------

void KeepPiecePoses() {
  for (int i = 0; i < PieceCount; ++i) {
    const Piece& piece = Pieces[i];
    PosesBefore[i] = {piece.y, piece.z, piece.rotX, piece.rotY, piece.rotZ};
  }
}

void MovePieces(float dt) {
  for (Piece& piece : Pieces) {
    // A piece whose delay runs out in this update moves from the next one.
    if (piece.delay > 0.0f) {
      piece.delay = static_cast<float>(piece.delay - dt);
      continue;
    }
    piece.delay = 0.0f;
    piece.y = static_cast<float>(piece.y - static_cast<double>(piece.fallSpeed) * dt);
    // The speed grows per update, not per second.
    piece.fallSpeed = static_cast<float>(piece.fallSpeed + static_cast<double>(FallAcceleration));
    piece.rotX = static_cast<float>(piece.rotX - static_cast<double>(piece.spinX) * dt);
    piece.rotY = static_cast<float>(piece.rotY + static_cast<double>(piece.spinY) * dt);
    piece.rotZ = static_cast<float>(piece.rotZ + static_cast<double>(piece.spinZ) * dt);
    EaseToward(&piece.z, -29.0f, 400.0f, 0.1f, dt, EaseLimited);
    StepToward(400.0f, &piece.spinX, piece.spinTargetX, dt);
    StepToward(400.0f, &piece.spinY, piece.spinTargetY, dt);
    StepToward(400.0f, &piece.spinZ, piece.spinTargetZ, dt);
  }
}

//----------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------

Piece DrawnPiece(int index, float between) {
  Piece piece = Pieces[index];
  const PiecePose& before = PosesBefore[index];
  piece.y = DrawnBetween(before.y, piece.y, between);
  piece.z = DrawnBetween(before.z, piece.z, between);
  piece.rotX = DrawnBetween(before.rotX, piece.rotX, between);
  piece.rotY = DrawnBetween(before.rotY, piece.rotY, between);
  piece.rotZ = DrawnBetween(before.rotZ, piece.rotZ, between);
  return piece;
}

// Receding pieces darken slightly and turn slightly transparent: at depth
// -29 every channel loses 0.04. Lit from straight ahead the tints do not show.
void PieceColor(const Piece& piece, float rgba[4]) {
  const double fade = (-piece.z - 19.0) * 0.004;
  rgba[0] = static_cast<float>(PieceTintRed[piece.tintRed] + 0.35 - fade);
  rgba[1] = static_cast<float>(PieceTintGreen[piece.tintGreen] + 0.35 - fade);
  rgba[2] = static_cast<float>(PieceTintBlue[piece.tintBlue] + 0.35 - fade);
  rgba[3] = static_cast<float>(1.0 - fade);
  for (int i = 0; i < 4; ++i)
    if (rgba[i] > 1.0f) rgba[i] = 1.0f;
}

namespace {

// One corner of the batched pieces: where it lands in clip space, its lit
// colour and its point on the scene target.
struct PieceVertex {
  float position[4];
  float color[4];
  float texCoord[2];
};

// The largest shape (S, mirrored S and T) has 28 triangles.
constexpr int MostPieceTriangles = 28;
constexpr int PieceVertexCapacity = PieceCount * MostPieceTriangles * 3;
PieceVertex PieceVertices[PieceVertexCapacity];
// The corners PreparePieces made for this frame.
int PreparedCount = 0;

// The light the pieces are lit by: a point on the view axis 10 units behind
// the eye, in eye coordinates.
constexpr double LightZ = 10.0;
// GL's scene ambient, 0.2 of the material colour.
constexpr double SceneAmbient = 0.2;

// Row-major rotation by rotX about x, then rotY about y, then rotZ about z,
// each about the piece's own axes: the product glRotatef would build.
void PieceRotation(const Piece& piece, double r[9]) {
  const double toRadians = 3.14159265358979323846 / 180.0;
  const double cx = std::cos(piece.rotX * toRadians), sx = std::sin(piece.rotX * toRadians);
  const double cy = std::cos(piece.rotY * toRadians), sy = std::sin(piece.rotY * toRadians);
  const double cz = std::cos(piece.rotZ * toRadians), sz = std::sin(piece.rotZ * toRadians);
  // Rx * Ry, then times Rz.
  const double a[9] = {cy, 0.0, sy, sx * sy, cx, -sx * cy, -cx * sy, sx, cx * cy};
  for (int row = 0; row < 3; ++row) {
    r[3 * row] = a[3 * row] * cz + a[3 * row + 1] * sz;
    r[3 * row + 1] = -a[3 * row] * sz + a[3 * row + 1] * cz;
    r[3 * row + 2] = a[3 * row + 2];
  }
}

// Lighting as GL's fixed function does it for colour material and one white
// point light without attenuation: scene ambient plus the diffuse term, on
// the eye-space normal and the direction to the light from `eye`.
void LightCorner(const double normal[3], const double eye[3], const float rgba[4], float out[4]) {
  const double toLight[3] = {-eye[0], -eye[1], LightZ - eye[2]};
  const double nn = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  const double ll = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
  double facing = 0.0;
  if (nn > 0.0 && ll > 0.0)
    facing = (normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]) / (nn * ll);
  if (facing < 0.0) facing = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double lit = (SceneAmbient + facing) * rgba[c];
    out[c] = static_cast<float>(lit > 1.0 ? 1.0 : lit);
  }
  out[3] = rgba[3];
}

// Which sides of the clip volume a point lies beyond, one bit per side.
int Outside(const float clip[4]) {
  return (clip[0] < -clip[3] ? 1 : 0) | (clip[0] > clip[3] ? 2 : 0) | (clip[1] < -clip[3] ? 4 : 0) |
         (clip[1] > clip[3] ? 8 : 0);
}

// Appends one piece's triangles; returns the new count. The piece's own
// viewport, shifted by (vx, vy), becomes a shift of its clip coordinates, so
// that all pieces share one viewport and one draw. A piece wholly beyond one
// side of the window is taken back out: GL would draw nothing of it.
int AppendPiece(const Piece& piece, const float projection[16], int count) {
  const int vx = static_cast<int>(piece.x - 384.0);
  const int vy = static_cast<int>(piece.y + 272.0);
  const PieceShape& shape = PieceShapes[piece.shape];
  // Pieces above the top of the window are not drawn; those that have
  // fallen below its bottom still are, outside the window. A piece whose
  // arrays could not be allocated is left out of the picture.
  if (vy >= 620 || !piece.texCoords || !shape.normals) return count;
  if (count + 3 * shape.triangleCount > PieceVertexCapacity) return count;

  // The shifted viewport put the projection's centre, and with it the
  // piece's origin, at window pixel (x + 16, y + 573).
  const double shiftX = 2.0 * vx / StageWidth;
  const double shiftY = 2.0 * (vy + 1) / StageHeight;
  double r[9];
  PieceRotation(piece, r);
  float rgba[4];
  PieceColor(piece, rgba);
  // Half size, pushed back to half the piece's depth.
  constexpr double Scale = 0.5;
  const double depth = Scale * piece.z;

  const int start = count;
  int outside = 15;
  for (int t = 0; t < shape.triangleCount; ++t) {
    const float* n = &shape.normals[3 * t];
    const double normal[3] = {r[0] * n[0] + r[1] * n[1] + r[2] * n[2], r[3] * n[0] + r[4] * n[1] + r[5] * n[2],
                              r[6] * n[0] + r[7] * n[1] + r[8] * n[2]};
    double eye[3][3];
    for (int corner = 0; corner < 3; ++corner) {
      const float* v = &shape.vertices[3 * shape.indices[3 * t + corner]];
      for (int k = 0; k < 3; ++k) eye[corner][k] = Scale * (r[3 * k] * v[0] + r[3 * k + 1] * v[1] + r[3 * k + 2] * v[2]);
      eye[corner][2] += depth;
    }
    // Flat shading: the whole triangle takes the colour lit at its last corner.
    float lit[4];
    LightCorner(normal, eye[2], rgba, lit);
    for (int corner = 0; corner < 3; ++corner) {
      PieceVertex& out = PieceVertices[count++];
      const double* e = eye[corner];
      double clip[4];
      for (int k = 0; k < 4; ++k)
        clip[k] = projection[k] * e[0] + projection[4 + k] * e[1] + projection[8 + k] * e[2] + projection[12 + k];
      out.position[0] = static_cast<float>(clip[0] + shiftX * clip[3]);
      out.position[1] = static_cast<float>(clip[1] + shiftY * clip[3]);
      out.position[2] = static_cast<float>(clip[2]);
      out.position[3] = static_cast<float>(clip[3]);
      std::memcpy(out.color, lit, sizeof lit);
      out.texCoord[0] = piece.texCoords[9 * t + 3 * corner] + piece.texU;
      out.texCoord[1] = piece.texCoords[9 * t + 3 * corner + 1] + piece.texV;
      outside &= Outside(out.position);
    }
  }
  return outside ? start : count;
}

// Widens span (x0, y0, x1, y1 in texels of a size x size texture, half-open)
// to take in the texture points of corners [start, end).
void WidenSpan(int start, int end, int size, int span[4]) {
  for (int i = start; i < end; ++i)
    for (int k = 0; k < 2; ++k) {
      // A texel of margin on each side: nearest sampling at a point exactly
      // on a texel edge may take either neighbour.
      const double texel = std::floor(static_cast<double>(PieceVertices[i].texCoord[k]) * size);
      const int low = static_cast<int>(texel) - 1;
      const int high = static_cast<int>(texel) + 2;
      if (span[k] > low) span[k] = low;
      if (span[k + 2] < high) span[k + 2] = high;
    }
}

// A piece rests until its first move takes it back from the depth it was
// built at; until then it is opaque (PieceColor's alpha is exactly 1).
bool Resting(const Piece& piece) { return piece.z == -19.0f; }

// The window pixels that corners [start, end) reach, a pixel wider all round.
void WindowBox(int start, int end, int box[4]) {
  double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
  const double size[2] = {StageWidth, StageHeight};
  for (int i = start; i < end; ++i)
    for (int k = 0; k < 2; ++k) {
      const double pixel = (PieceVertices[i].position[k] / PieceVertices[i].position[3] + 1.0) * 0.5 * size[k];
      if (pixel < low[k]) low[k] = pixel;
      if (pixel > high[k]) high[k] = pixel;
    }
  box[0] = static_cast<int>(std::floor(low[0])) - 1;
  box[1] = static_cast<int>(std::floor(low[1])) - 1;
  box[2] = static_cast<int>(std::ceil(high[0])) + 1;
  box[3] = static_cast<int>(std::ceil(high[1])) + 1;
}

}  // namespace

int PreparePieces(int size, float between, int span[4]) {
  float projection[16];
  PerspectiveMatrix(StageWidth, StageHeight, projection);
  span[0] = span[1] = size;
  span[2] = span[3] = 0;
  int count = 0;
  bool boxKnown = true;
  int box[4] = {StageWidth, StageHeight, 0, 0};
  for (int i = 0; i < PieceCount; ++i) {
    const Piece piece = DrawnPiece(i, between);
    const int start = count;
    count = AppendPiece(piece, projection, count);
    WidenSpan(start, count, size, span);
    if (Resting(piece) && count > start) {
      WindowBox(start, count, RestBoxes[i]);
      RestBoxKnown[i] = true;
      continue;
    }
    if (!RestBoxKnown[i]) {
      boxKnown = false;
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      if (box[k] > RestBoxes[i][k]) box[k] = RestBoxes[i][k];
      if (box[k + 2] < RestBoxes[i][k + 2]) box[k + 2] = RestBoxes[i][k + 2];
    }
  }
  CoverWhole = boxKnown && box[0] >= box[2];
  if (boxKnown) {
    std::memcpy(UncoveredBox, box, sizeof box);
  } else {
    UncoveredBox[0] = UncoveredBox[1] = 0;
    UncoveredBox[2] = StageWidth;
    UncoveredBox[3] = StageHeight;
  }
  PreparedCount = count;
  return count;
}

namespace {

// The backs of the triangles that face away from the eye by more than two
// square pixels: GL culls them (the screen pass culls back faces), so they
// need not be sent. Thinner turns are left for GL to decide, on corners
// snapped to its own grid.
constexpr double AwayMargin = 4.0;

bool FacesAway(const PieceVertex corners[3]) {
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    const float* p = corners[i].position;
    // Behind the eye the turn's sign changes: left for GL.
    if (!(p[3] > 0.0f)) return false;
    x[i] = static_cast<double>(p[0]) / p[3] * (0.5 * StageWidth);
    y[i] = static_cast<double>(p[1]) / p[3] * (0.5 * StageHeight);
  }
  // Twice the signed area in window pixels; front faces turn counter-clockwise.
  const double twiceArea = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  return twiceArea < -AwayMargin;
}

}  // namespace

int DropFacesAway() {
  int kept = 0;
  for (int i = 0; i + 3 <= PreparedCount; i += 3) {
    if (FacesAway(&PieceVertices[i])) continue;
    if (kept != i) std::memmove(&PieceVertices[kept], &PieceVertices[i], 3 * sizeof(PieceVertex));
    kept += 3;
  }
  PreparedCount = kept;
  return kept;
}

int PiecesUncover(int box[4]) {
  if (CoverWhole) return 0;
  std::memcpy(box, UncoveredBox, sizeof UncoveredBox);
  return 1;
}

// The corners are transformed and lit already, so GL draws them with
// identity matrices and no lighting of its own.
void DrawPieces() {
  glViewport(0, 0, StageWidth, StageHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(4, GL_FLOAT, sizeof(PieceVertex), PieceVertices[0].position);
  glColorPointer(4, GL_FLOAT, sizeof(PieceVertex), PieceVertices[0].color);
  glTexCoordPointer(2, GL_FLOAT, sizeof(PieceVertex), PieceVertices[0].texCoord);
  if (PreparedCount > 0) glDrawArrays(GL_TRIANGLES, 0, PreparedCount);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // The colour array leaves the current colour undefined.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}
