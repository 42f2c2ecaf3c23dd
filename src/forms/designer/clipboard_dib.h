// A picture pasted into the designer's picture dialog from the clipboard's
// device-independent bitmap (CF_DIB): another program wrote its header, so
// the colour count, bit count, rows and image size are checked against the
// clipboard block before any byte is copied, and a header that does not
// fit the block is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sys/global_memory.h"

// The packed DIB the bytes hold (the header, its colour table and its
// rows, no more); empty when the header's counts do not fit the bytes.
std::vector<std::uint8_t> CopyPackedDib(const std::uint8_t* bytes, std::size_t size);
// The same for a clipboard memory block; empty when it cannot be locked.
std::vector<std::uint8_t> CopyClipboardDib(sys::HGLOBAL memory);
