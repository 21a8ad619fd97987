// The piece meshes and the layout of the 450 pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "assets/pieces.h"

namespace {

struct Vec {
  double x, y, z;
};

// Reads vertex `index` as three consecutive doubles of the flat array: vertex 5 is elements 15, 16
// and 17.
Vec Vertex(const PieceShape& s, int32_t index) {
  return {s.vertices[3 * index], s.vertices[3 * index + 1], s.vertices[3 * index + 2]};
}

// Whether (x, y) lies on the shape's front cap, from its triangles.
bool OnCap(const PieceShape& s, double x, double y) {
  for (int32_t t = 0; t < s.triangleCount; ++t) {
    Vec p[3];
    bool front = true;
    for (int32_t c = 0; c < 3; ++c) {
      p[c] = Vertex(s, s.indices[3 * t + c]);
      front &= p[c].z > 0;
    }
    if (!front) continue;
    bool inside = true;
    for (int32_t c = 0; c < 3; ++c) {
      const Vec a = p[c], b = p[(c + 1) % 3];
      // The cross product is non-negative when (x, y) lies left of or on edge a to b. A point
      // inside all three edges is inside a front triangle wound counter-clockwise seen from +z.
      // Points on an edge also count, so a shared edge is on the cap.
      inside &= (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) >= 0;
    }
    if (inside) return true;
  }
  return false;
}

// The outlines the meshes are made from, corners in order.
const std::vector<std::vector<std::pair<double, double>>> Outlines = {
    {{-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}},
    {{-0.5, 0}, {0, 0}, {0, -1}, {0.5, -1}, {0.5, 0.5}, {-0.5, 0.5}},
    {{0.5, 0}, {0, 0}, {0, -1}, {-0.5, -1}, {-0.5, 0.5}, {0.5, 0.5}},
    {{0, 0.5}, {0, 0}, {-0.5, 0}, {-0.5, -1}, {0, -1}, {0, -0.5}, {0.5, -0.5}, {0.5, 0.5}},
    {{0, 0.5}, {0, 0}, {0.5, 0}, {0.5, -1}, {0, -1}, {0, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}},
    {{0, 0.5}, {0, 0}, {0.5, 0}, {0.5, -0.5}, {0, -0.5}, {0, -1}, {-0.5, -1}, {-0.5, 0.5}},
    {{-0.25, 1}, {0.25, 1}, {0.25, -1}, {-0.25, -1}},
};

}  // namespace

TEST(PieceShapesData, VerticesAreTheOutlineAtBothDepths) {
  // Each count is 4n - 4 for an outline of n corners: n - 2 triangles per cap, twice, plus 2n for
  // the side walls. So n = 4 gives 12, n = 6 gives 20 and n = 8 gives 28.
  const int32_t triangles[PieceShapeCount] = {12, 20, 20, 28, 28, 28, 12};
  for (int32_t s = 0; s < PieceShapeCount; ++s) {
    SCOPED_TRACE("shape " + std::to_string(s));
    const PieceShape& shape = PieceShapes[s];
    EXPECT_EQ(shape.triangleCount, triangles[s]);
    EXPECT_EQ(shape.normals, nullptr);
    const int32_t n = static_cast<int32_t>(Outlines[s].size());
    // Vertices 0 to n-1 are the outline at the front (z = 0.25), and n to 2n-1 repeat it at the
    // back. For n = 4, vertex 5 is corner 1 at z = -0.25.
    for (int32_t i = 0; i < 2 * n; ++i) {
      const Vec v = Vertex(shape, i);
      EXPECT_EQ(v.x, Outlines[s][i % n].first) << "vertex " << i;
      EXPECT_EQ(v.y, Outlines[s][i % n].second) << "vertex " << i;
      EXPECT_EQ(v.z, i < n ? 0.25 : -0.25) << "vertex " << i;
    }
    // ASSERT ends the whole test at the first index outside the 2n vertices, so the next checks
    // never read past the array.
    for (int32_t i = 0; i < 3 * shape.triangleCount; ++i) {
      ASSERT_TRUE(shape.indices[i] >= 0 && shape.indices[i] < 2 * n);
    }
  }
}

TEST(PieceShapesData, MeshesAreClosedAndWoundOutward) {
  for (int32_t s = 0; s < PieceShapeCount; ++s) {
    SCOPED_TRACE("shape " + std::to_string(s));
    const PieceShape& shape = PieceShapes[s];
    // Closed: every directed edge is matched by its reverse exactly once.
    std::map<std::pair<int32_t, int32_t>, int32_t> edges;
    double capArea = 0;
    for (int32_t t = 0; t < shape.triangleCount; ++t) {
      const int32_t* i = shape.indices + 3 * t;
      for (int32_t c = 0; c < 3; ++c) ++edges[{i[c], i[(c + 1) % 3]}];
      const Vec a = Vertex(shape, i[0]), b = Vertex(shape, i[1]), c = Vertex(shape, i[2]);
      const Vec d1{b.x - a.x, b.y - a.y, b.z - a.z}, d2{c.x - a.x, c.y - a.y, c.z - a.z};
      // n is d1 x d2, pointing by the right-hand rule from the winding a, b, c. Its length is
      // twice the triangle's area, hence length / 2 below.
      const Vec n{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
      const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      ASSERT_GT(length, 1e-9) << "triangle " << t << " is degenerate";
      if (a.z > 0 && b.z > 0 && c.z > 0) capArea += length / 2;
      // A step along the face normal from the triangle's centre leaves the
      // solid; a step against it enters.
      const Vec m{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
      // A point is solid when it lies strictly between the caps and inside the front cap's
      // outline. The 0.01 step is small against the 0.25 half-depth and the 0.5 squares.
      auto solid = [&](double k) {
        const double x = m.x + k * n.x / length, y = m.y + k * n.y / length, z = m.z + k * n.z / length;
        return std::fabs(z) < 0.25 && OnCap(shape, x, y);
      };
      EXPECT_FALSE(solid(0.01)) << "triangle " << t << " faces inward";
      EXPECT_TRUE(solid(-0.01)) << "triangle " << t << " faces inward";
    }
    // A count of one and a present reverse mean each edge joins exactly two triangles, and both
    // walk it in opposite directions.
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1);
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second;
    }
    // Four squares of 0.5 x 0.5.
    EXPECT_NEAR(capArea, 1.0, 1e-9);
  }
}

TEST(PieceLayoutData, FixedRowsOrderAndCounts) {
  struct Row {
    int32_t index, shape, x, y, angle;
  };
  // Positions are stage pixels and angles are degrees. Row 449 is the last of the PieceCount
  // pieces.
  const Row fixed[] = {{0, 0, 0, 0, 0}, {1, 1, 0, -32, 0}, {2, 1, 0, -64, 180}, {449, 5, 768, -544, 180}};
  for (const Row& r : fixed) {
    const PiecePlacement& p = PieceLayout[r.index];
    EXPECT_EQ(p.shape, r.shape) << "row " << r.index;
    EXPECT_EQ(p.x, r.x) << "row " << r.index;
    EXPECT_EQ(p.y, r.y) << "row " << r.index;
    EXPECT_EQ(p.angle, r.angle) << "row " << r.index;
  }
  int32_t counts[PieceShapeCount] = {};
  for (int32_t i = 0; i < PieceCount; ++i) {
    const PiecePlacement& p = PieceLayout[i];
    ASSERT_TRUE(p.shape >= 0 && p.shape < PieceShapeCount) << "row " << i;
    ++counts[p.shape];
    EXPECT_TRUE(p.angle == 0 || p.angle == 90 || p.angle == 180 || p.angle == 270) << "row " << i;
    EXPECT_TRUE(p.x % 8 == 0 && p.y % 8 == 0) << "row " << i;
    // The fall sweeps from left to right.
    if (i < 45) {
      EXPECT_LE(p.x, 64) << "row " << i;
    }
    if (i >= PieceCount - 45) {
      EXPECT_GE(p.x, 688) << "row " << i;
    }
  }
  // The targets sum to 450, one per piece. Each shape may stray by 3.
  const int32_t targets[PieceShapeCount] = {35, 100, 81, 61, 52, 80, 41};
  for (int32_t s = 0; s < PieceShapeCount; ++s) EXPECT_NEAR(counts[s], targets[s], 3) << "shape " << s;
}

TEST(PieceLayoutData, PiecesTileTheStageWithoutGapOrOverlap) {
  // Each 16 x 16 square of x -16 ... 784, y -560 ... 16 is covered by exactly
  // one piece: tested at the square's centre with the piece's own cap.
  constexpr int32_t columns = 50, rows = 36;
  std::vector<int32_t> owner(columns * rows, -1);
  for (int32_t i = 0; i < PieceCount; ++i) {
    const PiecePlacement& p = PieceLayout[i];
    // The negated angle in radians turns a stage offset back into the piece's own unrotated frame.
    const double a = -p.angle * 3.14159265358979323846 / 180.0;
    int32_t covered = 0;
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) {
        // Square centres: column c at x = 16c - 8, row r at y = 8 - 16r. The piece at (0, 0) with
        // shape 0 covers c = 0 and 1, r = 0 and 1.
        const double dx = -8.0 + 16.0 * c - p.x, dy = 8.0 - 16.0 * r - p.y;
        // A piece reaches at most 32 pixels from its centre, since shape 6 spans y = -1 to 1.
        // Adding the 8-pixel half square gives 40, so farther squares cannot be covered.
        if (std::fabs(dx) > 40 || std::fabs(dy) > 40) continue;
        // Dividing by 32 turns pixels into mesh units, so one 0.5 x 0.5 cap square is one 16 x 16
        // stage square.
        const double u = (dx * std::cos(a) - dy * std::sin(a)) / 32.0;
        const double v = (dx * std::sin(a) + dy * std::cos(a)) / 32.0;
        if (!OnCap(PieceShapes[p.shape], u, v)) continue;
        ++covered;
        EXPECT_EQ(owner[r * columns + c], -1) << "piece " << i << " overlaps piece " << owner[r * columns + c];
        owner[r * columns + c] = i;
      }
    }
    // Every cap is four such squares, so a count below 4 means part of the piece lies outside the
    // 50 x 36 grid.
    EXPECT_EQ(covered, 4) << "piece " << i << " reaches outside the stage";
  }
  // After all pieces, any square still at -1 is a gap in the stage.
  for (int32_t k = 0; k < columns * rows; ++k) EXPECT_NE(owner[k], -1) << "square " << k % columns << "," << k / columns;
}
