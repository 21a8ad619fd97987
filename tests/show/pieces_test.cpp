// The shatter pieces: build order and rest state, motion, colour, texture
// coordinates and face normals. No GL is needed.
#include "show/pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr float Frame = static_cast<float>(1.0 / 60);

TEST(BuildPieces, DelaysFollowTheChosenOrder) {
  struct Case {
    int flag, index;
    float delay;
  } const cases[] = {
      {1, 0, 0.0f},  {1, 1, 0.01f},  {1, 449, static_cast<float>(449 * static_cast<double>(0.01f))},
      {0, 449, 0.01f}, {0, 448, 0.02f}, {0, 0, static_cast<float>(450 * static_cast<double>(0.01f))},
  };
  for (const Case& c : cases) {
    BuildPieces(c.flag);
    EXPECT_FLOAT_EQ(Pieces[c.index].delay, c.delay) << "flag " << c.flag << " piece " << c.index;
  }
  BuildPieces(1);
  EXPECT_NEAR(Pieces[449].delay, 4.49f, 1e-5);
  BuildPieces(0);
  EXPECT_NEAR(Pieces[0].delay, 4.5f, 1e-5);
}

TEST(BuildPieces, PiecesStartAtRestWithRandomSpeedsInTheirRanges) {
  BuildPieces(1);
  EXPECT_EQ(FallAcceleration, 20.0f);
  for (int i = 0; i < PieceCount; ++i) {
    const Piece& p = Pieces[i];
    const PiecePlacement& place = PieceLayout[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.shape, place.shape);
    EXPECT_EQ(p.x, static_cast<float>(place.x));
    EXPECT_EQ(p.y, static_cast<float>(place.y));
    EXPECT_EQ(p.z, -19.0f);
    // The front cap faces the viewer: no tilt, only the layout angle.
    EXPECT_EQ(p.rotX, 0.0f);
    EXPECT_EQ(p.rotY, 0.0f);
    EXPECT_EQ(p.rotZ, static_cast<float>(place.angle));
    EXPECT_EQ(p.spinX, 0.0f);
    EXPECT_EQ(p.spinY, 0.0f);
    EXPECT_EQ(p.spinZ, 0.0f);
    EXPECT_GE(p.fallSpeed, 3.0f);
    EXPECT_LE(p.fallSpeed, 10.0f);
    EXPECT_GE(p.spinTargetX, 100.0f);
    EXPECT_LE(p.spinTargetX, 360.0f);
    EXPECT_LE(std::fabs(p.spinTargetY), 160.0f);
    EXPECT_LE(std::fabs(p.spinTargetZ), 160.0f);
    for (int tint : {p.tintRed, p.tintGreen, p.tintBlue}) {
      EXPECT_GE(tint, 0);
      EXPECT_LE(tint, 6);
    }
  }
}

// Each corner's texture coordinate, with the piece's offset, is the corner's
// layout position over the 1024-texel target (t growing downward), so that
// at rest the pieces show the picture whole.
TEST(BuildPieces, TextureCoordinatesMapCornersToTheirLayoutPosition) {
  BuildPieces(0);
  for (int i = 0; i < PieceCount; ++i) {
    const Piece& p = Pieces[i];
    const PieceShape& shape = PieceShapes[p.shape];
    const double a = p.angle * 3.14159265358979323846 / 180.0;
    ASSERT_NE(p.texCoords, nullptr);
    for (int t = 0; t < shape.triangleCount; ++t)
      for (int c = 0; c < 3; ++c) {
        const float* v = &shape.vertices[3 * shape.indices[3 * t + c]];
        const double layoutX = p.x + 32.0 * (v[0] * std::cos(a) - v[1] * std::sin(a));
        const double layoutY = p.y + 32.0 * (v[0] * std::sin(a) + v[1] * std::cos(a));
        const float* tc = &p.texCoords[9 * t + 3 * c];
        ASSERT_NEAR((tc[0] + p.texU) * 1024.0, layoutX, 1e-3) << "piece " << i << " triangle " << t;
        ASSERT_NEAR((tc[1] + p.texV) * 1024.0, -layoutY, 1e-3) << "piece " << i << " triangle " << t;
        ASSERT_EQ(tc[2], 0.0f);
      }
  }
}

TEST(FaceNormal, IsTheUnnormalisedCrossProductOfTheEdges) {
  struct Case {
    float a[3], b[3], c[3], normal[3];
  } const cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{1, 1, 1}, {3, 1, 1}, {1, 3, 1}, {0, 0, 4}},
      {{0, 0, 0.25f}, {0, 0, -0.25f}, {0, 0.5f, 0.25f}, {0.25f, 0, 0}},
  };
  for (const Case& c : cases) {
    float out[3];
    FaceNormal(out, c.a, c.b, c.c);
    EXPECT_EQ(out[0], c.normal[0]);
    EXPECT_EQ(out[1], c.normal[1]);
    EXPECT_EQ(out[2], c.normal[2]);
  }
}

// The shape normals that the build makes point out of a closed solid: the
// signed volume from them is the tetromino's 4 x 0.5 x 0.5 x 0.5, and the
// front cap's normals face the viewer.
TEST(BuildPieces, ShapeNormalsFaceOutward) {
  BuildPieces(1);
  for (int s = 0; s < PieceShapeCount; ++s) {
    const PieceShape& shape = PieceShapes[s];
    ASSERT_NE(shape.normals, nullptr) << "shape " << s;
    double volume = 0.0;
    for (int t = 0; t < shape.triangleCount; ++t) {
      const float* n = &shape.normals[3 * t];
      const float* p[3];
      for (int c = 0; c < 3; ++c) p[c] = &shape.vertices[3 * shape.indices[3 * t + c]];
      // Divergence theorem: each face adds its centroid . area normal / 3.
      double centroid[3];
      for (int k = 0; k < 3; ++k) centroid[k] = (p[0][k] + p[1][k] + p[2][k]) / 3.0;
      volume += (centroid[0] * n[0] + centroid[1] * n[1] + centroid[2] * n[2]) / 6.0;
      if (p[0][2] == 0.25f && p[1][2] == 0.25f && p[2][2] == 0.25f) {
        EXPECT_GT(n[2], 0.0f) << "shape " << s;
      }
      if (p[0][2] == -0.25f && p[1][2] == -0.25f && p[2][2] == -0.25f) {
        EXPECT_LT(n[2], 0.0f) << "shape " << s;
      }
    }
    EXPECT_NEAR(volume, 0.5, 1e-6) << "shape " << s;
  }
}

TEST(MovePieces, APieceMovesFromTheUpdateAfterItsDelayRunsOut) {
  BuildPieces(0);  // piece 449 waits 0.01 s, less than one frame
  Piece& p = Pieces[449];
  const float y = p.y, speed = p.fallSpeed;
  MovePieces(Frame);
  EXPECT_LT(p.delay, 0.0f);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.fallSpeed, speed);
  MovePieces(Frame);
  EXPECT_EQ(p.delay, 0.0f);
  EXPECT_FLOAT_EQ(p.y, y - speed * Frame);
  EXPECT_FLOAT_EQ(p.fallSpeed, speed + 20.0f);
  // Receding by the remaining distance x dt, above the minimum step of 0.1.
  EXPECT_FLOAT_EQ(p.z, -19.0f - 10.0f * Frame);
  EXPECT_EQ(p.rotX, 0.0f);       // spins of the previous update: still 0
  EXPECT_FLOAT_EQ(p.spinX, 400.0f * Frame);
  // Piece 0 waits 4.5 s.
  EXPECT_EQ(Pieces[0].y, 0.0f + PieceLayout[0].y);
}

TEST(MovePieces, ZeroStepStillSpeedsUpAndRecedesMovingPieces) {
  BuildPieces(0);
  for (int i = 0; i < 3; ++i) MovePieces(Frame);
  const Piece moving = Pieces[449];
  const Piece waiting = Pieces[0];
  MovePieces(0.0f);
  EXPECT_FLOAT_EQ(Pieces[449].fallSpeed, moving.fallSpeed + 20.0f);
  EXPECT_FLOAT_EQ(Pieces[449].z, moving.z - 0.1f);
  EXPECT_EQ(Pieces[449].y, moving.y);
  EXPECT_EQ(Pieces[449].rotX, moving.rotX);
  EXPECT_EQ(Pieces[449].rotY, moving.rotY);
  EXPECT_EQ(Pieces[449].rotZ, moving.rotZ);
  EXPECT_EQ(Pieces[449].spinX, moving.spinX);
  EXPECT_EQ(std::memcmp(&Pieces[0], &waiting, sizeof waiting), 0);
}

TEST(MovePieces, DepthSettlesAtMinus29AndRotXNeverGrows) {
  BuildPieces(1);
  std::vector<float> lastRotX(PieceCount, 0.0f);
  for (int step = 0; step < 60 * 15; ++step) {
    MovePieces(Frame);
    for (int i = 0; i < PieceCount; ++i) {
      ASSERT_LE(Pieces[i].rotX, lastRotX[i]);
      ASSERT_GE(Pieces[i].z, -29.0f);
      lastRotX[i] = Pieces[i].rotX;
    }
  }
  for (const Piece& p : Pieces) {
    EXPECT_EQ(p.z, -29.0f);
    EXPECT_EQ(p.spinX, p.spinTargetX);
    EXPECT_EQ(p.spinY, p.spinTargetY);
    EXPECT_EQ(p.spinZ, p.spinTargetZ);
  }
}

TEST(PieceColor, FadesWithDepth) {
  struct Case {
    float z;
    int tint;  // index into the tint tables: 0 is red 0.5, 1 is red 1.0
    float red, alpha;
  } const cases[] = {
      {-19.0f, 0, 0.85f, 1.0f},
      {-19.0f, 1, 1.0f, 1.0f},
      {-29.0f, 0, 0.81f, 0.96f},
      {-29.0f, 1, 1.0f, 0.96f},
      {-24.0f, 0, 0.83f, 0.98f},
  };
  for (const Case& c : cases) {
    Piece p{};
    p.z = c.z;
    p.tintRed = c.tint;
    p.tintGreen = 1;  // green 0.5
    p.tintBlue = 2;   // blue 1.0
    float rgba[4];
    PieceColor(p, rgba);
    EXPECT_FLOAT_EQ(rgba[0], c.red) << "z " << c.z;
    EXPECT_FLOAT_EQ(rgba[3], c.alpha) << "z " << c.z;
    EXPECT_FLOAT_EQ(rgba[1], c.alpha - 0.15f) << "z " << c.z;
    EXPECT_EQ(rgba[2], 1.0f);
  }
}

// What a frame draws of the pieces: at rest all of them, sampling the
// layout's span of the target (texels -16 ... 784 across, -16 ... 560 down)
// with one or two texels of margin (the texture points are rounded floats);
// pushed past any edge of the window, none of them, and no span.
TEST(PreparePieces, KeepsThePiecesThatCanShowAndTheTexelsTheySample) {
  int allCorners = 0;
  for (const PiecePlacement& place : PieceLayout) allCorners += 3 * PieceShapes[place.shape].triangleCount;
  struct Case {
    const char* what;
    float dx, dy;
    int corners;
    int lowest[4], highest[4];  // the span's bounds
  } const cases[] = {
      {"at rest", 0.0f, 0.0f, allCorners, {-18, -18, 786, 562}, {-17, -17, 787, 563}},
      {"fallen below", 0.0f, -2000.0f, 0, {1024, 1024, 0, 0}, {1024, 1024, 0, 0}},
      {"above", 0.0f, 2000.0f, 0, {1024, 1024, 0, 0}, {1024, 1024, 0, 0}},
      {"off to the right", 2000.0f, 0.0f, 0, {1024, 1024, 0, 0}, {1024, 1024, 0, 0}},
  };
  for (const Case& c : cases) {
    BuildPieces(1);
    for (Piece& p : Pieces) {
      p.x += c.dx;
      p.y += c.dy;
    }
    int span[4];
    EXPECT_EQ(PreparePieces(1024, 1.0f, span), c.corners) << c.what;
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(span[k], c.lowest[k]) << c.what << " span " << k;
      EXPECT_LE(span[k], c.highest[k]) << c.what << " span " << k;
    }
  }
}

// What the pieces leave to be seen beneath them: nothing while all rest;
// after the first piece has left, a box about its place only (a tetromino
// is at most four cells of 32 pixels); the whole band once all have fallen;
// the whole stage while a piece that was never drawn at rest may uncover
// anything.
TEST(PiecesUncover, OnlyWhereAPieceHasLeftItsPlace) {
  int span[4], box[4];
  BuildPieces(1);
  PreparePieces(1024, 1.0f, span);
  EXPECT_EQ(PiecesUncover(box), 0) << "all at rest";

  // Piece 0 goes at once in array order; the others wait 0.01 s each.
  MovePieces(1.0f / 60);
  MovePieces(1.0f / 60);
  ASSERT_NE(Pieces[0].z, -19.0f);
  ASSERT_EQ(Pieces[2].z, -19.0f);
  PreparePieces(1024, 1.0f, span);
  ASSERT_EQ(PiecesUncover(box), 1) << "a piece has left";
  EXPECT_GT(box[2] - box[0], 0);
  EXPECT_LE(box[2] - box[0], 4 * 32 + 16);
  EXPECT_LE(box[3] - box[1], 4 * 32 + 16);

  for (Piece& p : Pieces) {
    p.z = -29.0f;
    p.y -= 300.0f;
  }
  PreparePieces(1024, 1.0f, span);
  ASSERT_EQ(PiecesUncover(box), 1) << "all have moved";
  EXPECT_LE(box[0], 0);
  EXPECT_LE(box[1], 13);
  EXPECT_GE(box[2], 800);
  EXPECT_GE(box[3], 13 + 573);

  // A piece without texture points is never drawn, so its place is unknown.
  BuildPieces(1);
  std::free(Pieces[200].texCoords);
  Pieces[200].texCoords = nullptr;
  PreparePieces(1024, 1.0f, span);
  ASSERT_EQ(PiecesUncover(box), 1) << "a piece never drawn";
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  EXPECT_EQ(box[2], 800);
  EXPECT_EQ(box[3], 600);
}

}  // namespace
