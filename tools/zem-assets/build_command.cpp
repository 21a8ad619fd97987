// zem-assets build: the generated C++ data files from the editable sources.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "assets/font.h"
#include "assets/logo.h"
#include "assets/pages.h"
#include "assets/tiles.h"
#include "assets/unpack.h"
#include "platform/stage_size.h"
#include "show/text_layout.h"
#include "tools/common/png.h"
#include "tools/zem-assets/commands.h"
#include "tools/zem-assets/emit.h"
#include "tools/zem-assets/files.h"
#include "tools/zem-assets/picture_checks.h"
#include "tools/zem-assets/shapes.h"
#include "tools/zem-assets/tiling.h"
#include "tools/common/tool_error.h"

namespace {

// ---------------------------------------------------------------------------
// Stored forms (assets/unpack.h)

// A picture's rows in bands of `bandRows` rows, each band column by column:
// what UnpackBands turns back into rows.
std::vector<uint8_t> InBands(const std::vector<uint8_t>& rows, int32_t width, int32_t height, int32_t bandRows) {
  // Reserving the input's size is enough, because each pixel is pushed exactly once; e.g. width 3,
  // height 3 and bandRows 2 store (x0,y0),(x0,y1),(x1,y0),(x1,y1),(x2,y0),(x2,y1), then the
  // one-row band y2 as x0, x1, x2.
  std::vector<uint8_t> stored;
  stored.reserve(rows.size());
  for (int32_t top = 0; top < height; top += bandRows) {
    // The last band is cut short at the picture's height when the height is not a multiple of
    // bandRows.
    const int32_t bottom = std::min(height, top + bandRows);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = top; y < bottom; ++y) stored.push_back(rows[size_t(y) * width + x]);
    }
  }
  return stored;
}

// ---------------------------------------------------------------------------
// Logo: an indexed PNG whose palette is the logo palette

std::string BuildLogo(const std::string& assets) {
  const std::string path = assets + "/logo/logo.png";
  PngImage logo;
  std::string error;
  // Fail prints the message on stderr and exits, so nothing after a failed read runs.
  if (!ReadPng(path, logo, error)) Fail(error);
  CheckLogoPicture(path, logo);
  std::vector<std::string> colours;
  // The PNG's palette entries become the LogoPalette literals in their stored order, so the pixel
  // indices keep pointing at the same colours.
  for (uint32_t colour : logo.palette) colours.push_back(ColourLiteral(colour));
  // The result is the whole text of a C++ source file: the banner, the include, then the pixels in
  // bands of LogoBandRows rows and the palette.
  return std::string(GeneratedBanner) + "#include \"assets/logo.h\"\n\n" +
         "const uint8_t LogoBands[LogoWidth * LogoHeight] = {\n" +
         WrappedList(ByteItems(InBands(logo.pixels, LogoWidth, LogoHeight, LogoBandRows))) +
         "};\n\nconst uint32_t LogoPalette[LogoPaletteSize] = {\n" + WrappedList(colours) + "};\n";
}

// ---------------------------------------------------------------------------
// Font: a grey PNG of the glyphs and the list of glyph widths

struct GlyphSource {
  char character;
  int32_t width;
};

std::vector<GlyphSource> ReadGlyphList(const std::string& path) {
  std::istringstream lines(ReadTextFile(path));
  std::vector<GlyphSource> glyphs;
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Blank and '#' lines are skipped only after being counted, so error messages give the file's
    // own line numbers.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int32_t width = 0;
    std::string rest;
    // Rejects a line without a name and a width, one with anything after the width, a width
    // outside 1 to 64, or a name longer than one character other than "space".
    if (!(fields >> name >> width) || (fields >> rest) || width <= 0 || width > 64 ||
        (name.size() != 1 && name != "space")) {
      Fail(path + ":" + std::to_string(lineNumber) + ": expected a character (or 'space') and a width");
    }
    // A space cannot be written as a field of its own, so the word "space" stands for it.
    glyphs.push_back({name == "space" ? ' ' : name[0], width});
  }
  // The space has to be last, because BuildFont hands the last glyph's width to
  // FontBitmapFromPicture.
  if (glyphs.empty() || glyphs.back().character != ' ') Fail(path + ": the last glyph must be the space");
  return glyphs;
}

std::string BuildFont(const std::string& assets) {
  const std::vector<GlyphSource> glyphs = ReadGlyphList(assets + "/font/glyphs.txt");
  int32_t total = 0;
  // The glyphs sit side by side across the bitmap, so their widths must fill FontBitmapWidth
  // exactly; the table's x offsets below are the same running sum.
  for (const GlyphSource& g : glyphs) total += g.width;
  if (total != FontBitmapWidth)
    Fail(assets + "/font/glyphs.txt: the widths add up to " + std::to_string(total) + ", not " +
         std::to_string(FontBitmapWidth));

  const std::string path = assets + "/font/font.png";
  PngImage font;
  std::string error;
  if (!ReadPng(path, font, error)) Fail(error);
  const std::vector<uint8_t> bitmap = FontBitmapFromPicture(path, font, glyphs.back().width);

  // Index 0 is the colour 0; each index from 1 to FontGreys is opaque with FontGrey(index) in all
  // three channels, e.g. a grey of 0x80 gives 0xFF808080.
  std::vector<std::string> palette = {ColourLiteral(0)};
  for (int32_t index = 1; index <= FontGreys; ++index) {
    const uint32_t g = static_cast<uint32_t>(FontGrey(index));
    palette.push_back(ColourLiteral(0xFF000000u | g << 16 | g << 8 | g));
  }
  std::string table;
  // x is each glyph's left edge in the bitmap: widths 5, 3 and 4 give entries at 0, 5 and 8.
  int32_t x = 0;
  for (const GlyphSource& g : glyphs) {
    // An apostrophe is escaped as '\'' so that the generated character literal compiles.
    const std::string character = g.character == '\'' ? "'\\''" : std::string("'") + g.character + "'";
    table += "    {" + character + ", " + std::to_string(x) + ", " + std::to_string(g.width) + "},\n";
    x += g.width;
  }
  // With bands as tall as the bitmap, InBands stores the whole font column by column.
  return std::string(GeneratedBanner) + "#include \"assets/font.h\"\n\n" +
         "const uint8_t FontColumns[FontBitmapWidth * FontBitmapHeight] = {\n" +
         WrappedList(ByteItems(InBands(bitmap, FontBitmapWidth, FontBitmapHeight, FontBitmapHeight))) +
         "};\n\nconst uint32_t FontPalette[FontPaletteSize] = {\n" + WrappedList(palette) +
         "};\n\nconst GlyphEntry GlyphTable[GlyphCount] = {\n" + table + "};\n";
}

// ---------------------------------------------------------------------------
// Pages: one text file per page

const char* const PageFiles[PageTextCount] = {"presentation.txt", "greetings.txt", "credits.txt"};
// What the page layout's work copy holds besides its NUL.
constexpr size_t PageLimit = PageWorkCopySize - 1;
// A line must fit the part of the page that shows on the stage, and the
// block of lines (32 pixels each) the 573-pixel stage band.
constexpr int32_t VisibleWidth = StageWidth;
// 17 lines of 32 pixels take 544 pixels, within the 573; an 18th line would need 576.
constexpr int32_t VisibleLines = 17;

std::string BuildPages(const std::string& assets) {
  const std::vector<GlyphSource> glyphs = ReadGlyphList(assets + "/font/glyphs.txt");
  std::string texts, lengths;
  for (const char* name : PageFiles) {
    const std::string path = assets + "/pages/" + name;
    std::string text = ReadTextFile(path);
    // Text files end with a line feed by convention; the page does not.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Only one trailing line feed is removed, so "A\n" passes as "A", "A\n\n" leaves "A\n" and
    // fails as ending with a blank line, and a file of just "\n" fails as empty.
    if (text.empty()) Fail(path + ": the page is empty");
    // The limit applies after the trailing line feed has gone, to the same text whose size goes
    // into PageTextLengths.
    if (text.size() > PageLimit) Fail(path + ": the page is longer than 4095 characters");
    if (text.back() == '\n') Fail(path + ": the page ends with a blank line");

    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    // Lines are counted after splitting on line feeds; an empty line between two others counts as
    // one.
    if (static_cast<int32_t>(lines.size()) > VisibleLines) Fail(path + ": more lines than the stage shows");
    for (size_t n = 0; n < lines.size(); ++n) {
      const std::string where = path + ":" + std::to_string(n + 1) + ": ";
      if (!lines[n].empty() && lines[n][0] == ' ') Fail(where + "a line must not start with a space");
      int32_t width = 0;
      for (char c : lines[n]) {
        if (c == '\r') Fail(where + "carriage returns are not allowed");
        if (c == '\\') Fail(where + "backslashes are not allowed");
        // ASCII lowercase letters are looked up as their capitals, e.g. 'a' (97) as 'A' (65);
        // every other character is looked up as it is.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        const GlyphSource* glyph = nullptr;
        for (const GlyphSource& g : glyphs) {
          // The search does not stop at a match, so if the glyph list repeats a character the last
          // entry's width is used.
          if (g.character == upper) glyph = &g;
        }
        if (!glyph) Fail(where + "the font has no glyph for '" + std::string(1, c) + "'");
        // Each character takes its glyph's width plus one pixel of spacing, so "HI" with widths 10
        // and 4 measures 16 pixels, the trailing pixel included.
        width += glyph->width + 1;
      }
      if (width > VisibleWidth) Fail(where + "the line is " + std::to_string(width) + " pixels wide, more than " +
                                      std::to_string(VisibleWidth));
    }

    // Each page becomes one array element: the adjacent string literals join into one, and the ","
    // line ends the element.
    texts += "    // " + std::string(name) + "\n";
    for (size_t n = 0; n < lines.size(); ++n) {
      // Every line but the last gets its line feed back, so the joined literals spell the page's
      // text exactly as checked.
      texts += "    " + StringLiteral(n + 1 < lines.size() ? lines[n] + "\n" : lines[n]) + "\n";
    }
    texts += "    ,\n";
    // The recorded length is text.size(), the same count of characters as in the joined literals.
    lengths += " " + std::to_string(text.size()) + ",";
  }
  return std::string(GeneratedBanner) + "#include \"assets/pages.h\"\n\n" +
         "const char* const PageTexts[PageTextCount] = {\n" + texts + "};\n\n" +
         "const int32_t PageTextLengths[PageTextCount] = {" + lengths + "};\n";
}

// ---------------------------------------------------------------------------
// Pieces: the outlines' meshes and the layout

std::string BuildPieces(const std::string& assets) {
  const std::vector<ShapeOutline> shapes = ReadShapeOutlines(assets + "/pieces/shapes.txt");
  if (shapes.size() != 7) Fail(assets + "/pieces/shapes.txt: there must be seven shapes");
  const std::string layoutPath = assets + "/pieces/layout.csv";
  const std::vector<Placement> layout = ParseLayoutCsv(ReadTextFile(layoutPath), layoutPath);
  // CheckTiling returns an empty string when the layout is acceptable, otherwise the problem to
  // report.
  const std::string problem = CheckTiling(shapes, layout);
  if (!problem.empty()) Fail(layoutPath + ": " + problem);

  std::string text = std::string(GeneratedBanner) + "#include \"assets/pieces.h\"\n\nnamespace {\n\n";
  std::string table;
  for (size_t s = 0; s < shapes.size(); ++s) {
    const ShapeMesh mesh = BuildShapeMesh(shapes[s]);
    std::vector<std::string> vertices, indices;
    for (float v : mesh.vertices) vertices.push_back(FloatLiteral(v));
    for (int32_t i : mesh.indices) indices.push_back(std::to_string(i));
    const std::string n = std::to_string(s);
    // Vertices come as three floats each and indices as three per triangle, hence the divisions by
    // 3.
    text += "// " + shapes[s].name + ": " + std::to_string(mesh.vertices.size() / 3) + " vertices, " +
            std::to_string(mesh.indices.size() / 3) + " triangles.\n";
    text += "const float ShapeVertices" + n + "[] = {\n" + WrappedList(vertices) + "};\n";
    text += "const int32_t ShapeIndices" + n + "[] = {\n" + WrappedList(indices) + "};\n\n";
    // Each PieceShapes entry gets the triangle count, the two arrays and nullptr as its last
    // field.
    table += "    {" + std::to_string(mesh.indices.size() / 3) + ", ShapeVertices" + n + ", ShapeIndices" + n +
             ", nullptr},\n";
  }
  text += "}  // namespace\n\nPieceShape PieceShapes[PieceShapeCount] = {\n" + table + "};\n\n";
  text += "const PiecePlacement PieceLayout[PieceCount] = {\n";
  for (const Placement& p : layout) {
    text += "    {" + std::to_string(p.shape) + ", " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
            std::to_string(p.angle) + "},\n";
  }
  return text + "};\n";
}

// ---------------------------------------------------------------------------
// Tile order: a clockwise spiral over the cover tiles

std::string BuildTileOrder() {
  constexpr int32_t rows = TileRows, columns = TileColumns;
  std::vector<std::pair<int32_t, int32_t>> order;
  // One ring per step inward, until the shorter side is used up.
  for (int32_t n = 0; n < std::min(rows, columns) / 2; ++n) {
    // Ring n covers rows n to rows-1-n and columns n to columns-1-n; with 4 rows and 6 columns,
    // ring 0 adds 6+3+5+2 = 16 cells and ring 1 adds 4+1+3+0 = 8, all 24 tiles.
    for (int32_t c = n; c <= columns - 1 - n; ++c) order.push_back({n, c});
    for (int32_t r = n + 1; r <= rows - 1 - n; ++r) order.push_back({r, columns - 1 - n});
    // The bottom and left runs start one cell short of a corner already taken, so no cell is
    // pushed twice within a ring.
    for (int32_t c = columns - 2 - n; c >= n; --c) order.push_back({rows - 1 - n, c});
    for (int32_t r = rows - 2 - n; r >= n + 1; --r) order.push_back({r, n});
  }
  std::string text = std::string(GeneratedBanner) + "#include \"assets/tiles.h\"\n\n" +
                     "// Ring by ring from the outside: right, down, left, up. The countdowns\n" +
                     "// rise by one per entry except between entries 42 and 43, which start\n" +
                     "// together.\n" + "TileStep TileOrder[TileCount] = {\n";
  for (size_t k = 0; k < order.size(); ++k) {
    // Entries 0 to 42 get countdowns 1 to 43 and later ones keep their index: entry 43 also gets
    // 43, entry 44 gets 44.
    const int32_t countdown = k <= 42 ? static_cast<int32_t>(k) + 1 : static_cast<int32_t>(k);
    text += "    {" + std::to_string(order[k].first) + ", " + std::to_string(order[k].second) + ", " +
            FloatLiteral(float(countdown)) + "},\n";
  }
  return text + "};\n";
}

}  // namespace

int RunBuild(const std::vector<std::string>& arguments) {
  std::string assets = DefaultAssetsDir();
  // Without --out: the generated/ folder of the assets folder used.
  std::string out;
  bool haveOut = false;
  RejectExtraArguments(ReadCommandArguments(arguments, {ValueOption({"--assets"}, [&](const std::string& v) { assets = v; }),
                                                        ValueOption({"--out"}, [&](const std::string& v) {
                                                           out = v;
                                                           haveOut = true;
                                                         })}));
  // out is settled only after all options are read, so --assets moves the default folder wherever
  // it appears among the arguments.
  if (!haveOut) out = assets + "/generated";

  // Everything is made before anything is written, so a bad source leaves
  // the generated files as they were.
  const std::pair<const char*, std::string> files[] = {
      {"logo_data.cpp", BuildLogo(assets)},     {"font_data.cpp", BuildFont(assets)},
      {"pages_data.cpp", BuildPages(assets)},   {"pieces_data.cpp", BuildPieces(assets)},
      {"tile_order.cpp", BuildTileOrder()},
  };
  struct stat info;
  // The folder is checked after every file has been built but before any is written, so a missing
  // folder also leaves the old files untouched.
  if (stat(out.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) Fail("no such folder: " + out);
  for (const auto& [name, text] : files) {
    WriteTextFile(out + "/" + name, text);
    ToolMessage("wrote " + out + "/" + name);
  }
  return ToolSuccess;
}
