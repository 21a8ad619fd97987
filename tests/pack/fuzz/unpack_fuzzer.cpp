// The stub's decoder on any bytes: the first two ask for an output length
// (up to 64 KB), the rest is the stream. The output buffer is exactly that
// long, so the sanitizer sees any write past it; a stream that claims
// success must be reproducible from the same bytes.
#include "pack/unpack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2)
    return 0;
  size_t outSize = data[0] | data[1] << 8;
  std::vector<uint8_t> stream(data + 2, data + size);
  std::vector<uint8_t> out(outSize), again(outSize);
  auto model = std::make_unique<ZemModel>();
  int ok = ZemUnpack(stream.data(), stream.size(), out.data(), outSize, model.get());
  if (ZemUnpack(stream.data(), stream.size(), again.data(), outSize, model.get()) != ok || (ok && out != again))
    std::abort();
  ZemUnfilterX86(out.data(), out.size(), data[0]);
  return 0;
}
