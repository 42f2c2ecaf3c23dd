// A pasted packed DIB (clipboard_dib.h).
#include "forms/designer/clipboard_dib.h"

#include "services/packed_dib.h"

std::vector<std::uint8_t> CopyPackedDib(const std::uint8_t* bytes, std::size_t size) {
  PackedDibLayout layout;
  if (bytes == nullptr || !PackedDibLayoutOf(bytes, size, &layout)) return {};
  const std::size_t length = layout.bitsOffset + layout.bitsSize;
  if (length > size) return {};
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::vector<std::uint8_t> CopyClipboardDib(sys::HGLOBAL memory) {
  const auto* bytes = static_cast<const std::uint8_t*>(sys::GlobalLock(memory));
  if (bytes == nullptr) return {};
  std::vector<std::uint8_t> dib = CopyPackedDib(bytes, sys::GlobalSize(memory));
  sys::GlobalUnlock(memory);
  return dib;
}
