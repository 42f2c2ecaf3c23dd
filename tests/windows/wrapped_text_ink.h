// Compares a window's text field, pixel by pixel, with its text wrapped
// at blanks and drawn plainly in the system font: the layouts of these
// fields name no face, so they draw in the context's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "win/headless.h"
#include "windows/plain_text_canvas.h"
#include "windows/window_accessors.h"
#include "windows/window_table.h"

namespace window_test {

// A text field's ink against its text wrapped at blanks (each line as
// many whole words as fit) and drawn line under line in the data font:
// a sentence never breaks inside a word, and the field holds all its lines.
inline int WrappedTextInkDifference(std::int32_t slot, std::int32_t fieldId, const std::string& text, bool centred = false) {
  const win::RECT field = GetFieldRectById(fieldId, slot);
  const int width = field.right - field.left, height = field.bottom - field.top;
  // The field's top left corner shows its background.
  const win::DWORD background = win::headless::GetWindowPixel(AppWindows[slot].hwnd, {field.left, field.top});
  PlainTextCanvas canvas(width, height, background, gdi::GetStockObject(gdi::SYSTEM_FONT));
  gdi::HDC model = canvas.Dc();
  gdi::SetTextAlign(model, gdi::TA_BASELINE);
  gdi::TEXTMETRIC tm{};
  gdi::GetTextMetrics(model, &tm);
  auto textWidth = [&](const std::string& line) {
    gdi::SIZE size{};
    gdi::GetTextExtentPoint32(model, line.c_str(), static_cast<int>(line.size()), &size);
    return static_cast<int>(size.cx);
  };
  auto fits = [&](const std::string& line) { return textWidth(line) <= width; };
  std::vector<std::string> lines{""};
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
    if (fits(longer) || lines.back().empty()) {
      lines.back() = longer;
    } else {
      lines.push_back(word);
    }
    at = end + 1;
  }
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  EXPECT_LE(static_cast<int>(lines.size()) * lineHeight, height) << "the field holds the whole text: " << text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int baseline = tm.tmAscent + static_cast<int>(i) * lineHeight;
    const int x = centred ? (width - textWidth(lines[i])) / 2 : 0;
    gdi::TextOut(model, x, baseline, lines[i].c_str(), static_cast<int>(lines[i].size()));
  }
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool shown = canvas.IsInk(win::headless::GetWindowPixel(AppWindows[slot].hwnd, {field.left + x, field.top + y}));
      differing += shown != canvas.Ink(x, y) ? 1 : 0;
    }
  }
  return differing;
}

}  // namespace window_test
