// PNG frames: which, their names, and the files.
#include "tools/zem-capture/png_frames.h"

#include "tools/common/output_file.h"
#include "tools/common/png.h"
#include "tools/common/tool_error.h"
#include "tools/zem-capture/stage.h"

#include <cstdio>

namespace {

// Six-digit zero-padded names sort in frame order: frame 42 becomes DIR/frame_000042.png.
std::string PngPath(const Options& options, int64_t frame) {
  char name[40];
  std::snprintf(name, sizeof name, "/frame_%06lld.png", static_cast<long long>(frame));
  return options.pngDir + name;
}

}  // namespace

// With --every the frame's remainder decides; otherwise only frames listed with --at.
bool WantPng(const Options& options, int64_t frame) {
  if (options.pngDir.empty()) return false;
  if (options.every) return frame % options.every == 0;
  return options.at.count(frame) != 0;
}

// Only with --every or --at; ParseOptions lets just one of them be set, so only one loop ever
// finds frames. Checks every future frame name before capture so a clash fails at once.
void CheckPngFiles(const Options& options, int64_t frames) {
  if (options.pngDir.empty() || options.force) return;
  auto check = [&](int64_t frame) {
    const std::string problem = CheckOutputPath(PngPath(options, frame), false);
    if (!problem.empty()) Fail(problem);
  };
  if (options.every)
    for (int64_t frame = 0; frame < frames; frame += options.every) check(frame);
  for (int64_t frame : options.at) check(frame);
}

void WritePngFrame(const Options& options, int64_t frame, const uint8_t* stage) {
  PngImage image;
  image.width = StageWidth;
  image.height = StageHeight;
  image.format = PngFormat::Rgb;
  image.pixels.resize(static_cast<size_t>(StageWidth) * StageHeight * 3);
  for (int y = 0; y < StageHeight; ++y) {
    // Row y of the picture comes from stage row StageHeight-1-y, which turns the bottom-first
    // stage upright. Swapping bytes 2 and 0 turns BGRA into RGB and drops alpha.
    const uint8_t* in = stage + static_cast<size_t>(StageHeight - 1 - y) * StageWidth * 4;
    uint8_t* out = &image.pixels[static_cast<size_t>(y) * StageWidth * 3];
    for (int x = 0; x < StageWidth; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  const std::string path = PngPath(options, frame);
  const std::vector<uint8_t> bytes = EncodePng(image);
  const std::string error = WriteOutputFile(path, bytes.data(), bytes.size(), options.force);
  if (!error.empty()) Fail(error);
}
