// The 450 thick tetromino pieces that carry the picture of the stage and
// fall away from it in phase 2.
#pragma once

#include "assets/pieces.h"

#include <cstdint>

struct Piece {
  int32_t shape;      // index into PieceShapes
  float x;            // layout x in pixels; never changes
  float y;            // layout y in pixels, upward; decreases as it falls
  float z;            // depth: -19 at rest, eased toward -29
  float texU;         // x / 1024, added to every texture s
  float texV;         // -y / 1024 at build, added to every texture t
  float angle;        // layout angle in degrees
  float fallSpeed;    // pixels per second, downward
  float delay;        // seconds before the piece starts to move
  float rotX, rotY, rotZ;
  float spinTargetX, spinTargetY, spinTargetZ;
  float spinX, spinY, spinZ;
  int32_t tintRed, tintGreen, tintBlue;  // indices into the tint tables
  float* texCoords;   // s, t, 0 for each corner of each triangle
};

extern Piece Pieces[PieceCount];
// Added to a moving piece's fall speed once per update.
extern float FallAcceleration;

// Resets every piece to rest with fresh random speeds, spins and tints.
// Non-zero flag (LogoOnPieces set): pieces start in array order; zero: in
// reverse order.
void BuildPieces(int32_t flag);
// Keeps every piece's place and turn as they stand, before an update, for
// the frames drawn between it and the next.
void KeepPiecePoses();
void MovePieces(float dt);
// Piece `index` as a frame draws it: its record, but for the place and turn
// `between` of the way from the update before the newest to the newest
// (1: the newest). The copy shares the record's arrays and owns nothing.
Piece DrawnPiece(int index, float between);

// The colour a piece is drawn with: its tints, faded with depth.
void PieceColor(const Piece& piece, float rgba[4]);
// Transforms and lights, for this frame, every piece that can show (one
// wholly outside the window cannot), each at its place and turn `between`
// of the way from the update before the newest to the newest (1: the
// newest), and finds the texels of a size x size
// texture that their texture points reach, with a texel of margin: span is
// x0, y0, x1, y1, half-open and not wrapped (it may lie beyond either edge).
// Returns the number of corners made; with none the span is empty.
int PreparePieces(int size, float between, int span[4]);
// After PreparePieces: takes out the triangles that face clearly away from
// the eye, which GL would cull (DrawPieces draws with back faces culled), so
// that GL is sent about half the corners for the same picture. Returns the
// corners left.
int DropFacesAway();
// After PreparePieces: what the pieces of this frame leave to be seen of
// what lies beneath them. The pieces at rest are opaque and together cover
// the whole band, so only where a piece has left its place (or is not drawn)
// can anything beneath show. Returns 0 when nothing can, else 1 with box set
// to window pixels x0, y0, x1, y1 (half-open, GL's y upward) that hold every
// such place.
int PiecesUncover(int box[4]);
// Draws in one draw, in array order, what PreparePieces made. Relies on the
// state the screen pass sets: depth test, back faces culled, blending and
// the scene target's texture bound and enabled. Leaves the viewport at the stage, the colour
// white and both matrices as they were.
void DrawPieces();
// out = (pt2 - pt1) x (pt3 - pt1), not normalised.
void FaceNormal(float out[3], const float pt1[3], const float pt2[3], const float pt3[3]);
