// Writes the fixture song as a module file, for the command-line tests and
// the fuzzer's seed corpus.
#include <cstdio>
#include <string>

#include "tests/music/fixture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: music_write_fixture song|minimal|shape OUT\n");
    return 1;
  }
  const std::string kind = argv[1];
  const Fixture f = kind == "minimal" ? MinimalFixture() : kind == "shape" ? EmbeddedShapeFixture() : SongFixture();
  const std::vector<uint8_t> bytes = f.Build();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "music_write_fixture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
