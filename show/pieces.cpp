// The shatter pieces: build, motion and drawing.
#include "show/pieces.h"

#include "gfx/animators.h"
#include "gfx/gl.h"
#include "platform/stage_size.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

Piece Pieces[PieceCount];
float FallAcceleration = 20.0f;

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
}

//----------------------------------------------------------------------------
// Motion
//----------------------------------------------------------------------------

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

// Relies on the state that the screen pass sets before the pieces: the
// window's perspective, lighting from the view axis, flat shading, depth
// test, blending and the scene target's texture bound.
void DrawPiece(const Piece& piece) {
  glEnable(GL_COLOR_MATERIAL);
  const int vx = static_cast<int>(piece.x - 384.0);
  const int vy = static_cast<int>(piece.y + 272.0);
  // Pieces above the top of the window are not drawn; those that have
  // fallen below its bottom still are, outside the viewport.
  const float* normals = PieceShapes[piece.shape].normals;
  // A piece whose arrays could not be allocated is left out of the picture.
  if (vy < 620 && piece.texCoords && normals) {
    // The shifted viewport puts the projection's centre, and with it the
    // piece's origin, at window pixel (x + 16, y + 573).
    glViewport(vx, vy + 1, StageWidth, StageHeight);
    glPushMatrix();
    glScalef(0.5f, 0.5f, 0.5f);
    glTranslatef(0.0f, 0.0f, piece.z);
    glRotatef(piece.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(piece.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(piece.rotZ, 0.0f, 0.0f, 1.0f);

    float rgba[4];
    PieceColor(piece, rgba);
    glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);

    const PieceShape& shape = PieceShapes[piece.shape];
    glBegin(GL_TRIANGLES);
    for (int t = 0; t < shape.triangleCount; ++t) {
      glNormal3fv(&normals[3 * t]);
      for (int corner = 0; corner < 3; ++corner) {
        glTexCoord2f(piece.texCoords[9 * t + 3 * corner] + piece.texU,
                     piece.texCoords[9 * t + 3 * corner + 1] + piece.texV);
        glVertex3fv(&shape.vertices[3 * shape.indices[3 * t + corner]]);
      }
    }
    glEnd();
    glPopMatrix();
  }
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDisable(GL_COLOR_MATERIAL);
}
