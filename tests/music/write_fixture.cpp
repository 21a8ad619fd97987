// Writes the fixture song as a module file, for the command-line tests and
// the fuzzer's seed corpus.
#include <cstdio>
#include <string>

#include "tests/music/fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: music_write_fixture song|minimal|shape|bank OUT\n");
    return 1;
  }
  const std::string kind = argv[1];
  Fixture f = kind == "minimal" ? MinimalFixture() : kind == "shape" ? EmbeddedShapeFixture() : SongFixture();
  if (kind == "bank") {
    // Sample 0 becomes a bank of two sub-samples, played by 0xE9.
    std::vector<int8_t> bank(324 + 64, 20);
    const char magic[4] = {'S', 'S', 'M', 'P'};
    for (int i = 0; i < 4; ++i) bank[i] = magic[i];
    for (int e = 0; e < 20; ++e)
      for (int b = 0; b < 16; ++b) bank[4 + 16 * e + b] = 0;
    bank[4 + 16 * 1] = 32;  // entry 1 at data + 32, 16 words, loop 8 bytes of 2 words
    bank[4 + 16 * 1 + 4] = 16;
    bank[4 + 16 * 1 + 6] = 8;
    bank[4 + 16 * 1 + 8] = 2;
    bank[4 + 4] = 8;        // entry 0: 8 words
    f.samples[0].data = bank;
    f.samples[0].repeatStart = 324;
    f.samples[0].repeatLength = 4;
    f.freqMacros[2] = MakeMacro({0xE9, 0, 1, 0x00, 0xE9, 0, 0, 0x0C, 0xE1});
  }
  const std::vector<uint8_t> bytes = f.Build();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "music_write_fixture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
