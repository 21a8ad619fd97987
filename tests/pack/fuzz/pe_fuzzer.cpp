// The packer's reader of executables on any bytes, then what reads on from
// it: the imports (of a packed file, unpacked first) and the packer itself,
// with the same file as its stub. Each must fail with a message or succeed,
// and never read or write outside its buffers.
#include "pack/pe_image.h"
#include "pack/pe_pack.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  PeImage image;
  std::string error;
  if (!ReadPeImage(file, image, error)) {
    if (error.empty())
      std::abort();
    return 0;
  }
  std::vector<std::string> imports;
  ListResolvedImports(image, imports, error);
  PackResult result;
  if (PackExecutable(image, image, result, error)) {
    PeImage packed;
    if (!ReadPeImage(result.file, packed, error))
      std::abort();
  }
  return 0;
}
