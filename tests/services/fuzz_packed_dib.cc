// Fuzz target of the packed DIB checks: any input taken as a packed DIB;
// when the checks pass, every byte of its colour table and rows is read
// from the block, which the sanitizers watch.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> block(data, data + size);  // a block of exactly the input's size
  PackedDibLayout layout;
  if (!PackedDibLayoutOf(block.data(), block.size(), &layout)) return 0;
  if (layout.bitsOffset + layout.bitsSize > block.size()) std::abort();
  unsigned sum = 0;
  for (std::size_t i = 40; i < layout.bitsOffset + layout.bitsSize; ++i) sum += block[i];
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
