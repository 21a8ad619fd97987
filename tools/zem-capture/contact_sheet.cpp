// The contact sheet's layout, its small frames and their labels.
#include "tools/zem-capture/contact_sheet.h"

#include "assets/font.h"
#include "assets/unpack.h"
#include "tools/common/output_file.h"
#include "tools/common/png.h"
#include "tools/zem-capture/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

//----------------------------------------------------------------------------
// Layout
//----------------------------------------------------------------------------

// A quarter of the stage each way, six to a row, three dozen in all.
constexpr int Shrink = 4;
constexpr int TileWidth = StageWidth / Shrink;
constexpr int TileHeight = StageHeight / Shrink;
constexpr int Columns = 6;
constexpr int WantedTiles = 36;
constexpr int Gap = 8;
// The font drawn at half size: 31 rows become 16.
constexpr int LabelScale = 2;
constexpr int LabelHeight = (FontBitmapHeight + LabelScale - 1) / LabelScale + 6;
constexpr uint8_t Background = 24;

struct Tile {
  int64_t frame;
  std::string label;
};

std::vector<Tile> Tiles;
PngImage Sheet;

int CellHeight() { return TileHeight + LabelHeight; }

std::string TimeText(double seconds) {
  const long hundredths = std::lround(seconds * 100.0);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return text;
}

// An event as the sheet labels it: "PHASE 1", "LOGO-SHATTER" (its page and
// tint are plain to see).
std::string EventName(const ShowEvent& event) {
  std::string name = event.kind == ShowEventKind::LogoShatter ? ShowEventName(event.kind) : ShowEventText(event);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

//----------------------------------------------------------------------------
// Labels in the intro's font
//----------------------------------------------------------------------------

const GlyphEntry& FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const GlyphEntry& glyph : GlyphTable)
    if (static_cast<signed char>(glyph.character & 0xFF) == static_cast<signed char>(c)) return glyph;
  return GlyphTable[SpaceGlyphIndex];
}

// The glyph's grey (0 ... 255) at a bitmap pixel; index 0 is the background.
int GlyphGrey(int x, int y) {
  if (y >= FontBitmapHeight) return 0;
  const uint8_t index = FontBitmap[y * FontBitmapWidth + x];
  return index == 0 ? 0 : static_cast<int>(FontPalette[index] & 0xFF);
}

// Draws `text` in light grey with its top left corner at (x, y), shrunk by
// LabelScale with a box filter, clipped to `right`.
void DrawLabel(int x, int y, int right, const std::string& text) {
  for (char c : text) {
    const GlyphEntry& glyph = FindGlyph(c);
    const int width = (glyph.glyphWidth + LabelScale - 1) / LabelScale;
    for (int gy = 0; gy * LabelScale < FontBitmapHeight; ++gy)
      for (int gx = 0; gx < width && x + gx < right; ++gx) {
        int sum = 0;
        for (int sy = 0; sy < LabelScale; ++sy)
          for (int sx = 0; sx < LabelScale; ++sx) {
            const int bx = gx * LabelScale + sx;
            if (bx < glyph.glyphWidth) sum += GlyphGrey(glyph.bitmapX + bx, gy * LabelScale + sy);
          }
        const int grey = sum / (LabelScale * LabelScale);
        uint8_t* pixel = &Sheet.pixels[(static_cast<size_t>(y + gy) * Sheet.width + x + gx) * 3];
        for (int channel = 0; channel < 3; ++channel)
          pixel[channel] = static_cast<uint8_t>(Background + (230 - Background) * grey / 255);
      }
    x += width;
    if (x >= right) return;
  }
}

}  // namespace

//----------------------------------------------------------------------------
// Interface
//----------------------------------------------------------------------------

void PlanSheet(const std::vector<PlannedEvent>& events, int64_t frames, const FrameRate& rate) {
  // The labels are drawn with the font.
  UnpackAssets();
  Tiles.clear();
  if (frames <= 0) return;
  // The anchors: first frame, each event's frame (the first event names it),
  // last frame.
  std::vector<Tile> anchors{{0, ""}};
  for (const PlannedEvent& event : events) {
    if (event.frame >= frames) break;
    if (event.frame == anchors.back().frame) {
      if (anchors.back().label.empty()) anchors.back().label = EventName(event.event);
    } else {
      anchors.push_back({event.frame, EventName(event.event)});
    }
  }
  if (anchors.back().frame != frames - 1) anchors.push_back({frames - 1, ""});
  // Frames between the anchors, spaced as evenly as the anchors allow.
  const int64_t between = std::max<int64_t>(WantedTiles - static_cast<int64_t>(anchors.size()), 0);
  const double spacing = between > 0 ? static_cast<double>(frames) / static_cast<double>(between + 1) : 0.0;
  for (size_t i = 0; i < anchors.size(); ++i) {
    Tiles.push_back(anchors[i]);
    if (i + 1 == anchors.size() || spacing <= 0.0) continue;
    const int64_t from = anchors[i].frame, to = anchors[i + 1].frame;
    const int64_t count = std::llround(static_cast<double>(to - from) / spacing) - 1;
    for (int64_t k = 1; k <= count; ++k) {
      const int64_t frame = from + (to - from) * k / (count + 1);
      if (frame > Tiles.back().frame && frame < to) Tiles.push_back({frame, ""});
    }
  }
  for (Tile& tile : Tiles) {
    const std::string time = TimeText(FrameSeconds(rate, tile.frame));
    tile.label = tile.label.empty() ? time : time + " " + tile.label;
  }

  const int rows = static_cast<int>((Tiles.size() + Columns - 1) / Columns);
  Sheet.width = Columns * TileWidth + (Columns + 1) * Gap;
  Sheet.height = rows * CellHeight() + (rows + 1) * Gap;
  Sheet.format = PngFormat::Rgb;
  Sheet.pixels.assign(static_cast<size_t>(Sheet.width) * Sheet.height * 3, Background);
  for (size_t i = 0; i < Tiles.size(); ++i) {
    const int x = Gap + static_cast<int>(i % Columns) * (TileWidth + Gap);
    const int y = Gap + static_cast<int>(i / Columns) * (CellHeight() + Gap);
    DrawLabel(x, y + TileHeight + 4, x + TileWidth, Tiles[i].label);
  }
}

bool WantedOnSheet(int64_t frame) {
  return std::binary_search(Tiles.begin(), Tiles.end(), Tile{frame, ""},
                            [](const Tile& a, const Tile& b) { return a.frame < b.frame; });
}

void AddToSheet(int64_t frame, const uint8_t* stage) {
  const auto found = std::lower_bound(Tiles.begin(), Tiles.end(), Tile{frame, ""},
                                      [](const Tile& a, const Tile& b) { return a.frame < b.frame; });
  if (found == Tiles.end() || found->frame != frame) return;
  const size_t i = static_cast<size_t>(found - Tiles.begin());
  const int left = Gap + static_cast<int>(i % Columns) * (TileWidth + Gap);
  const int top = Gap + static_cast<int>(i / Columns) * (CellHeight() + Gap);
  // A box filter over Shrink x Shrink stage pixels; the stage's rows run
  // bottom first and its pixels are blue, green, red.
  for (int ty = 0; ty < TileHeight; ++ty)
    for (int tx = 0; tx < TileWidth; ++tx) {
      int sum[3] = {0, 0, 0};
      for (int sy = 0; sy < Shrink; ++sy) {
        const int row = StageHeight - 1 - (ty * Shrink + sy);
        const uint8_t* p = stage + (static_cast<size_t>(row) * StageWidth + tx * Shrink) * 4;
        for (int sx = 0; sx < Shrink; ++sx, p += 4) {
          sum[0] += p[2];
          sum[1] += p[1];
          sum[2] += p[0];
        }
      }
      uint8_t* out = &Sheet.pixels[(static_cast<size_t>(top + ty) * Sheet.width + left + tx) * 3];
      for (int channel = 0; channel < 3; ++channel)
        out[channel] = static_cast<uint8_t>((sum[channel] + Shrink * Shrink / 2) / (Shrink * Shrink));
    }
}

std::vector<int64_t> SheetFrames() {
  std::vector<int64_t> frames;
  for (const Tile& tile : Tiles) frames.push_back(tile.frame);
  return frames;
}

std::string WriteSheet(const std::string& path, bool force) {
  const std::vector<uint8_t> bytes = EncodePng(Sheet);
  return WriteOutputFile(path, bytes.data(), bytes.size(), force);
}
