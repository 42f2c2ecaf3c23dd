// Text on and off the clipboard as a program does it: a global memory
// block of code-page text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sys/global_memory.h"
#include "win/clipboard.h"

namespace win::testing {

inline HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL block = sys::GlobalAlloc(sys::GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(sys::GlobalLock(block), text.c_str(), text.size() + 1);
  sys::GlobalUnlock(block);
  return block;
}

inline void PutClipboardText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, TextBlock(text));
  CloseClipboard();
}

// Empty when the clipboard holds no text.
inline std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "(clipboard busy)";
  auto block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
  std::string text;
  if (block != nullptr) {
    text = static_cast<const char*>(sys::GlobalLock(block));
    sys::GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

}  // namespace win::testing
