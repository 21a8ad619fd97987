// The tetromino tiling of the stage: search, checks and CSV form.
#include "tools/zem-assets/tiling.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "tools/zem-assets/random.h"
#include "tools/common/tool_error.h"

// Targets by shape index add up to 450 (35+100+81+61+52+80+41). Error and TilingCountError measure
// the distance from them, and Candidates favours shapes still below theirs.
const int32_t TilingShapeTargets[7] = {35, 100, 81, 61, 52, 80, 41};

namespace {

// The rows whose place in the order and on the stage are fixed: the first
// three at the top-left corner, the last at the bottom-right one.
const Placement FixedFirst[3] = {{0, 0, 0, 0}, {1, 0, -32, 0}, {1, 0, -64, 180}};
// The four fixed pieces are placed before any search, in FixedFirst order and then this one, so
// they get ids 0 to 3; SearchTiling relies on this when it reads the free pieces from id 4 on.
const Placement FixedLast = {5, 768, -544, 180};

// Marks an unowned cell in grids that otherwise hold piece indices.
constexpr int32_t Free = -1;
constexpr int32_t Angles[4] = {0, 90, 180, 270};

struct Cell {
  int32_t column;
  int32_t row;
};

// The grid cell whose centre lies at (x, y); false when off the grid.
bool CellAt(int32_t x, int32_t y, Cell& cell) {
  // Rows count downward from TilingTop while y grows upward, so dy is reversed. Example: x =
  // TilingLeft + 40, y = TilingTop - 8 gives dx 32, dy 0, column 2, row 0. With x = TilingLeft +
  // 16, dx is 8, which is off centre, so the result is false.
  const int32_t dx = x - TilingLeft - CellPixels / 2;
  const int32_t dy = TilingTop - CellPixels / 2 - y;
  if (dx % CellPixels != 0 || dy % CellPixels != 0) return false;
  cell = {dx / CellPixels, dy / CellPixels};
  return cell.column >= 0 && cell.column < TilingColumns && cell.row >= 0 && cell.row < TilingRows;
}

// One way to lay a shape: its angle and its squares relative to the first of
// them in column-major order, which is where the search anchors it.
struct Orientation {
  int32_t shape;
  int32_t angle;
  std::array<Cell, 4> offsets;
  // Origin relative to the anchor square's centre.
  int32_t originX;
  int32_t originY;
};

// Each shape gets one entry per angle in Angles order, so entry i is shape i / 4. Entries are not
// merged when a rotation covers the same squares.
std::vector<Orientation> Orientations(const std::vector<ShapeOutline>& shapes) {
  std::vector<Orientation> all;
  for (int32_t s = 0; s < static_cast<int32_t>(shapes.size()); ++s) {
    for (int32_t angle : Angles) {
      std::array<OutlineCorner, 4> centres;
      for (int32_t i = 0; i < 4; ++i) centres[i] = RotateCorner(shapes[s].cells[i], angle);
      // Column-major order: leftmost first, then topmost.
      std::sort(centres.begin(), centres.end(), [](OutlineCorner a, OutlineCorner b) {
        return a.x != b.x ? a.x < b.x : a.y > b.y;
      });
      // The cells are relative to the shape's origin, so negating the first centre gives the
      // origin's position relative to the anchor's centre.
      Orientation o{s, angle, {}, -centres[0].x, -centres[0].y};
      for (int32_t i = 0; i < 4; ++i) {
        // Rows grow downward while y grows upward, hence centres[0].y - centres[i].y.
        o.offsets[i] = {(centres[i].x - centres[0].x) / CellPixels, (centres[0].y - centres[i].y) / CellPixels};
      }
      all.push_back(o);
    }
  }
  return all;
}

std::array<int32_t, 7> ShapeCounts(const std::vector<Placement>& layout) {
  std::array<int32_t, 7> counts{};
  for (const Placement& p : layout) {
    // Out-of-range shape indices are left uncounted here; CheckTiling reports them.
    if (p.shape >= 0 && p.shape < 7) ++counts[p.shape];
  }
  return counts;
}

// ---------------------------------------------------------------------------
// The search

struct Search {
  Search(const std::vector<ShapeOutline>& shapes, uint64_t seed)
      : orientations(Orientations(shapes)), random{seed} {}

  std::vector<Orientation> orientations;
  ToolRandom random;
  // Owner of each cell (index into pieces) or Free; column-major.
  std::vector<int32_t> grid = std::vector<int32_t>(TilingColumns * TilingRows, Free);
  std::vector<Placement> pieces;
  std::vector<std::array<Cell, 4>> pieceCells;
  std::vector<bool> alive;
  std::vector<bool> fixed;
  std::array<int32_t, 7> counts{};
  int64_t budget = 0;

  int32_t& At(Cell c) { return grid[c.column * TilingRows + c.row]; }

  // The limits are inclusive cell bounds. A square outside them is rejected even if it is free.
  bool Fits(const Orientation& o, Cell anchor, Cell limitLow, Cell limitHigh) {
    for (const Cell& d : o.offsets) {
      const Cell c{anchor.column + d.column, anchor.row + d.row};
      if (c.column < limitLow.column || c.column > limitHigh.column || c.row < limitLow.row ||
          c.row > limitHigh.row || At(c) != Free) {
        return false;
      }
    }
    return true;
  }

  // The inverse of CellAt gives the anchor's centre. Records are only ever appended, so id is
  // always the last index, which Fill's Truncate relies on.
  int32_t Place(const Orientation& o, Cell anchor, bool isFixed) {
    const int32_t x = TilingLeft + CellPixels / 2 + anchor.column * CellPixels;
    const int32_t y = TilingTop - CellPixels / 2 - anchor.row * CellPixels;
    const int32_t id = static_cast<int32_t>(pieces.size());
    pieces.push_back({o.shape, x + o.originX, y + o.originY, o.angle});
    alive.push_back(true);
    fixed.push_back(isFixed);
    std::array<Cell, 4> cells;
    for (int32_t i = 0; i < 4; ++i) {
      cells[i] = {anchor.column + o.offsets[i].column, anchor.row + o.offsets[i].row};
      At(cells[i]) = id;
    }
    pieceCells.push_back(cells);
    ++counts[o.shape];
    return id;
  }

  // The record stays in place, marked dead; Fill truncates it or Compact drops it later.
  void Remove(int32_t id) {
    for (const Cell& c : pieceCells[id]) At(c) = Free;
    alive[id] = false;
    --counts[pieces[id].shape];
  }

  // Candidate orientations in a random order that favours shapes still short
  // of their target.
  std::vector<int32_t> Candidates() {
    std::vector<int32_t> pool(orientations.size());
    std::vector<uint32_t> weights(orientations.size());
    for (size_t i = 0; i < pool.size(); ++i) {
      pool[i] = static_cast<int32_t>(i);
      const int32_t shape = orientations[i].shape;
      const int32_t missing = TilingShapeTargets[shape] - counts[shape];
      // Example: a target of 35 with 30 placed gives weight 1 + 5 * 8 = 41; at or above the target
      // the weight is 1, so such a shape is still tried, only later on average.
      weights[i] = 1 + static_cast<uint32_t>(std::max(0, missing)) * 8;
    }
    std::vector<int32_t> order;
    while (!pool.empty()) {
      uint32_t total = 0;
      for (size_t i = 0; i < pool.size(); ++i) total += weights[i];
      // Roulette pick without replacement: pick falls in [0, total) and is walked down the
      // weights; the chosen entry leaves the pool, so every orientation appears exactly once.
      uint32_t pick = RandomBelow(random, total);
      size_t i = 0;
      while (pick >= weights[i]) pick -= weights[i++];
      order.push_back(pool[i]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return order;
  }

  // False when a free pocket next to the piece just placed cannot be filled:
  // a walled-in group of free cells smaller than 16 whose size is not a
  // multiple of four.
  bool LeavesDeadPocket(int32_t id, Cell low, Cell high) {
    // The code returns true as soon as any free region touching the new piece, counted within the
    // limits, has fewer than 16 cells and a size not divisible by four. Example: a walled-in
    // pocket of 3 cells prunes the branch, while one of 8 does not.
    static const Cell steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<Cell> seen;
    for (const Cell& placed : pieceCells[id]) {
      for (const Cell& step : steps) {
        const Cell start{placed.column + step.column, placed.row + step.row};
        if (start.column < low.column || start.column > high.column || start.row < low.row ||
            start.row > high.row || At(start) != Free) {
          continue;
        }
        auto known = [&](Cell c) {
          return std::any_of(seen.begin(), seen.end(),
                             [&](Cell s) { return s.column == c.column && s.row == c.row; });
        };
        if (known(start)) continue;
        const size_t first = seen.size();
        seen.push_back(start);
        // The flood fill stops growing once a region reaches 16 cells, so larger regions are never
        // judged.
        for (size_t i = first; i < seen.size() && seen.size() - first < 16; ++i) {
          for (const Cell& next : steps) {
            const Cell c{seen[i].column + next.column, seen[i].row + next.row};
            if (c.column < low.column || c.column > high.column || c.row < low.row || c.row > high.row ||
                At(c) != Free || known(c)) {
              continue;
            }
            seen.push_back(c);
          }
        }
        // Cells outside the limits count as walls, as do cells owned by any piece.
        const size_t size = seen.size() - first;
        if (size < 16 && size % 4 != 0) return true;
      }
    }
    return false;
  }

  // Fills every free cell within the limits, depth first, column by column.
  // False when no tiling exists or the budget runs out; the grid is then as
  // it was.
  bool Fill(Cell low, Cell high) {
    // The budget counts calls across the whole recursion; the caller sets it (200000 for the first
    // tiling, 20000 per Retile).
    if (--budget < 0) return false;
    Cell anchor{-1, -1};
    for (int32_t c = low.column; c <= high.column && anchor.column < 0; ++c) {
      for (int32_t r = low.row; r <= high.row; ++r) {
        if (At({c, r}) == Free) {
          anchor = {c, r};
          break;
        }
      }
    }
    // No free cell is left within the limits, so the area is fully tiled.
    if (anchor.column < 0) return true;
    for (int32_t i : Candidates()) {
      const Orientation& o = orientations[i];
      if (!Fits(o, anchor, low, high)) continue;
      const int32_t id = Place(o, anchor, false);
      // The pocket test prunes before recursing, which saves exploring branches that can never
      // close.
      if (!LeavesDeadPocket(id, low, high) && Fill(low, high)) return true;
      Remove(id);
      // A failed deeper Fill has already truncated its own records, so id is the last record and
      // this drops exactly it.
      Truncate(pieces.size() - 1);
      // Once the budget is spent, the remaining candidates are skipped and the failure unwinds at
      // once.
      if (budget < 0) return false;
    }
    return false;
  }

  void Truncate(size_t size) {
    pieces.resize(size);
    pieceCells.resize(size);
    alive.resize(size);
    fixed.resize(size);
  }

  // Drops the records of removed pieces and renumbers the rest.
  void Compact() {
    // Needs every grid cell owned, because Free would index renumber at -1; Retile only calls it
    // after a successful Fill. Order is kept, so the fixed pieces stay at ids 0 to 3.
    std::vector<int32_t> renumber(pieces.size(), Free);
    size_t kept = 0;
    for (size_t id = 0; id < pieces.size(); ++id) {
      if (!alive[id]) continue;
      renumber[id] = static_cast<int32_t>(kept);
      pieces[kept] = pieces[id];
      pieceCells[kept] = pieceCells[id];
      fixed[kept] = fixed[id];
      alive[kept] = true;
      ++kept;
    }
    Truncate(kept);
    for (int32_t& owner : grid) owner = renumber[owner];
  }

  // The anchor is the placement's origin moved back by the orientation's origin offset. If no
  // orientation matches, or that point is not a cell centre on the stage, nothing is placed.
  void PlaceFixed(const Placement& p) {
    for (const Orientation& o : orientations) {
      if (o.shape != p.shape || o.angle != p.angle) continue;
      Cell anchor;
      if (!CellAt(p.x - o.originX, p.y - o.originY, anchor)) continue;
      Place(o, anchor, true);
      return;
    }
  }

  // The same measure as TilingCountError, taken from the live counts.
  int32_t Error() const {
    int32_t error = 0;
    for (int32_t s = 0; s < 7; ++s) error += std::abs(counts[s] - TilingShapeTargets[s]);
    return error;
  }

  // Clears the movable pieces that lie wholly inside a random window and
  // fills the hole again; keeps the new pieces unless the counts got worse.
  void Retile() {
    // The window is 4 to 8 cells on each side, and low is drawn so the whole window stays on the
    // stage.
    const int32_t width = 4 + static_cast<int32_t>(RandomBelow(random, 5));
    const int32_t height = 4 + static_cast<int32_t>(RandomBelow(random, 5));
    const Cell low{static_cast<int32_t>(RandomBelow(random, TilingColumns - width + 1)),
                   static_cast<int32_t>(RandomBelow(random, TilingRows - height + 1))};
    const Cell high{low.column + width - 1, low.row + height - 1};

    std::vector<int32_t> removed;
    for (int32_t c = low.column; c <= high.column; ++c) {
      for (int32_t r = low.row; r <= high.row; ++r) {
        const int32_t id = At({c, r});
        // Fixed pieces are never moved, and a piece seen from another of its cells is skipped.
        if (fixed[id] || std::find(removed.begin(), removed.end(), id) != removed.end()) continue;
        // Only pieces wholly inside the window are cleared, so Fill, limited to the window,
        // refills exactly their cells and touches nothing outside.
        bool inside = true;
        for (const Cell& cell : pieceCells[id]) {
          inside &= cell.column >= low.column && cell.column <= high.column && cell.row >= low.row &&
                    cell.row <= high.row;
        }
        if (inside) removed.push_back(id);
      }
    }
    if (removed.empty()) return;
    const int32_t before = Error();
    // A full copy of the grid and counts, and the record count, are saved so either failure path
    // can restore them.
    const std::vector<int32_t> savedGrid = grid;
    const std::array<int32_t, 7> savedCounts = counts;
    const size_t savedSize = pieces.size();
    for (int32_t id : removed) Remove(id);
    budget = 20000;
    // Accepting an equal error lets the layout drift sideways instead of sticking wherever no
    // single change improves it.
    if (Fill(low, high) && Error() <= before) {
      Compact();
      return;
    }
    // Put the old pieces back.
    grid = savedGrid;
    counts = savedCounts;
    Truncate(savedSize);
    for (int32_t id : removed) alive[id] = true;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Search, checks and CSV

std::vector<Placement> SearchTiling(const std::vector<ShapeOutline>& shapes, uint64_t seed,
                                    const std::function<void(const std::string&)>& progress) {
  if (shapes.size() != 7) Fail("the tiling needs exactly seven shapes");
  Search search(shapes, seed);
  bool filled = false;
  // The random state carries over between attempts, so each attempt orders its candidates
  // differently.
  for (int attempt = 0; attempt < 20 && !filled; ++attempt) {
    search.grid.assign(search.grid.size(), Free);
    search.Truncate(0);
    search.counts = {};
    for (const Placement& p : FixedFirst) search.PlaceFixed(p);
    search.PlaceFixed(FixedLast);
    search.budget = 200000;
    filled = search.Fill({0, 0}, {TilingColumns - 1, TilingRows - 1});
  }
  if (!filled) Fail("the tiling search found no tiling; try another seed");
  progress("first tiling found, shape count error " + std::to_string(search.Error()));

  // Stops early once the counts match every target exactly.
  for (int32_t round = 1; round <= 200000 && search.Error() > 0; ++round) {
    search.Retile();
    if (round % 20000 == 0) {
      progress("round " + std::to_string(round) + ", shape count error " + std::to_string(search.Error()));
    }
  }
  progress("final shape count error " + std::to_string(search.Error()));

  // The fixed rows first and last, the rest from left to right and, within a
  // column, from the top down.
  std::vector<Placement> middle;
  // Ids 0 to 3 are the fixed pieces, which are added back at their set places below.
  for (size_t id = 4; id < search.pieces.size(); ++id) {
    if (search.alive[id]) middle.push_back(search.pieces[id]);
  }
  // Placements are ordered by origin x, then by higher y first, and stable_sort keeps equal
  // positions in search order.
  std::stable_sort(middle.begin(), middle.end(), [](const Placement& a, const Placement& b) {
    return a.x != b.x ? a.x < b.x : a.y > b.y;
  });
  std::vector<Placement> layout(FixedFirst, FixedFirst + 3);
  layout.insert(layout.end(), middle.begin(), middle.end());
  layout.push_back(FixedLast);
  // The finished layout goes through the same check as a read layout, so a failed check ends the
  // tool rather than returning a bad tiling.
  const std::string problem = CheckTiling(shapes, layout);
  if (!problem.empty()) Fail(problem);
  return layout;
}

// Only shape indices 0 to 6 are counted; others add nothing to the error.
int32_t TilingCountError(const std::vector<Placement>& layout) {
  const std::array<int32_t, 7> counts = ShapeCounts(layout);
  int32_t error = 0;
  for (int32_t s = 0; s < 7; ++s) error += std::abs(counts[s] - TilingShapeTargets[s]);
  return error;
}

std::string CheckTiling(const std::vector<ShapeOutline>& shapes, const std::vector<Placement>& layout) {
  // Returns an empty string when every check passes, otherwise the first problem found, with the
  // piece index where one applies.
  if (layout.size() != static_cast<size_t>(TilingPieces)) {
    return "the layout has " + std::to_string(layout.size()) + " pieces, not " + std::to_string(TilingPieces);
  }
  std::vector<int32_t> grid(TilingColumns * TilingRows, Free);
  for (size_t i = 0; i < layout.size(); ++i) {
    const Placement& p = layout[i];
    const std::string piece = "piece " + std::to_string(i) + ": ";
    if (p.shape < 0 || p.shape >= static_cast<int32_t>(shapes.size())) return piece + "no such shape";
    if (p.angle != 0 && p.angle != 90 && p.angle != 180 && p.angle != 270) return piece + "angle is not a right angle";
    // 8 layout pixels is a quarter mesh unit, the step outline corners use.
    if (p.x % 8 != 0 || p.y % 8 != 0) return piece + "position is not a multiple of 8";
    for (const OutlineCorner& centre : shapes[p.shape].cells) {
      const OutlineCorner turned = RotateCorner(centre, p.angle);
      Cell cell;
      // CellAt also rejects any square that is not exactly on a cell centre.
      if (!CellAt(p.x + turned.x, p.y + turned.y, cell)) return piece + "reaches outside the stage";
      int32_t& owner = grid[cell.column * TilingRows + cell.row];
      // The owner map makes the message name the earlier, overlapped piece.
      if (owner != Free) return piece + "overlaps piece " + std::to_string(owner);
      owner = static_cast<int32_t>(i);
    }
  }
  // 450 pieces of four squares each over 1800 squares without overlap leave
  // no gap; the check above has already placed every one of them.
  auto same = [](const Placement& a, const Placement& b) {
    return a.shape == b.shape && a.x == b.x && a.y == b.y && a.angle == b.angle;
  };
  for (int i = 0; i < 3; ++i) {
    if (!same(layout[i], FixedFirst[i])) return "piece " + std::to_string(i) + " is not at its fixed place";
  }
  if (!same(layout.back(), FixedLast)) return "the last piece is not at its fixed place";
  // The first TilingEdgeCount pieces must lie at or left of TilingLeftBand, and the last
  // TilingEdgeCount at or right of TilingRightBand. The fixed pieces are counted in these runs.
  for (int32_t i = 0; i < TilingEdgeCount; ++i) {
    if (layout[i].x > TilingLeftBand) return "piece " + std::to_string(i) + " breaks the left-to-right order";
    const size_t j = layout.size() - 1 - i;
    if (layout[j].x < TilingRightBand) return "piece " + std::to_string(j) + " breaks the left-to-right order";
  }
  return "";
}

std::vector<Placement> ParseLayoutCsv(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::vector<Placement> layout;
  std::string line;
  int lineNumber = 0;
  bool header = false;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // A carriage return is stripped so files with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // The first line that is neither blank nor a comment must be the exact header; no spaces are
    // allowed in it.
    if (!header) {
      if (line != "shape,x,y,angle") Fail(name + ":" + std::to_string(lineNumber) + ": expected the header shape,x,y,angle");
      header = true;
      continue;
    }
    Placement p{};
    char tail = 0;
    // The trailing %c makes sscanf return 5 when anything follows the fourth number, and fewer
    // than 4 when fields are missing, so both cases fail.
    if (std::sscanf(line.c_str(), "%d,%d,%d,%d%c", &p.shape, &p.x, &p.y, &p.angle, &tail) != 4) {
      Fail(name + ":" + std::to_string(lineNumber) + ": expected four whole numbers shape,x,y,angle");
    }
    layout.push_back(p);
  }
  // A file with only a header yields an empty layout; the piece count is not checked here.
  if (!header) Fail(name + ": the header shape,x,y,angle is missing");
  return layout;
}

std::string FormatLayoutCsv(const std::vector<Placement>& layout, const std::string& comment) {
  std::string text;
  // The comment line starts with '#', which ParseLayoutCsv skips, so the output reads back as the
  // same layout.
  if (!comment.empty()) text += "# " + comment + "\n";
  text += "shape,x,y,angle\n";
  for (const Placement& p : layout) {
    text += std::to_string(p.shape) + "," + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
            std::to_string(p.angle) + "\n";
  }
  return text;
}
