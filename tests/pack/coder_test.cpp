// The coder from the outside: what PackStream writes, ZemUnpack gives back
// byte for byte; a damaged or short stream is refused without a byte
// written outside the output; the x86 filter and the checksum.
#include "assets/logo.h"
#include "pack/coder.h"
#include "pack/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed sequence of pseudo-random bytes (a linear congruential generator).
Bytes Noise(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (uint8_t &b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// Runs of one byte, of lengths 1 to 600, and a repeating phrase.
Bytes Runs() {
  Bytes bytes;
  for (int length = 1; length < 600; length += 37)
    bytes.insert(bytes.end(), static_cast<size_t>(length), static_cast<uint8_t>(length));
  const char phrase[] = "the same words again, ";
  for (int i = 0; i < 200; i++)
    bytes.insert(bytes.end(), phrase, phrase + sizeof phrase - 1);
  return bytes;
}

Bytes ReadFile(const char *path) {
  Bytes bytes;
  FILE *f = std::fopen(path, "rb");
  if (!f)
    return bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// Unpacks stream into exactly size bytes, with a guard after them that must
// stay untouched whatever the stream holds.
struct Unpacked {
  int ok;
  Bytes bytes;
  bool guardIntact;
};

Unpacked Unpack(const Bytes &stream, size_t size) {
  constexpr size_t Guard = 64;
  Bytes out(size + Guard, 0xA5);
  auto model = std::make_unique<ZemModel>();
  int ok = ZemUnpack(stream.data(), stream.size(), out.data(), size, model.get());
  bool guardIntact = true;
  for (size_t i = size; i < out.size(); i++)
    guardIntact = guardIntact && out[i] == 0xA5;
  out.resize(size);
  return {ok, out, guardIntact};
}

struct RoundTrip {
  const char *name;
  Bytes data;
};

std::vector<RoundTrip> RoundTrips() {
  Bytes logo(LogoPicture, LogoPicture + sizeof LogoPicture);
  // The first 256 KB of an executable: its headers and code.
  Bytes code = ReadFile(ZEM_PACK_SAMPLE_EXECUTABLE);
  code.resize(std::min<size_t>(code.size(), 256 << 10));
  // An executable's bytes through the x86 filter, as the packer packs them.
  Bytes filtered = code;
  ZemFilterX86(filtered.data(), filtered.size(), 0x1000);
  return {
      {"empty", {}},
      {"one byte", {0x42}},
      {"two bytes", {0xE8, 0xE8}},
      {"random", Noise(70000, 1)},
      {"zeros", Bytes(300000, 0)},
      {"runs and repeats", Runs()},
      {"an executable", code},
      {"an executable, filtered", filtered},
      {"the logo picture", logo},
  };
}

TEST(PackCoder, UnpacksWhatItPacked) {
  for (const RoundTrip &c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name).rfind("an executable", 0) == 0) {
      ASSERT_GT(c.data.size(), 1000u) << "cannot read " << ZEM_PACK_SAMPLE_EXECUTABLE;
    }
    Bytes stream = PackStream(c.data.data(), c.data.size());
    EXPECT_EQ(stream, PackStream(c.data.data(), c.data.size())) << "the same input packs differently";
    Unpacked u = Unpack(stream, c.data.size());
    EXPECT_EQ(u.ok, 1);
    EXPECT_TRUE(u.bytes == c.data);
    EXPECT_TRUE(u.guardIntact);
    // Random bytes may grow a little; anything with repeats must shrink.
    if (std::string(c.name) == "random") {
      EXPECT_LT(stream.size(), c.data.size() + c.data.size() / 20);
    } else if (c.data.size() > 1000) {
      EXPECT_LT(stream.size(), c.data.size() / 2);
    }
  }
}

// Cut short anywhere, a stream is refused; with bytes changed, it is
// refused or gives other bytes of the asked length; either way nothing is
// written past the output.
TEST(PackCoder, RefusesDamagedStreamsWithinItsBuffers) {
  Bytes data = Runs();
  Bytes noise = Noise(2000, 7);
  data.insert(data.end(), noise.begin(), noise.end());
  const Bytes stream = PackStream(data.data(), data.size());
  for (size_t cut = 0; cut < stream.size(); cut += 1 + cut / 8) {
    Unpacked u = Unpack(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), data.size());
    EXPECT_EQ(u.ok, 0) << "cut to " << cut << " bytes";
    EXPECT_TRUE(u.guardIntact) << "cut to " << cut << " bytes";
  }
  for (size_t at = 0; at < stream.size(); at += 1 + at / 8) {
    Bytes damaged = stream;
    damaged[at] ^= 0x10;
    Unpacked u = Unpack(damaged, data.size());
    EXPECT_TRUE(u.guardIntact) << "byte " << at << " flipped";
    // The last bytes of the final flush may carry no bit the data needs.
    if (at + ZEM_RANGE_HEAD < stream.size()) {
      EXPECT_FALSE(u.ok && u.bytes == data) << "byte " << at << " flipped, same bytes out";
    }
  }
  // A stream asked for more bytes than it holds runs out of input.
  EXPECT_EQ(Unpack(stream, data.size() + 100).ok, 0);
  // Any bytes at all, asked for nothing, are no work.
  EXPECT_EQ(Unpack(Noise(10, 3), 0).ok, 1);
}

TEST(PackCoder, FilterIsUndoneExactly) {
  struct Case {
    const char *name;
    Bytes code;
    uint32_t start;
  };
  Bytes calls = Noise(5000, 11);
  for (size_t i = 0; i < calls.size(); i += 9)
    calls[i] = (i / 9) % 2 ? 0xE8 : 0xE9;
  const Case cases[] = {
      {"calls at the very end", {0x90, 0xE8, 1, 2, 3, 4}, 0x401000},
      {"a call cut short", {0x90, 0x90, 0xE8, 1, 2, 3}, 0x1000},
      {"calls throughout, start near the top", calls, 0xFFFFF000u},
      {"nothing to convert", Bytes(100, 0x90), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes code = c.code;
    ZemFilterX86(code.data(), code.size(), c.start);
    ZemUnfilterX86(code.data(), code.size(), c.start);
    EXPECT_TRUE(code == c.code);
  }
  // A call to the same place from two addresses gives the same bytes.
  Bytes twoCalls = {0xE8, 0xFB, 0x0F, 0, 0, 0xE8, 0xF6, 0x0F, 0, 0};
  ZemFilterX86(twoCalls.data(), twoCalls.size(), 0);
  EXPECT_EQ(0, std::memcmp(&twoCalls[1], &twoCalls[6], 4));
  // A call cut short by the end is left as it is.
  Bytes cut = {0x90, 0x90, 0xE8, 1, 2, 3};
  Bytes filtered = cut;
  ZemFilterX86(filtered.data(), filtered.size(), 0x1000);
  EXPECT_TRUE(filtered == cut);
}

TEST(PackCoder, ChecksumIsCrc32) {
  const char *check = "123456789";
  const uint8_t *bytes = reinterpret_cast<const uint8_t *>(check);
  EXPECT_EQ(ZemCrc32(0, bytes, 9), 0xCBF43926u);
  EXPECT_EQ(ZemCrc32(ZemCrc32(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
  EXPECT_EQ(ZemCrc32(0, bytes, 0), 0u);
}

}  // namespace
