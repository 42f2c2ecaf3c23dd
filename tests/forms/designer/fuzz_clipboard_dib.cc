// Fuzz target of the pasted picture's copy: the first two bytes give the
// clipboard block's size (at most the rest of the input), the rest its
// bytes. A copy must lie inside the block and start with its bytes, which
// the sanitizers watch.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "forms/designer/clipboard_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t rest = size - 2;
  const std::size_t blockSize = std::min<std::size_t>(rest, static_cast<std::size_t>(data[0] | data[1] << 8));
  sys::HGLOBAL memory = sys::GlobalAlloc(sys::GMEM_MOVEABLE, blockSize);
  if (memory == nullptr) return 0;
  if (blockSize > 0) std::memcpy(sys::GlobalLock(memory), data + 2, blockSize);
  sys::GlobalUnlock(memory);
  const std::vector<std::uint8_t> dib = CopyClipboardDib(memory);
  if (dib.size() > blockSize || (!dib.empty() && std::memcmp(dib.data(), data + 2, dib.size()) != 0)) std::abort();
  sys::GlobalFree(memory);
  return 0;
}
