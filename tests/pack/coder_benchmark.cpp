// The coder on whole files, as a person measures it beside other
// compressors: each file through the x86 filter (over all of it) and the
// coder, its packed size, and the time to pack and to unpack it. Not a test.
//
// usage: pack_coder_benchmark FILE...
#include "pack/coder.h"
#include "pack/unpack.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char **argv) {
  using Clock = std::chrono::steady_clock;
  int status = 0;
  for (int i = 1; i < argc; i++) {
    FILE *f = std::fopen(argv[i], "rb");
    if (!f) {
      std::fprintf(stderr, "pack_coder_benchmark: cannot open %s\n", argv[i]);
      status = 1;
      continue;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    std::vector<uint8_t> filtered = data;
    ZemFilterX86(filtered.data(), filtered.size(), 0);
    auto start = Clock::now();
    std::vector<uint8_t> stream = PackStream(filtered.data(), filtered.size());
    auto packed = Clock::now();
    std::vector<uint8_t> out(data.size());
    auto model = std::make_unique<ZemModel>();
    int ok = ZemUnpack(stream.data(), stream.size(), out.data(), out.size(), model.get());
    ZemUnfilterX86(out.data(), out.size(), 0);
    auto unpacked = Clock::now();
    if (!ok || out != data) {
      std::fprintf(stderr, "pack_coder_benchmark: %s does not unpack to itself\n", argv[i]);
      status = 1;
    }
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("%s: %zu bytes, packed %zu (%.1f%%), packing %.0f ms, unpacking %.1f ms\n", argv[i], data.size(),
                stream.size(), 100.0 * static_cast<double>(stream.size()) / static_cast<double>(data.size()),
                ms(packed - start), ms(unpacked - packed));
  }
  return status;
}
