// libFuzzer target: any bytes as a picture file of the asset builder. They
// are read through ReadPng from a file, as the builder reads logo.png and
// font.png, and whatever decodes goes through both pictures' checks. A
// refusal is a check's failure or a decoding error; anything the sanitizers
// see, or an image whose pixels do not match its size, is a fault. The tools
// end the program on a failure; here the failure reporter throws instead, so
// one input's refusal does not end the run.
//
// Checksums would stop nearly every mutation at the first chunk, so a first
// byte of 'R' or 'B' chooses one of two ways past them:
//   'R'  the rest, with every chunk's checksum made right
//   'B'  a picture built from the rest's parts: size, colour type, palette,
//        transparency and raw rows (filter byte first), compressed here
// and any other input is the file as it stands (a real picture among them).
#include <sys/mman.h>
#include <unistd.h>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/png.h"
#include "tools/zem-assets/picture_checks.h"
#include "tools/common/tool_error.h"

namespace {

struct Refused {};

}  // namespace

[[noreturn]] void Fail(const std::string&) { throw Refused{}; }

namespace {

// One file in memory, rewritten for every input.
int File = -1;
std::string FilePath;

uint32_t GetBE32(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

void PutBE32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0L, &out[typeAt], static_cast<uInt>(data.size() + 4))));
}

// Walks the chunks after the signature and rewrites each checksum that the
// bytes hold room for.
void RepairChecksums(std::vector<uint8_t>& file) {
  size_t at = 8;
  while (file.size() >= at + 12) {
    const uint32_t length = GetBE32(&file[at]);
    if (length > file.size() - at - 12) break;
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, &file[at + 4], length + 4));
    uint8_t* out = &file[at + 8 + length];
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += size_t(length) + 12;
  }
}

// A picture from its parts: width and height (one byte each, 1 to 256),
// colour type, palette entries, transparency entries, then their bytes and
// the raw rows, padded with zeros or cut to the size the header asks for.
std::vector<uint8_t> BuildPicture(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 5) return file;
  const uint32_t width = 1u + data[0], height = 1u + data[1];
  const uint8_t colourType = data[2];
  const size_t paletteBytes = 3u * data[3], transparencyBytes = data[4];
  data += 5;
  size -= 5;
  std::vector<uint8_t> header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  AppendChunk(file, "IHDR", header);
  const size_t palette = paletteBytes < size ? paletteBytes : size;
  if (palette) AppendChunk(file, "PLTE", std::vector<uint8_t>(data, data + palette));
  data += palette;
  size -= palette;
  const size_t transparency = transparencyBytes < size ? transparencyBytes : size;
  if (transparency) AppendChunk(file, "tRNS", std::vector<uint8_t>(data, data + transparency));
  data += transparency;
  size -= transparency;
  const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  std::vector<uint8_t> raw(size_t(width * channels + 1) * height);
  for (size_t i = 0; i < raw.size() && i < size; ++i) raw[i] = data[i];
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) return file;
  packed.resize(packedSize);
  AppendChunk(file, "IDAT", packed);
  AppendChunk(file, "IEND", {});
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File = memfd_create("picture", 0);
  if (File < 0) {
    std::perror("memfd_create");
    return 1;
  }
  FilePath = "/proc/self/fd/" + std::to_string(File);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file;
  switch (data[0]) {
    case 'R':
      file.assign(data + 1, data + size);
      RepairChecksums(file);
      break;
    case 'B': file = BuildPicture(data + 1, size - 1); break;
    default: file.assign(data, data + size); break;
  }
  if (ftruncate(File, 0) != 0 || pwrite(File, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size()))
    __builtin_trap();
  PngImage image;
  std::string error;
  if (!ReadPng(FilePath, image, error)) return 0;
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != pixels * static_cast<size_t>(PngBytesPerPixel(image.format)))
    __builtin_trap();
  try {
    CheckLogoPicture(FilePath, image);
  } catch (const Refused&) {
  }
  try {
    FontBitmapFromPicture(FilePath, image, 10);
  } catch (const Refused&) {
  }
  return 0;
}
